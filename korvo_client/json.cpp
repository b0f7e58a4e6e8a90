// korvo_client/json.cpp — the JSON value's representation, construction, assignment and
// destruction, compiled here once for every file that includes korvo_client/json.h (the other
// groups of its members are named there; the parser is in json_parse.cpp).
#include "korvo_client/json.h"

template union nlohmann::ordered_json::json_value;
template nlohmann::ordered_json::basic_json(const value_t);
template nlohmann::ordered_json::basic_json(std::nullptr_t) noexcept;
template nlohmann::ordered_json::basic_json(initializer_list_t, bool, value_t);
template nlohmann::ordered_json::basic_json(size_type, const basic_json&);
template nlohmann::ordered_json::basic_json(const basic_json&);
template nlohmann::ordered_json::basic_json(basic_json&&) noexcept;
template auto nlohmann::ordered_json::operator=(basic_json) noexcept -> basic_json&;
template nlohmann::ordered_json::~basic_json() noexcept;
template auto nlohmann::ordered_json::binary(const binary_t::container_type&) -> basic_json;
template auto nlohmann::ordered_json::binary(const binary_t::container_type&,
                                             binary_t::subtype_type) -> basic_json;
template auto nlohmann::ordered_json::binary(binary_t::container_type&&) -> basic_json;
template auto nlohmann::ordered_json::binary(binary_t::container_type&&, binary_t::subtype_type)
    -> basic_json;
template auto nlohmann::ordered_json::array(initializer_list_t) -> basic_json;
template auto nlohmann::ordered_json::object(initializer_list_t) -> basic_json;
template auto nlohmann::ordered_json::meta() -> basic_json;
template auto nlohmann::ordered_json::type_name() const noexcept -> const char*;
template auto nlohmann::ordered_json::get_impl(boolean_t*) const -> boolean_t;
template auto nlohmann::ordered_json::get_binary() -> binary_t&;
template auto nlohmann::ordered_json::get_binary() const -> const binary_t&;
