// korvo_client/json_modify.cpp — the JSON value's members that add, insert, erase and swap,
// compiled here once (see korvo_client/json.h).
#include "korvo_client/json.h"

template auto nlohmann::ordered_json::clear() noexcept -> void;
template auto nlohmann::ordered_json::push_back(basic_json&&) -> void;
template auto nlohmann::ordered_json::push_back(const basic_json&) -> void;
template auto nlohmann::ordered_json::push_back(const object_t::value_type&) -> void;
template auto nlohmann::ordered_json::push_back(initializer_list_t) -> void;
template auto nlohmann::ordered_json::operator+=(basic_json&&) -> reference;
template auto nlohmann::ordered_json::operator+=(const basic_json&) -> reference;
template auto nlohmann::ordered_json::operator+=(const object_t::value_type&) -> reference;
template auto nlohmann::ordered_json::operator+=(initializer_list_t) -> reference;
template auto nlohmann::ordered_json::insert(const_iterator, const basic_json&) -> iterator;
template auto nlohmann::ordered_json::insert(const_iterator, basic_json&&) -> iterator;
template auto nlohmann::ordered_json::insert(const_iterator, size_type, const basic_json&)
    -> iterator;
template auto nlohmann::ordered_json::insert(const_iterator, const_iterator, const_iterator)
    -> iterator;
template auto nlohmann::ordered_json::insert(const_iterator, initializer_list_t) -> iterator;
template auto nlohmann::ordered_json::insert(const_iterator, const_iterator) -> void;
template auto nlohmann::ordered_json::update(const_reference, bool) -> void;
template auto nlohmann::ordered_json::update(const_iterator, const_iterator, bool) -> void;
template auto nlohmann::ordered_json::erase(const object_t::key_type&) -> size_type;
template auto nlohmann::ordered_json::erase(const size_type) -> void;
template auto nlohmann::ordered_json::swap(reference) noexcept -> void;
template auto nlohmann::ordered_json::swap(array_t&) -> void;
template auto nlohmann::ordered_json::swap(object_t&) -> void;
template auto nlohmann::ordered_json::swap(string_t&) -> void;
template auto nlohmann::ordered_json::swap(binary_t&) -> void;
template auto nlohmann::ordered_json::swap(binary_t::container_type&) -> void;
