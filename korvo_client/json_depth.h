// korvo_client/json_depth.h — what a JSON text will cost its parser, and whether it is JSON at
// all, found in one pass before it is parsed. The parser nests without bound, but copying,
// comparing and dumping a value recurse once per level, so a peer's value that may be handed on
// is checked first: a reply of a million "[" would otherwise end the process on its first copy.
// The library's parser also keeps aside what it reads, and copies it several times into its
// error text: a text it would refuse is better refused here, where that costs nothing.
//   if (!nests_at_most(line, 128)) return refuse("nested too deep");
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace korvo_client {

// Numbers longer than this are refused: no peer of ours writes one, and the parser copies a
// number it cannot hold into its error text.
inline constexpr std::size_t kMaxJsonNumber = 1000;

struct JsonFault {
  std::size_t offset = 0;  // the byte where the scan stopped
  std::string_view what;   // "expected a value", "unexpected end of input", ...
  // "<what> at byte <offset>".
  std::string to_string() const;
};

struct JsonTextShape {
  // Arrays and objects, the outermost counting as the first; one more than `max_depth` when the
  // scan stopped there.
  std::size_t depth = 0;
  // The library's reader keeps every character it reads, for its error texts, until a text or a
  // number begins: the longest such stretch, in bytes.
  std::size_t longest_kept = 0;
  // Bytes of the longest text (with its quotes, as written) or number, which the reader also
  // keeps aside while it reads it.
  std::size_t longest_token = 0;
  // The first fault, where the scan stopped: one JSON value (RFC 8259, with an optional UTF-8
  // byte order mark before it, as the library reads it) and only white space after it.
  std::optional<JsonFault> fault;
};

// One pass, holding a byte per open array or object. The scan stops at the first fault, or at
// the first array or object nested deeper than `max_depth`.
JsonTextShape json_text_shape(std::string_view text,
                              std::size_t max_depth = std::numeric_limits<std::size_t>::max());

// Whether the arrays and objects of `text`, as far as it is JSON, nest at most `depth` deep.
bool nests_at_most(std::string_view text, std::size_t depth);

}  // namespace korvo_client
