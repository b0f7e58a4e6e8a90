// korvo_client/json.h — the JSON value of the daemon's request API: objects keep their members
// in insertion order and dump() is compact, so a request line is written exactly as built.
//
// The value type is instantiated once, in json.cpp, and the library's helper classes in the files
// named below: every other file that includes this header only declares them, so their members
// are not compiled again in each of them. A header that only names Json (references,
// declarations) includes korvo_client/json_fwd.h instead.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "korvo_client/json_fwd.h"

extern template class nlohmann::basic_json<nlohmann::ordered_map>;

// The library's helper classes that the value's members reach, each instantiated once in a file
// of its own: together with the value in one file they took 17 s to compile. The text reader
// for a std::string is the one that `Json::parse(text)` uses across the code.
namespace korvo_client::json_inputs {
using String = nlohmann::detail::iterator_input_adapter<std::string::const_iterator>;
using Chars = nlohmann::detail::iterator_input_adapter<const char*>;
}  // namespace korvo_client::json_inputs

// json_text.cpp
extern template class nlohmann::detail::lexer<nlohmann::ordered_json,
                                              korvo_client::json_inputs::String>;
extern template class nlohmann::detail::parser<nlohmann::ordered_json,
                                               korvo_client::json_inputs::String>;
extern template class nlohmann::detail::lexer<nlohmann::ordered_json,
                                              korvo_client::json_inputs::Chars>;
extern template class nlohmann::detail::parser<nlohmann::ordered_json,
                                               korvo_client::json_inputs::Chars>;
extern template class nlohmann::detail::json_sax_dom_parser<nlohmann::ordered_json>;
extern template class nlohmann::detail::json_sax_dom_callback_parser<nlohmann::ordered_json>;
extern template class nlohmann::detail::serializer<nlohmann::ordered_json>;
// json_binary_writer.cpp and json_binary_reader.cpp: CBOR, MessagePack, UBJSON and BSON.
extern template class nlohmann::detail::binary_writer<nlohmann::ordered_json, char>;
extern template class nlohmann::detail::binary_writer<nlohmann::ordered_json, std::uint8_t>;
extern template class nlohmann::detail::binary_reader<
    nlohmann::ordered_json, korvo_client::json_inputs::Chars,
    nlohmann::detail::json_sax_dom_parser<nlohmann::ordered_json>>;

namespace korvo_client {

// The text's JSON value, or a discarded value (is_discarded()) when the text is not one JSON
// document. The parser is compiled once, here, instead of in every file that reads JSON.
Json parse_json_or_discarded(std::string_view text);

// The text's JSON value, or the parser's description of the first fault ("[json.exception.
// parse_error.101] parse error at line 1, column 2: ...").
std::expected<Json, std::string> parse_json(std::string_view text);

}  // namespace korvo_client
