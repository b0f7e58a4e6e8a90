// korvo/gui/text_input/utf16.h — the platform's text entry counts UTF-16 code units; the field
// stores UTF-8 byte offsets. These convert between the two over the field's text.
//   utf16_to_byte("a😀b", 3) == 5;  byte_to_utf16("a😀b", 5) == 3
// Characters below U+10000 weigh one unit, those above two. Pure; the text is valid UTF-8 (the
// shared text guarantees it), and a stray byte counts as one character of its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace korvo::gui::text_input {

// The byte offset of the character at UTF-16 offset `units`: the text's length past its end; an
// offset inside a surrogate pair gives the start of that character.
std::size_t utf16_to_byte(std::string_view text, std::size_t units);

// The UTF-16 units of every character that starts before byte offset `byte`.
std::size_t byte_to_utf16(std::string_view text, std::size_t byte);

// The whole text's length in UTF-16 units.
inline std::size_t utf16_length(std::string_view text) { return byte_to_utf16(text, text.size()); }

}  // namespace korvo::gui::text_input
