// korvo_client/json.h — the JSON value of the daemon's request API: objects keep their members
// in insertion order and dump() is compact, so a request line is written exactly as built.
//
// The value type's members and the library's helper classes are compiled once, each group in the
// file named below: every other file that includes this header only declares them, so their
// bodies are not compiled again in each of them. A header that only names Json (references,
// declarations) includes korvo_client/json_fwd.h instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <type_traits>

#include "korvo_client/json_fwd.h"

// The library defines its `_json` string literal unconditionally, and the literal's body
// instantiates the whole text reader of `nlohmann::json`, the std::map-based value this code
// never uses, in every file that includes the library: about 0.7 s of each test file. So while
// the library is read, the token `json` names a stand-in whose members are only declared: the
// literal then returns the stand-in and instantiates nothing. No code here uses the literals.
// `nlohmann::json` itself keeps its meaning: json_fwd.hpp, read above, declares it. The library's
// one other `json` token, an enumerator of its binary readers' formats, is renamed with it.
namespace nlohmann {
struct unused_json_literal {
  struct json_pointer {
    explicit json_pointer(std::string);
  };
  static unused_json_literal parse(const char* first, const char* last);
};
}  // namespace nlohmann
#define json unused_json_literal
#include <nlohmann/json.hpp>
#undef json
// Fails where the library was included before this header, which then saves nothing.
static_assert(std::is_same_v<decltype(nlohmann::literals::operator""_json("", 0)),
                             nlohmann::unused_json_literal>,
              "include korvo_client/json.h before <nlohmann/json.hpp>");

// The value's members, in groups of a file each (together in one file they took 10 s to compile);
// each line here has its explicit instantiation in the file named. Members not listed are compiled
// where they are used: accessors of a line or two, and the deprecated overloads that take a
// span_input_adapter, which GCC cannot tell apart from the templates beside them.
// json.cpp: the representation, construction, assignment and destruction.
extern template union nlohmann::ordered_json::json_value;
extern template nlohmann::ordered_json::basic_json(const value_t);
extern template nlohmann::ordered_json::basic_json(std::nullptr_t) noexcept;
extern template nlohmann::ordered_json::basic_json(initializer_list_t, bool, value_t);
extern template nlohmann::ordered_json::basic_json(size_type, const basic_json&);
extern template nlohmann::ordered_json::basic_json(const basic_json&);
extern template nlohmann::ordered_json::basic_json(basic_json&&) noexcept;
extern template auto nlohmann::ordered_json::operator=(basic_json) noexcept -> basic_json&;
extern template nlohmann::ordered_json::~basic_json() noexcept;
extern template auto nlohmann::ordered_json::binary(const binary_t::container_type&) -> basic_json;
extern template auto nlohmann::ordered_json::binary(const binary_t::container_type&,
                                                    binary_t::subtype_type) -> basic_json;
extern template auto nlohmann::ordered_json::binary(binary_t::container_type&&) -> basic_json;
extern template auto nlohmann::ordered_json::binary(binary_t::container_type&&,
                                                    binary_t::subtype_type) -> basic_json;
extern template auto nlohmann::ordered_json::array(initializer_list_t) -> basic_json;
extern template auto nlohmann::ordered_json::object(initializer_list_t) -> basic_json;
extern template auto nlohmann::ordered_json::meta() -> basic_json;
extern template auto nlohmann::ordered_json::type_name() const noexcept -> const char*;
extern template auto nlohmann::ordered_json::get_impl(boolean_t*) const -> boolean_t;
extern template auto nlohmann::ordered_json::get_binary() -> binary_t&;
extern template auto nlohmann::ordered_json::get_binary() const -> const binary_t&;
// json_access.cpp: element access, lookup, iteration, size and comparison.
extern template auto nlohmann::ordered_json::at(size_type) -> reference;
extern template auto nlohmann::ordered_json::at(size_type) const -> const_reference;
extern template auto nlohmann::ordered_json::at(const object_t::key_type&) -> reference;
extern template auto nlohmann::ordered_json::at(const object_t::key_type&) const -> const_reference;
extern template auto nlohmann::ordered_json::at(const json_pointer&) -> reference;
extern template auto nlohmann::ordered_json::at(const json_pointer&) const -> const_reference;
extern template auto nlohmann::ordered_json::operator[](size_type) -> reference;
extern template auto nlohmann::ordered_json::operator[](size_type) const -> const_reference;
extern template auto nlohmann::ordered_json::operator[](object_t::key_type) -> reference;
extern template auto nlohmann::ordered_json::operator[](const object_t::key_type&) const
    -> const_reference;
