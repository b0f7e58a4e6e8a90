// korvo_index/internal/json_walk.cpp — the string and number grammar of the strict JSON reader,
// and the check of a whole value.
#include "korvo_index/internal/json_walk.h"

#include <locale.h>
#include <stdlib.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace korvo_index::internal {
namespace json_walk {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hex digits at p (advanced past them) as a UTF-16 code unit; -1 when malformed.
int read_hex4(const char*& p, const char* end) {
  if (end - p < 4) return -1;
  int v = 0;
  for (int i = 0; i < 4; ++i) {
    int d = hex_value(p[i]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  p += 4;
  return v;
}

// One well-formed UTF-8 sequence of two to four bytes (no overlongs, surrogates or values past
// U+10FFFF), as RFC 3629 defines it; p advanced past it.
bool scan_utf8(const char*& p, const char* end) {
  auto b = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p[i]); };
  auto cont = [&](std::ptrdiff_t i) { return p + i < end && (b(i) & 0xC0) == 0x80; };
  unsigned char c = b(0);
  if (c >= 0xC2 && c <= 0xDF) {
    if (!cont(1)) return false;
    p += 2;
    return true;
  }
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(1) || !cont(2)) return false;
    if (c == 0xE0 && b(1) < 0xA0) return false;   // overlong
    if (c == 0xED && b(1) >= 0xA0) return false;  // surrogate
    p += 3;
    return true;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return false;
    if (c == 0xF0 && b(1) < 0x90) return false;   // overlong
    if (c == 0xF4 && b(1) >= 0x90) return false;  // past U+10FFFF
    p += 4;
    return true;
  }
  return false;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// One escape after its backslash (p at the letter); the code point it stands for, or -1.
long read_escape(const char*& p, const char* end) {
  if (p >= end) return -1;
  char c = *p++;
  switch (c) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case '/':
      return '/';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'u':
      break;
    default:
      return -1;
  }
  int unit = read_hex4(p, end);
  if (unit < 0) return -1;
  if (unit >= 0xDC00 && unit <= 0xDFFF) return -1;  // a low surrogate alone
  if (unit < 0xD800 || unit > 0xDBFF) return unit;
  if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return -1;  // a high surrogate alone
  p += 2;
  int low = read_hex4(p, end);
  if (low < 0xDC00 || low > 0xDFFF) return -1;
  return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
}

}  // namespace

bool scan_string_rest(const char* start, const char*& p, const char* end, JsonString& out) {
  bool escaped = false;
  for (;; p = skip_plain(p, end)) {
    if (p >= end) return false;
    auto c = static_cast<unsigned char>(*p);
    if (c == '"') break;
    if (c == '\\') {
      ++p;
      if (read_escape(p, end) < 0) return false;
      escaped = true;
    } else if (c < 0x20) {
      return false;
    } else if (!scan_utf8(p, end)) {
      return false;
    }
  }
  out.raw = std::string_view(start, static_cast<std::size_t>(p - start));
  out.escaped = escaped;
  ++p;
  return true;
}

namespace {

// Whether the number's value fits a double: full parsers refuse one that overflows to infinity
// (underflow to zero is fine). Only numbers with an exponent or hundreds of digits can overflow,
// so others are not converted at all.
bool fits_double(std::string_view text, bool has_exponent) {
  if (!has_exponent && text.size() < 300) return true;
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc::result_out_of_range) return true;
  // Out of range is overflow or underflow; the "C" locale's strtod tells them apart.
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
  std::string copy(text);
  return std::isfinite(strtod_l(copy.c_str(), nullptr, c_locale));
}

}  // namespace

bool scan_number(const char*& p, const char* end) {
  const char* start = p;
  bool has_exponent = false;
  auto digit = [&] { return p < end && *p >= '0' && *p <= '9'; };
  if (p < end && *p == '-') ++p;
  if (!digit()) return false;
  if (*p == '0') {
    ++p;
  } else {
    while (digit()) ++p;
  }
  if (p < end && *p == '.') {
    ++p;
    if (!digit()) return false;
    while (digit()) ++p;
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    has_exponent = true;
    ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    if (!digit()) return false;
    while (digit()) ++p;
  }
  return fits_double(std::string_view(start, static_cast<std::size_t>(p - start)), has_exponent);
}

