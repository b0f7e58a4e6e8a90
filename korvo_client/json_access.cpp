// korvo_client/json_access.cpp — the JSON value's element access, lookup, iteration, size and
// comparison, compiled here once (see korvo_client/json.h).
#include "korvo_client/json.h"

template auto nlohmann::ordered_json::at(size_type) -> reference;
template auto nlohmann::ordered_json::at(size_type) const -> const_reference;
template auto nlohmann::ordered_json::at(const object_t::key_type&) -> reference;
template auto nlohmann::ordered_json::at(const object_t::key_type&) const -> const_reference;
template auto nlohmann::ordered_json::at(const json_pointer&) -> reference;
template auto nlohmann::ordered_json::at(const json_pointer&) const -> const_reference;
template auto nlohmann::ordered_json::operator[](size_type) -> reference;
template auto nlohmann::ordered_json::operator[](size_type) const -> const_reference;
template auto nlohmann::ordered_json::operator[](object_t::key_type) -> reference;
template auto nlohmann::ordered_json::operator[](const object_t::key_type&) const
    -> const_reference;
template auto nlohmann::ordered_json::operator[](const json_pointer&) -> reference;
template auto nlohmann::ordered_json::operator[](const json_pointer&) const -> const_reference;
template auto nlohmann::ordered_json::front() -> reference;
template auto nlohmann::ordered_json::front() const -> const_reference;
template auto nlohmann::ordered_json::back() -> reference;
template auto nlohmann::ordered_json::back() const -> const_reference;
template auto nlohmann::ordered_json::find(const object_t::key_type&) -> iterator;
template auto nlohmann::ordered_json::find(const object_t::key_type&) const -> const_iterator;
template auto nlohmann::ordered_json::count(const object_t::key_type&) const -> size_type;
template auto nlohmann::ordered_json::contains(const object_t::key_type&) const -> bool;
template auto nlohmann::ordered_json::contains(const json_pointer&) const -> bool;
template auto nlohmann::ordered_json::begin() noexcept -> iterator;
template auto nlohmann::ordered_json::begin() const noexcept -> const_iterator;
template auto nlohmann::ordered_json::cbegin() const noexcept -> const_iterator;
template auto nlohmann::ordered_json::end() noexcept -> iterator;
template auto nlohmann::ordered_json::end() const noexcept -> const_iterator;
template auto nlohmann::ordered_json::cend() const noexcept -> const_iterator;
template auto nlohmann::ordered_json::rbegin() noexcept -> reverse_iterator;
template auto nlohmann::ordered_json::rbegin() const noexcept -> const_reverse_iterator;
template auto nlohmann::ordered_json::rend() noexcept -> reverse_iterator;
template auto nlohmann::ordered_json::rend() const noexcept -> const_reverse_iterator;
template auto nlohmann::ordered_json::crbegin() const noexcept -> const_reverse_iterator;
template auto nlohmann::ordered_json::crend() const noexcept -> const_reverse_iterator;
template auto nlohmann::ordered_json::empty() const noexcept -> bool;
template auto nlohmann::ordered_json::size() const noexcept -> size_type;
template auto nlohmann::ordered_json::max_size() const noexcept -> size_type;
template auto nlohmann::ordered_json::operator==(const_reference) const noexcept -> bool;
template auto nlohmann::ordered_json::operator!=(const_reference) const noexcept -> bool;
template auto nlohmann::ordered_json::operator<=>(const_reference) const noexcept
    -> std::partial_ordering;
template auto nlohmann::ordered_json::compares_unordered(const_reference, const_reference,
                                                         bool) noexcept -> bool;
template auto nlohmann::ordered_json::compares_unordered(const_reference, bool) const noexcept
    -> bool;
