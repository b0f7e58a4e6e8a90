// testing/fake_dasko/live/json_fields.cpp — the one place where the live daemon's values are
// converted to and from nlohmann's JSON.
#include "testing/fake_dasko/live/json_fields.h"

#include <limits>

namespace korvo_testing::fake_dasko::live {

using korvo_client::Json;

// Converts plain C++ values to JSON and back. The Field constructors do the conversion on the way
// in, and json_object and set_member place the results in objects. On the way out the read_member
// overloads look values up through member, which treats a value that is no object like one without
// the key, so reading from null or an array succeeds and changes nothing.
Field::Field(std::string_view k, Json v) : key(k), value(std::move(v)) {}
Field::Field(std::string_view k, std::string_view text) : key(k), value(std::string(text)) {}
Field::Field(std::string_view k, const std::string& text) : key(k), value(text) {}
// Without this overload a string literal would become a bool, since a pointer converts to bool
// before it converts to a string class. The text must not be null.
Field::Field(std::string_view k, const char* text) : key(k), value(std::string(text)) {}
// Gives JSON null; otherwise nullptr would pick the const char* overload.
Field::Field(std::string_view k, std::nullptr_t) : key(k), value(nullptr) {}
Field::Field(std::string_view k, bool flag) : key(k), value(flag) {}
Field::Field(std::string_view k, int number) : key(k), value(number) {}
Field::Field(std::string_view k, long number) : key(k), value(number) {}
Field::Field(std::string_view k, unsigned number) : key(k), value(number) {}
Field::Field(std::string_view k, unsigned long number) : key(k), value(number) {}
Field::Field(std::string_view k, double number) : key(k), value(number) {}
Field::Field(std::string_view k, const std::vector<std::string>& items)
    : key(k), value(texts(items)) {}

Json json_object(std::initializer_list<Field> fields) {
  // Starting from an explicit object makes an empty field list {} and not null.
  Json out = Json::object();
  // A key given twice keeps its last value. Elements of an initializer list are const, so they are
  // copied, not moved.
  for (const Field& f : fields) out[f.key] = f.value;
  return out;
}

void set_member(Json& target, Field field) {
  target[std::move(field.key)] = std::move(field.value);
}

Json texts(const std::vector<std::string>& items) {
  Json out = Json::array();
  for (const auto& item : items) out.push_back(Json(item));
  return out;
}

const Json* member(const Json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  const auto it = value.find(key);
  // The pointer leads into value itself and is good only while that stays alive and unchanged.
  return it == value.end() ? nullptr : &*it;
}

bool read_member(const Json& object, std::string_view key, std::string& out) {
  const Json* v = member(object, key);
  if (!v) return true;
  if (!v->is_string()) return false;
  out = v->get_ref<const std::string&>();
  return true;
}

bool read_member(const Json& object, std::string_view key, bool& out) {
  const Json* v = member(object, key);
  if (!v) return true;
  if (!v->is_boolean()) return false;
  out = v->get<bool>();
  return true;
}

namespace {

template <class T>
bool read_unsigned(const Json& object, std::string_view key, T& out) {
  const Json* v = member(object, key);
  if (!v) return true;
  // Parsed from text, 5 counts as unsigned but -5 and 5.0 do not; neither does a Json made in
  // memory from an int.
  if (!v->is_number_unsigned()) return false;
  const auto n = v->get<std::uint64_t>();
  // Compared at full width before narrowing: 70000 read into 16 bits is refused instead of turning
  // into 4464.
  if (n > std::numeric_limits<T>::max()) return false;
  out = static_cast<T>(n);
  return true;
}

}  // namespace

bool read_member(const Json& object, std::string_view key, std::uint64_t& out) {
  return read_unsigned(object, key, out);
}
bool read_member(const Json& object, std::string_view key, std::uint32_t& out) {
  return read_unsigned(object, key, out);
}
bool read_member(const Json& object, std::string_view key, std::uint16_t& out) {
  return read_unsigned(object, key, out);
}

bool read_member(const Json& object, std::string_view key, std::vector<std::string>& out) {
  const Json* v = member(object, key);
  if (!v) return true;
  if (!v->is_array()) return false;
  // Collected aside so that a bad item late in the list, as in ["a", 1], leaves out untouched. On
  // success the old contents are replaced, not extended.
  std::vector<std::string> items;
  for (const Json& item : *v) {
    if (!item.is_string()) return false;
    items.push_back(item.get_ref<const std::string&>());
  }
  out = std::move(items);
  return true;
}

std::optional<std::string> text_of(const Json& value) {
  // An empty text is still a value; null and the other JSON types give none.
  if (!value.is_string()) return std::nullopt;
  return value.get_ref<const std::string&>();
}

}  // namespace korvo_testing::fake_dasko::live
