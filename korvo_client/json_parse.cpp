// korvo_client/json_parse.cpp — the one JSON parser of the client: values built once, at the end
// of each array and object, from members collected by move, with an estimate of the heap they
// hold for the parses that must stay within a bound.
#include "korvo_client/json.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "korvo_client/json_depth.h"

namespace korvo_client {
namespace {

// Objects up to this size find a repeated key by looking through their members; larger ones
// through an index.
constexpr std::size_t kSearchedInPlace = 8;

constexpr std::string_view kTooLarge = "the value is too large to hold";

// What the allocator takes for a block of `bytes`: glibc's chunk, an 8-byte header rounded up to
// 16 bytes and at least 32; past its mapping threshold, whole pages.
constexpr std::size_t kMappedFrom = std::size_t{128} << 10;
constexpr std::size_t block(std::size_t bytes) {
  if (bytes == 0) return 0;
  if (bytes >= kMappedFrom) return (bytes + 16 + 4095) & ~std::size_t{4095};
  return std::max<std::size_t>(32, (bytes + 8 + 15) & ~std::size_t{15});
}

// A text's own buffer; short texts live inside the string.
std::size_t text_heap(const std::string& text) {
  return text.capacity() > 15 ? block(text.capacity() + 1) : 0;
}

template <class T>
std::size_t buffer_heap(const std::vector<T>& v) {
  return block(v.capacity() * sizeof(T));
}

// The value of one text, built from the parser's events. The library's own builder inserts each
// member into its object as it is read: finding the key there is a linear search, and when the
// object's storage grows it copies every member it holds, nested values whole (a member with a
// const key cannot be moved). A peer's object of 100,000 members took 21 s to read, and a value
// nested 200,000 deep followed by another member overflowed the stack. Here each open array and
// object collects its items by move and becomes a value once, at its end, at its final size. A
// repeated key keeps its first place and its last value, as the library's parser does.
//
// Texts are moved out of the reader, never copied. The builder also keeps an estimate of the heap
// it holds, block by block, and asks its allowance (when it has one) before each growth.
class Builder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  // `reader` is what the library's reader holds beside the value (its token buffers).
  Builder(ParseAllowance* allowance, std::size_t reader) : allowance_(allowance), held_(reader) {}

  bool null() { return add(Json(nullptr), 0); }
  bool boolean(bool value) { return add(Json(value), 0); }
  bool number_integer(number_integer_t value) { return add(Json(value), 0); }
  bool number_unsigned(number_unsigned_t value) { return add(Json(value), 0); }
  bool number_float(number_float_t value, const string_t& /*as written*/) {
    return add(Json(value), 0);
  }
  bool string(string_t& value) {
    const std::size_t heap = block(sizeof(string_t)) + text_heap(value);
    return add(Json(std::move(value)), heap);
  }
  bool binary(binary_t& value) {
    const std::size_t heap = block(sizeof(binary_t)) + buffer_heap(value);
    return add(Json(std::move(value)), heap);
  }

  bool start_object(std::size_t /*unknown for text*/) { return open(true); }
  bool key(string_t& key) {
    open_.back().key = std::move(key);
    return grow(text_heap(open_.back().key));
  }
  bool end_object() {
    auto members = std::move(open_.back().members);
    open_.pop_back();
    // Held together for a moment: the members as read, the object's own list and the index
    // that finds repeated keys.
    const std::size_t read = buffer_heap(members);
    const std::size_t made = block(sizeof(Json::object_t)) + block(members.size() * sizeof(Member));
    const std::size_t index =
        members.size() > kSearchedInPlace ? members.size() * (block(40) + 8) : 0;
    if (!grow(made + index)) return false;
    Json object = object_of(std::move(members));
    held_ -= read + index + made;
    return add(std::move(object), made);
  }
  bool start_array(std::size_t /*unknown for text*/) { return open(false); }
  bool end_array() {
    Json array(Json::value_t::array);
    array.get_ref<Json::array_t&>() = std::move(open_.back().items);
    open_.pop_back();
    // The items' buffer was counted as it grew; it now belongs to the array.
    const std::size_t items = buffer_heap(array.get_ref<Json::array_t&>());
    held_ -= items;
    return add(std::move(array), block(sizeof(Json::array_t)) + items);
  }

