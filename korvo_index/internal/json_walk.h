// korvo_index/internal/json_walk.h — a strict JSON reader that builds no values: the pieces of
// the JSON grammar (strings as valid UTF-8 with valid escapes, numbers that fit a double,
// literals, white space) and a check of one whole value of any depth, without recursion. The
// usage readers run them over every assistant line of a first scan: they descend into the few
// objects they read and pass every other value to skip_value, so no document tree is built and
// thrown away for kilobytes of message text per line.
//   const char* p = line.data();
//   bool ok = json_walk::skip_value(p, line.data() + line.size());  // p is past the value
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <string>
#include <string_view>

namespace korvo_index::internal {

// A string as written between its quotes; `escaped` when it holds a backslash escape.
struct JsonString {
  std::string_view raw;
  bool escaped = false;
  // The string's text (escapes resolved); only strings that scanned as valid are decoded.
  std::string decode() const;
  // The text without a copy when nothing needed resolving, else decoded into `buffer`.
  std::string_view view(std::string& buffer) const {
    if (!escaped) return raw;
    buffer = decode();
    return buffer;
  }
};

namespace json_walk {

// Each scan starts at `p` and, on success, leaves `p` just past what it read; on failure `p` is
// somewhere inside.

// The first byte at or after `p` that ends a plain run inside a string (a quote, a backslash, a
// control character or any byte of a multi-byte character), or `end`. Message texts and tool
// output make up most of a line, so their runs are passed sixteen bytes at a time.
[[gnu::always_inline]] inline const char* skip_plain(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i blank = _mm_set1_epi8(0x20);
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // A signed compare: control characters and every byte from 0x80 on are below 0x20.
    const __m128i stop =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                     _mm_cmplt_epi8(v, blank));
    if (const int mask = _mm_movemask_epi8(stop); mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  while (p < end) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
    ++p;
  }
  return p;
}

// scan_string from `p`, a byte of the string at `start` that ends its plain run.
bool scan_string_rest(const char* start, const char*& p, const char* end, JsonString& out);

// A string, `p` just after its opening quote. Inlined for the plain strings that most keys and
// values are; escapes and multi-byte characters go the long way.
[[gnu::always_inline]] inline bool scan_string(const char*& p, const char* end, JsonString& out) {
  const char* start = p;
  p = skip_plain(p, end);
  if (p < end && *p == '"') {
    out.raw = std::string_view(start, static_cast<std::size_t>(p - start));
    out.escaped = false;
    ++p;
    return true;
  }
  return scan_string_rest(start, p, end, out);
}
// A number by the JSON grammar whose value fits a double.
bool scan_number(const char*& p, const char* end);
// One whole value of any kind and depth, `p` at its first byte or at white space before it.
bool skip_value(const char*& p, const char* end);

// Transcript lines hold no white space between tokens, so a byte above the blank ends the skip
// at the first test. It runs before every token, so it is always inlined, as are the other
// steps of a token below.
[[gnu::always_inline]] inline void skip_space(const char*& p, const char* end) {
  while (p < end && static_cast<unsigned char>(*p) <= ' ' &&
         (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) {
    ++p;
  }
}

inline bool literal(const char*& p, const char* end, std::string_view word) {
  if (static_cast<std::size_t>(end - p) < word.size() || std::string_view(p, word.size()) != word) {
    return false;
  }
  p += word.size();
  return true;
}

// `c` at `p` after white space, `p` past it. Tested first without the white space.
[[gnu::always_inline]] inline bool expect(const char*& p, const char* end, char c) {
  if (p < end && *p == c) {
    ++p;
    return true;
  }
  skip_space(p, end);
  if (p >= end || *p != c) return false;
  ++p;
  return true;
}

}  // namespace json_walk
}  // namespace korvo_index::internal
