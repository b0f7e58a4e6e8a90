// korvo_protocol/utf8.h — UTF-8 validation shared by the codec, paths and names.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace korvo_protocol {

// The length (1 to 4) of the well-formed sequence that starts at `p`, or 0 when none does (a
// stray continuation byte, an overlong form, a surrogate, a value past U+10FFFF, or a sequence
// cut by `end`). `p` < `end`.
inline int utf8_sequence_at(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = *p;
  if (c < 0x80) return 1;
  int extra;
  char32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1, cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2, cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3, cp = c & 0x07;
  } else {
    return 0;
  }
  if (end - p <= extra) return 0;
  for (int k = 1; k <= extra; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[k] & 0x3F);
  }
  constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return extra + 1;
}

// is_valid_utf8 for a few bytes (a cell's symbol), inline.
inline bool is_valid_utf8_short(const unsigned char* p, std::size_t n) {
  const unsigned char* end = p + n;
  while (p < end) {
    const int length = utf8_sequence_at(p, end);
    if (length == 0) return false;
    p += length;
  }
  return true;
}

// Whether `text` is well-formed UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool is_valid_utf8(std::string_view text);

// The offset of the first byte of `text` that does not begin a well-formed sequence.
std::optional<std::size_t> first_invalid_utf8(std::string_view text);

}  // namespace korvo_protocol