  template <class Exception>
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Exception& e) {
    error_ = e.what();
    return false;
  }

  Json take() && { return std::move(root_); }
  const std::string& error() const { return error_; }
  bool refused() const { return refused_; }
  std::size_t held() const { return held_; }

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

  // Counts `bytes` more, asking the allowance first; false, ending the parse, when it refuses.
  bool grow(std::size_t bytes) {
    if (bytes == 0) return true;
    if (allowance_ != nullptr && !allowance_->allow(held_ + bytes)) {
      refused_ = true;
      return false;
    }
    held_ += bytes;
    return true;
  }

  // Makes room for one more item before it is added, asking first: while a buffer grows, the old
  // one and the new one are both held.
  template <class T>
  bool room_for_one(std::vector<T>& items) {
    if (items.size() < items.capacity()) return true;
    const std::size_t old_heap = buffer_heap(items);
    const std::size_t grown = items.empty() ? 1 : 2 * items.capacity();
    if (!grow(block(grown * sizeof(T)))) return false;
    items.reserve(grown);
    held_ -= old_heap;
    return true;
  }

  bool open(bool object) {
    if (!room_for_one(open_)) return false;
    open_.push_back(Open{.object = object});
    return true;
  }

  // `heap` is what the value holds outside itself.
  bool add(Json value, std::size_t heap) {
    if (!grow(heap)) return false;
    if (open_.empty()) {
      root_ = std::move(value);
      return true;
    }
    Open& open = open_.back();
    if (open.object) {
      if (!room_for_one(open.members)) return false;
      open.members.emplace_back(std::move(open.key), std::move(value));
    } else {
      if (!room_for_one(open.items)) return false;
      open.items.push_back(std::move(value));
    }
    return true;
  }

  ParseAllowance* allowance_;
  std::size_t held_;
  bool refused_ = false;
  std::vector<Open> open_;
  Json root_;
  std::string error_;
};

// What the library's reader holds beside the value: the characters it keeps for its error texts,
// and the number or text it is reading, each in a buffer that doubles as it grows. (A text's
// buffer then becomes its value and is counted again there, which errs on the safe side.)
std::size_t reader_heap(const JsonTextShape& shape) {
  return block(std::bit_ceil(shape.longest_kept + 1)) + block(2 * shape.longest_token);
}

}  // namespace

Json parse_json_or_discarded(std::string_view text) {
  auto value = parse_json(text);
  if (!value) return Json(Json::value_t::discarded);
  return std::move(*value);
}

std::expected<Json, std::string> parse_json(std::string_view text) {
  Builder builder(nullptr, 0);
  if (!Json::sax_parse(text, &builder)) return std::unexpected(builder.error());
  return std::move(builder).take();
}

BoundedParse parse_json(std::string_view text, std::size_t max_depth, ParseAllowance& allowance) {
  // The library's parser is handed well-formed text only: its own error texts copy what it read
  // several times over, and a peer's text would make them as long as the text.
  const JsonTextShape shape = json_text_shape(text, max_depth);
  if (shape.depth > max_depth) {
    return BoundedParse{std::unexpected(fmt::format("nested more than {} levels deep", max_depth)),
                        false, 0};
  }
  if (shape.fault) return BoundedParse{std::unexpected(shape.fault->to_string()), false, 0};
  const std::size_t reader = reader_heap(shape);
  if (!allowance.allow(reader))
    return BoundedParse{std::unexpected(std::string(kTooLarge)), true, 0};
  Builder builder(&allowance, reader);
  const bool parsed = Json::sax_parse(text, &builder);
  const std::size_t value_heap = builder.held() - reader;
  allowance.allow(value_heap);  // the reader's buffers are gone
  if (builder.refused()) return BoundedParse{std::unexpected(std::string(kTooLarge)), true, 0};
  if (!parsed) return BoundedParse{std::unexpected(builder.error()), false, 0};
  return BoundedParse{std::move(builder).take(), false, value_heap};
}

}  // namespace korvo_client
