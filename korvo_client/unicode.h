// korvo_client/unicode.h — the program's one door to ICU: the Unicode rules that need its data
// (extended grapheme clusters, character properties, full case mapping) and the UTF-8 rule that
// text entering an editable field goes through. ICU's own types stay behind this header.
//   std::size_t next = unicode::next_grapheme(text, caret);  // after "e\u0301", not in it
//   std::string safe = unicode::from_utf8_lossy(pasted_bytes);
// Offsets are UTF-8 byte offsets into valid UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvo_client::unicode {

// `text` with its first character upper-cased by the full Unicode mapping ("ß" becomes "SS").
// An invalid first byte is left as it is.
std::string upper_first(std::string_view text);

// `bytes` as valid UTF-8: each maximal ill-formed subsequence becomes one U+FFFD.
std::string from_utf8_lossy(std::string_view bytes);

// One character of a UTF-8 text and the number of bytes it takes. An ill-formed byte reads as
// U+FFFD of length 1, so a walk over any bytes always advances.
struct Decoded {
  char32_t code_point = 0;
  std::size_t length = 0;
};

// The character that starts at `offset`; {0, 0} at or past the end.
Decoded decode_at(std::string_view text, std::size_t offset);
// The character that ends at `offset` (walking back over continuation bytes); {0, 0} at 0.
Decoded decode_before(std::string_view text, std::size_t offset);

// Whether `offset` is 0, the text length, or the first byte of a character.
bool is_char_boundary(std::string_view text, std::size_t offset);

// The first extended grapheme cluster boundary after `offset` (the text length at the end), and
// the last one before it (0 at the start). `offset` need not be a boundary itself.
std::size_t next_grapheme(std::string_view text, std::size_t offset);
std::size_t prev_grapheme(std::string_view text, std::size_t offset);

// Whether `text` is exactly one extended grapheme cluster (false for the empty text).
bool is_single_grapheme(std::string_view text);

// Unicode character properties as the editing rules name them: White_Space; Alphabetic or a
// numeric general category (Nd, Nl, No); Uppercase.
bool is_white_space(char32_t c);
bool is_alphanumeric(char32_t c);
bool is_uppercase(char32_t c);

// `text` without leading and trailing Unicode White_Space characters.
std::string_view trim_white_space(std::string_view text);

// The first `limit` characters of `text`, and "…" when more followed.
std::string cut_characters(std::string_view text, std::size_t limit);

// `text` lower-cased by the full Unicode mapping, for case-blind sort keys. Ill-formed bytes are
// kept as they are.
std::string to_lower(std::string_view text);
// `text` upper-cased by the full Unicode mapping ("straße" becomes "STRASSE"), for column heads.
// Ill-formed bytes are kept as they are.
std::string to_upper(std::string_view text);

}  // namespace korvo_client::unicode