extern template auto nlohmann::ordered_json::operator[](const json_pointer&) -> reference;
extern template auto nlohmann::ordered_json::operator[](const json_pointer&) const
    -> const_reference;
extern template auto nlohmann::ordered_json::front() -> reference;
extern template auto nlohmann::ordered_json::front() const -> const_reference;
extern template auto nlohmann::ordered_json::back() -> reference;
extern template auto nlohmann::ordered_json::back() const -> const_reference;
extern template auto nlohmann::ordered_json::find(const object_t::key_type&) -> iterator;
extern template auto nlohmann::ordered_json::find(const object_t::key_type&) const
    -> const_iterator;
extern template auto nlohmann::ordered_json::count(const object_t::key_type&) const -> size_type;
extern template auto nlohmann::ordered_json::contains(const object_t::key_type&) const -> bool;
extern template auto nlohmann::ordered_json::contains(const json_pointer&) const -> bool;
extern template auto nlohmann::ordered_json::begin() noexcept -> iterator;
extern template auto nlohmann::ordered_json::begin() const noexcept -> const_iterator;
extern template auto nlohmann::ordered_json::cbegin() const noexcept -> const_iterator;
extern template auto nlohmann::ordered_json::end() noexcept -> iterator;
extern template auto nlohmann::ordered_json::end() const noexcept -> const_iterator;
extern template auto nlohmann::ordered_json::cend() const noexcept -> const_iterator;
extern template auto nlohmann::ordered_json::rbegin() noexcept -> reverse_iterator;
extern template auto nlohmann::ordered_json::rbegin() const noexcept -> const_reverse_iterator;
extern template auto nlohmann::ordered_json::rend() noexcept -> reverse_iterator;
extern template auto nlohmann::ordered_json::rend() const noexcept -> const_reverse_iterator;
extern template auto nlohmann::ordered_json::crbegin() const noexcept -> const_reverse_iterator;
extern template auto nlohmann::ordered_json::crend() const noexcept -> const_reverse_iterator;
extern template auto nlohmann::ordered_json::empty() const noexcept -> bool;
extern template auto nlohmann::ordered_json::size() const noexcept -> size_type;
extern template auto nlohmann::ordered_json::max_size() const noexcept -> size_type;
extern template auto nlohmann::ordered_json::operator==(const_reference) const noexcept -> bool;
extern template auto nlohmann::ordered_json::operator!=(const_reference) const noexcept -> bool;
extern template auto nlohmann::ordered_json::operator<=>(const_reference) const noexcept
    -> std::partial_ordering;
extern template auto nlohmann::ordered_json::compares_unordered(const_reference, const_reference,
                                                                bool) noexcept -> bool;
extern template auto nlohmann::ordered_json::compares_unordered(const_reference,
                                                                bool) const noexcept -> bool;
// json_modify.cpp: adding, inserting, erasing and swapping.
extern template auto nlohmann::ordered_json::clear() noexcept -> void;
extern template auto nlohmann::ordered_json::push_back(basic_json&&) -> void;
extern template auto nlohmann::ordered_json::push_back(const basic_json&) -> void;
extern template auto nlohmann::ordered_json::push_back(const object_t::value_type&) -> void;
extern template auto nlohmann::ordered_json::push_back(initializer_list_t) -> void;
extern template auto nlohmann::ordered_json::operator+=(basic_json&&) -> reference;
extern template auto nlohmann::ordered_json::operator+=(const basic_json&) -> reference;
extern template auto nlohmann::ordered_json::operator+=(const object_t::value_type&) -> reference;
extern template auto nlohmann::ordered_json::operator+=(initializer_list_t) -> reference;
extern template auto nlohmann::ordered_json::insert(const_iterator, const basic_json&) -> iterator;
extern template auto nlohmann::ordered_json::insert(const_iterator, basic_json&&) -> iterator;
extern template auto nlohmann::ordered_json::insert(const_iterator, size_type, const basic_json&)
    -> iterator;