namespace {

// The kinds of the open containers, one bit each (object or array). The grammar sets no depth
// limit, so levels past the first 256 spill into a vector; lines that nest less allocate nothing.
class ContainerStack {
 public:
  bool empty() const { return depth_ == 0; }
  bool top_is_object() const {
    const std::size_t i = depth_ - 1;
    return (word(i / 64) >> (i % 64)) & 1;
  }
  void push(bool is_object) {
    const std::size_t i = depth_++;
    if (i / 64 >= kNear && i % 64 == 0) far_.resize(i / 64 - kNear + 1);
    std::uint64_t& w = word(i / 64);
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    w = is_object ? (w | bit) : (w & ~bit);
  }
  void pop() { --depth_; }

 private:
  static constexpr std::size_t kNear = 4;
  std::uint64_t& word(std::size_t n) { return n < kNear ? near_[n] : far_[n - kNear]; }
  const std::uint64_t& word(std::size_t n) const { return n < kNear ? near_[n] : far_[n - kNear]; }
  std::array<std::uint64_t, kNear> near_{};
  std::vector<std::uint64_t> far_;
  std::size_t depth_ = 0;
};

// A member's key and its colon.
bool skip_key(const char*& p, const char* end) {
  JsonString key;
  return expect(p, end, '"') && scan_string(p, end, key) && expect(p, end, ':');
}

// A value that is no container, `p` at its first byte.
bool skip_scalar(const char*& p, const char* end) {
  switch (*p) {
    case '"': {
      ++p;
      JsonString s;
      return scan_string(p, end, s);
    }
    case 't':
      return literal(p, end, "true");
    case 'f':
      return literal(p, end, "false");
    case 'n':
      return literal(p, end, "null");
    default:
      return scan_number(p, end);
  }
}

// A container of any depth, `p` at its "{" or "[".
bool skip_container(const char*& p, const char* end) {
  ContainerStack open;
  for (;;) {
    // A value.
    skip_space(p, end);
    if (p >= end) return false;
    bool complete = true;  // false for a container just opened
    if (*p == '{') {
      ++p;
      skip_space(p, end);
      if (p < end && *p == '}') {
        ++p;
      } else {
        if (!skip_key(p, end)) return false;
        open.push(true);
        complete = false;
      }
    } else if (*p == '[') {
      ++p;
      skip_space(p, end);
      if (p < end && *p == ']') {
        ++p;
      } else {
        open.push(false);
        complete = false;
      }
    } else if (!skip_scalar(p, end)) {
      return false;
    }
    if (!complete) continue;
    // After a complete value: close containers, or move to the next member or element.
    for (;;) {
      if (open.empty()) return true;
      if (expect(p, end, ',')) {
        if (open.top_is_object() && !skip_key(p, end)) return false;
        break;  // the next value
      }
      if (!expect(p, end, open.top_is_object() ? '}' : ']')) return false;
      open.pop();
    }
  }
}

}  // namespace

// Most values passed over are strings and numbers, which need no stack of containers.
bool skip_value(const char*& p, const char* end) {
  skip_space(p, end);
  if (p >= end) return false;
  return *p == '{' || *p == '[' ? skip_container(p, end) : skip_scalar(p, end);
}

}  // namespace json_walk

std::string JsonString::decode() const {
  if (!escaped) return std::string(raw);
  std::string out;
  out.reserve(raw.size());
  const char* p = raw.data();
  const char* end = p + raw.size();
  while (p < end) {
    if (*p != '\\') {
      out.push_back(*p++);
      continue;
    }
    ++p;
    // The walker checked every escape, so this cannot fail here.
    long c = json_walk::read_escape(p, end);
    if (c >= 0) json_walk::append_utf8(out, static_cast<char32_t>(c));
  }
  return out;
}

}  // namespace korvo_index::internal
