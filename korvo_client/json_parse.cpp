// korvo_client/json_parse.cpp — the one JSON parser of the client: values built once, at the end
// of each array and object, from members collected by move.
#include "korvo_client/json.h"

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korvo_client {
namespace {

// Objects up to this size find a repeated key by looking through their members; larger ones
// through an index.
constexpr std::size_t kSearchedInPlace = 8;

// The value of one text, built from the parser's events. The library's own builder inserts each
// member into its object as it is read: finding the key there is a linear search, and when the
// object's storage grows it copies every member it holds, nested values whole (a member with a
// const key cannot be moved). A peer's object of 100,000 members took 21 s to read, and a value
// nested 200,000 deep followed by another member overflowed the stack. Here each open array and
// object collects its items by move and becomes a value once, at its end, at its final size. A
// repeated key keeps its first place and its last value, as the library's parser does.
class Builder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  bool null() { return add(Json(nullptr)); }
  bool boolean(bool value) { return add(Json(value)); }
  bool number_integer(number_integer_t value) { return add(Json(value)); }
  bool number_unsigned(number_unsigned_t value) { return add(Json(value)); }
  bool number_float(number_float_t value, const string_t& /*as written*/) {
    return add(Json(value));
  }
  bool string(string_t& value) { return add(Json(value)); }
  bool binary(binary_t& value) { return add(Json(std::move(value))); }

  bool start_object(std::size_t /*unknown for text*/) {
    open_.push_back(Open{.object = true});
    return true;
  }
  bool key(string_t& key) {
    open_.back().key = key;
    return true;
  }
  bool end_object() {
    auto members = std::move(open_.back().members);
    open_.pop_back();
    return add(object_of(std::move(members)));
  }
  bool start_array(std::size_t /*unknown for text*/) {
    open_.push_back(Open{.object = false});
    return true;
  }
  bool end_array() {
    Json array(Json::value_t::array);
    array.get_ref<Json::array_t&>() = std::move(open_.back().items);
    open_.pop_back();
    return add(std::move(array));
  }

  template <class Exception>
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Exception& e) {
    error_ = e.what();
    return false;
  }

  Json take() && { return std::move(root_); }
  const std::string& error() const { return error_; }

 private:
  using Member = std::pair<std::string, Json>;

  // The members carry `{}` so that designated initializers may leave them out (-Wextra).
  struct Open {
    bool object = false;
    std::vector<Json> items{};      // an array's
    std::vector<Member> members{};  // an object's, as read
    std::string key{};              // an object's member being read
  };

  static Json object_of(std::vector<Member> members) {
    Json object(Json::value_t::object);
    // The ordered map is a vector of its members; reserved whole, it never moves one.
    auto& items = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
    items.reserve(members.size());
    const bool indexed = members.size() > kSearchedInPlace;
    std::unordered_map<std::string_view, std::size_t> index;
    for (auto& [key, value] : members) {
      std::size_t at = items.size();
      if (indexed) {
        if (auto found = index.find(key); found != index.end()) at = found->second;
      } else {
        for (std::size_t i = 0; i < items.size(); ++i) {
          if (items[i].first == key) {
            at = i;
            break;
          }
        }
      }
      if (at < items.size()) {
        items[at].second = std::move(value);
        continue;
      }
      items.emplace_back(std::move(key), std::move(value));
      if (indexed) index.emplace(items.back().first, at);
    }
    return object;
  }

  bool add(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
    } else if (Open& open = open_.back(); open.object) {
      open.members.emplace_back(std::move(open.key), std::move(value));
    } else {
      open.items.push_back(std::move(value));
    }
    return true;
  }

  std::vector<Open> open_;
  Json root_;
  std::string error_;
};

}  // namespace

Json parse_json_or_discarded(std::string_view text) {
  auto value = parse_json(text);
  if (!value) return Json(Json::value_t::discarded);
  return std::move(*value);
}

std::expected<Json, std::string> parse_json(std::string_view text) {
  Builder builder;
  if (!Json::sax_parse(text, &builder)) return std::unexpected(builder.error());
  return std::move(builder).take();
}

}  // namespace korvo_client