extern template auto nlohmann::ordered_json::insert(const_iterator, const_iterator, const_iterator)
    -> iterator;
extern template auto nlohmann::ordered_json::insert(const_iterator, initializer_list_t) -> iterator;
extern template auto nlohmann::ordered_json::insert(const_iterator, const_iterator) -> void;
extern template auto nlohmann::ordered_json::update(const_reference, bool) -> void;
extern template auto nlohmann::ordered_json::update(const_iterator, const_iterator, bool) -> void;
extern template auto nlohmann::ordered_json::erase(const object_t::key_type&) -> size_type;
extern template auto nlohmann::ordered_json::erase(const size_type) -> void;
extern template auto nlohmann::ordered_json::swap(reference) noexcept -> void;
extern template auto nlohmann::ordered_json::swap(array_t&) -> void;
extern template auto nlohmann::ordered_json::swap(object_t&) -> void;
extern template auto nlohmann::ordered_json::swap(string_t&) -> void;
extern template auto nlohmann::ordered_json::swap(binary_t&) -> void;
extern template auto nlohmann::ordered_json::swap(binary_t::container_type&) -> void;
// json_encodings.cpp: the text and binary encodings of a value.
extern template auto nlohmann::ordered_json::dump(const int, const char, const bool,
                                                  const error_handler_t) const -> string_t;
extern template auto nlohmann::ordered_json::to_cbor(const basic_json&)
    -> std::vector<std::uint8_t>;
extern template auto nlohmann::ordered_json::to_cbor(const basic_json&,
                                                     detail::output_adapter<std::uint8_t>) -> void;
extern template auto nlohmann::ordered_json::to_cbor(const basic_json&,
                                                     detail::output_adapter<char>) -> void;
extern template auto nlohmann::ordered_json::to_msgpack(const basic_json&)
    -> std::vector<std::uint8_t>;
extern template auto nlohmann::ordered_json::to_msgpack(const basic_json&,
                                                        detail::output_adapter<std::uint8_t>)
    -> void;
extern template auto nlohmann::ordered_json::to_msgpack(const basic_json&,
                                                        detail::output_adapter<char>) -> void;
extern template auto nlohmann::ordered_json::to_ubjson(const basic_json&, const bool, const bool)
    -> std::vector<std::uint8_t>;
extern template auto nlohmann::ordered_json::to_ubjson(const basic_json&,
                                                       detail::output_adapter<std::uint8_t>,
                                                       const bool, const bool) -> void;
extern template auto nlohmann::ordered_json::to_ubjson(const basic_json&,
                                                       detail::output_adapter<char>, const bool,
                                                       const bool) -> void;
extern template auto nlohmann::ordered_json::to_bjdata(const basic_json&, const bool, const bool)
    -> std::vector<std::uint8_t>;
extern template auto nlohmann::ordered_json::to_bjdata(const basic_json&,
                                                       detail::output_adapter<std::uint8_t>,
                                                       const bool, const bool) -> void;
extern template auto nlohmann::ordered_json::to_bjdata(const basic_json&,
                                                       detail::output_adapter<char>, const bool,
                                                       const bool) -> void;
extern template auto nlohmann::ordered_json::to_bson(const basic_json&)
    -> std::vector<std::uint8_t>;
extern template auto nlohmann::ordered_json::to_bson(const basic_json&,
                                                     detail::output_adapter<std::uint8_t>) -> void;
extern template auto nlohmann::ordered_json::to_bson(const basic_json&,
                                                     detail::output_adapter<char>) -> void;
