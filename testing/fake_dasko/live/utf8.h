// testing/fake_dasko/live/utf8.h — one code point as UTF-8, for the terminal's cells and the keys
// it encodes. Surrogates and values past U+10FFFF come out as U+FFFD.
//   char text[4];
//   std::string_view(text, put_utf8(text, U'中') - text);  // "中"
#pragma once

#include <cstdint>

namespace korvo_testing::fake_dasko::live {

// Writes the code point at `out`, which has room for four bytes; gives the end of what it wrote.
inline char* put_utf8(char* out, std::uint32_t c) {
  if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) c = 0xfffd;
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xc0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xe0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    *out++ = static_cast<char>(0x80 | (c & 0x3f));
  } else {
    *out++ = static_cast<char>(0xf0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    *out++ = static_cast<char>(0x80 | (c & 0x3f));
  }
  return out;
}

}  // namespace korvo_testing::fake_dasko::live
