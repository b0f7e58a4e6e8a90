// korvo_index/internal/json_walk.h — a strict JSON reader that builds no values: it checks one
// text against the JSON grammar (strings as valid UTF-8 with valid escapes, no depth limit, no
// recursion) and reports each value to a handler, which decodes only the strings it keeps.
// The usage readers run it over every assistant line of a first scan, where a document tree
// would be built and thrown away for kilobytes of message text per line.
//   struct H { void key(const JsonString&); void string(const JsonString&); … };
//   bool ok = walk_json(line, handler);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvo_index::internal {

// A string as written between its quotes; `escaped` when it holds a backslash escape.
struct JsonString {
  std::string_view raw;
  bool escaped = false;
  // The string's text (escapes resolved); only valid strings reach a handler.
  std::string decode() const;
  // The text without a copy when nothing needed resolving, else decoded into `buffer`.
  std::string_view view(std::string& buffer) const;
};

namespace json_walk_detail {

// Bytes that end the plain run inside a string: the quote, the backslash, control characters
// and every byte of a multi-byte UTF-8 sequence.
constexpr std::array<bool, 256> kStringStop = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = true;
  t['"'] = true;
  t['\\'] = true;
  for (int c = 0x80; c < 0x100; ++c) t[c] = true;
  return t;
}();

// Scans a string starting after its opening quote; on success `p` is past the closing quote.
bool scan_string(const char*& p, const char* end, JsonString& out);
// Scans a number by the JSON grammar; on success `p` is past it.
bool scan_number(const char*& p, const char* end);

inline void skip_space(const char*& p, const char* end) {
  while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
}

inline bool literal(const char*& p, const char* end, std::string_view word) {
  if (static_cast<std::size_t>(end - p) < word.size() || std::string_view(p, word.size()) != word) {
    return false;
  }
  p += word.size();
  return true;
}

}  // namespace json_walk_detail

// Whether `text` is exactly one JSON value with only white space around it. Events, in text
// order: start_object(), key(JsonString), end_object(), start_array(), end_array(),
// string(JsonString), number(std::string_view text), boolean(bool), null(). After a false
// result the handler has seen a prefix of the events and must not be trusted.
template <class Handler>
bool walk_json(std::string_view text, Handler& h) {
  using namespace json_walk_detail;
  const char* p = text.data();
  const char* end = p + text.size();
  std::vector<bool> in_object;  // one entry per open container: object (true) or array
  auto read_key = [&]() {
    skip_space(p, end);
    if (p >= end || *p != '"') return false;
    ++p;
    JsonString key;
    if (!scan_string(p, end, key)) return false;
    h.key(key);
    skip_space(p, end);
    if (p >= end || *p != ':') return false;
    ++p;
    return true;
  };
  for (;;) {
    // A value.
    skip_space(p, end);
    if (p >= end) return false;
    bool closed = false;  // whether the value just read is complete (not an opened container)
    switch (*p) {
      case '{':
        ++p;
        h.start_object();
        skip_space(p, end);
        if (p < end && *p == '}') {
          ++p;
          h.end_object();
          closed = true;
        } else {
          if (!read_key()) return false;
          in_object.push_back(true);
        }
        break;
      case '[':
        ++p;
        h.start_array();
        skip_space(p, end);
        if (p < end && *p == ']') {
          ++p;
          h.end_array();
          closed = true;
        } else {
          in_object.push_back(false);
        }
        break;
      case '"': {
        ++p;
        JsonString s;
        if (!scan_string(p, end, s)) return false;
        h.string(s);
        closed = true;
        break;
      }
      case 't':
        if (!literal(p, end, "true")) return false;
        h.boolean(true);
        closed = true;
        break;
      case 'f':
        if (!literal(p, end, "false")) return false;
        h.boolean(false);
        closed = true;
        break;
      case 'n':
        if (!literal(p, end, "null")) return false;
        h.null();
        closed = true;
        break;
      default: {
        const char* start = p;
        if (!scan_number(p, end)) return false;
        h.number(std::string_view(start, static_cast<std::size_t>(p - start)));
        closed = true;
        break;
      }
    }
    if (!closed) continue;
    // After a complete value: close containers, or move to the next member or element.
    for (;;) {
      skip_space(p, end);
      if (in_object.empty()) return p == end;
      if (p >= end) return false;
      if (*p == ',') {
        ++p;
        if (in_object.back() && !read_key()) return false;
        break;  // the next value
      }
      if (*p == (in_object.back() ? '}' : ']')) {
        ++p;
        if (in_object.back()) {
          h.end_object();
        } else {
          h.end_array();
        }
        in_object.pop_back();
        continue;
      }
      return false;
    }
  }
}

}  // namespace korvo_index::internal