// json_patch.cpp: applying a JSON Patch.
extern template auto nlohmann::ordered_json::patch_inplace(const basic_json&) -> void;
extern template auto nlohmann::ordered_json::patch(const basic_json&) const -> basic_json;
// json_diff.cpp: the JSON Patch from one value to another.
extern template auto nlohmann::ordered_json::diff(const basic_json&, const basic_json&,
                                                  const std::string&) -> basic_json;
// json_flatten.cpp: flattening to JSON Pointers and back, and JSON Merge Patch.
extern template auto nlohmann::ordered_json::flatten() const -> basic_json;
extern template auto nlohmann::ordered_json::unflatten() const -> basic_json;
extern template auto nlohmann::ordered_json::merge_patch(const basic_json&) -> void;

// The library's helper classes that the value's members reach, each instantiated once in a file
// of its own: together with the value in one file they took 17 s to compile. The text reader
// for a std::string is the one that `Json::parse(text)` uses across the code.
namespace korvo_client::json_inputs {
using String = nlohmann::detail::iterator_input_adapter<std::string::const_iterator>;
using Chars = nlohmann::detail::iterator_input_adapter<const char*>;
}  // namespace korvo_client::json_inputs

// json_text.cpp and json_text_chars.cpp: the text readers.
extern template class nlohmann::detail::lexer<nlohmann::ordered_json,
                                              korvo_client::json_inputs::String>;
extern template class nlohmann::detail::parser<nlohmann::ordered_json,
                                               korvo_client::json_inputs::String>;
extern template class nlohmann::detail::lexer<nlohmann::ordered_json,
                                              korvo_client::json_inputs::Chars>;
extern template class nlohmann::detail::parser<nlohmann::ordered_json,
                                               korvo_client::json_inputs::Chars>;
// json_dom_builders.cpp: the values the readers build.
extern template class nlohmann::detail::json_sax_dom_parser<nlohmann::ordered_json>;
extern template class nlohmann::detail::json_sax_dom_callback_parser<nlohmann::ordered_json>;
// json_dump.cpp: the text writer.
extern template class nlohmann::detail::serializer<nlohmann::ordered_json>;
// json_binary_writer_chars.cpp and json_binary_writer.cpp: CBOR, MessagePack, UBJSON, BJData and
// BSON.
extern template class nlohmann::detail::binary_writer<nlohmann::ordered_json, char>;
extern template class nlohmann::detail::binary_writer<nlohmann::ordered_json, std::uint8_t>;

namespace korvo_client {

// The text's JSON value, or a discarded value (is_discarded()) when the text is not one JSON
// document. The parser is compiled once, here, instead of in every file that reads JSON.
Json parse_json_or_discarded(std::string_view text);

// The text's JSON value, or the parser's description of the first fault ("[json.exception.
// parse_error.101] parse error at line 1, column 2: ...").
std::expected<Json, std::string> parse_json(std::string_view text);

// What a bounded parse may hold. Asked before each step that makes the parse hold more, with the
// estimated bytes it would then hold in all (its value so far and the reader's buffers, each heap
// block as the allocator takes it); refusing ends the parse. Asked once more at the end, with
// what the finished value holds alone.
class ParseAllowance {
 public:
  virtual bool allow(std::size_t bytes) = 0;

 protected:
  ~ParseAllowance() = default;
};

struct BoundedParse {
  std::expected<Json, std::string> value;
  bool refused = false;  // the allowance refused a step; `value` is then an error
  std::size_t heap = 0;  // the estimated heap of the value
};

// The text's JSON value within `allowance`, for text from a peer. Text that is not JSON, or that
// nests deeper than `max_depth`, is refused before the library's parser sees it, with a short
// fault ("expected a value at byte 12", "nested more than 128 levels deep"); the parser's own
// texts remain only for what the scan cannot tell (a number too large for a double). The
// estimate counts what the allocator takes, so the value costs at most what the allowance
// allowed, give or take the allocator's own pages.
BoundedParse parse_json(std::string_view text, std::size_t max_depth, ParseAllowance& allowance);

}  // namespace korvo_client
