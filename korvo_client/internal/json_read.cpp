// korvo_client/internal/json_read.cpp — the lenient member readers of json_read.h.
#include "korvo_client/internal/json_read.h"

namespace korvo_client::internal::json_read {

const Json* member(const Json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  auto it = value.find(key);
  if (it == value.end()) return nullptr;
  return &*it;
}

const Json& member_or_null(const Json& value, std::string_view key) {
  static const Json kNull = nullptr;
  const Json* v = member(value, key);
  return v == nullptr ? kNull : *v;
}

std::string text(const Json& obj, std::string_view key, std::string fallback) {
  const Json* v = member(obj, key);
  if (v == nullptr || !v->is_string()) return fallback;
  return v->get<std::string>();
}

std::optional<std::string> optional_text(const Json& obj, std::string_view key) {
  const Json* v = member(obj, key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::optional<std::string> non_empty_text(const Json& obj, std::string_view key) {
  auto t = optional_text(obj, key);
  if (t && t->empty()) return std::nullopt;
  return t;
}

bool boolean(const Json& obj, std::string_view key, bool fallback) {
  return optional_boolean(obj, key).value_or(fallback);
}

std::optional<bool> optional_boolean(const Json& obj, std::string_view key) {
  const Json* v = member(obj, key);
  if (v == nullptr || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

const Json* array(const Json& obj, std::string_view key) {
  const Json* v = member(obj, key);
  if (v == nullptr || !v->is_array()) return nullptr;
  return v;
}

std::vector<std::string> strings(const Json& obj, std::string_view key) {
  std::vector<std::string> out;
  const Json* items = array(obj, key);
  if (items == nullptr) return out;
  for (const Json& item : *items) {
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

std::optional<std::uint16_t> decimal_u16(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checked per digit, so a long run of digits cannot wrap around.
    if (value > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace korvo_client::internal::json_read
