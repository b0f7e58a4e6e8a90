// korvo_client/git_paths.cpp — git's quoted path form, read and written.
#include "korvo_client/git_paths.h"

#include <array>
#include <cstddef>
#include <utility>

#include "korvo_protocol/utf8.h"

namespace korvo_client::git_paths {
namespace {

// The C escapes git writes, by the byte they stand for.
constexpr std::array<std::pair<char, char>, 9> kEscapes = {{
    {'\a', 'a'}, {'\b', 'b'}, {'\t', 't'}, {'\n', 'n'}, {'\v', 'v'},
    {'\f', 'f'}, {'\r', 'r'}, {'"', '"'}, {'\\', '\\'},
}};

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool is_octal(char c) { return c >= '0' && c <= '7'; }

}  // namespace

std::optional<std::string> unquote(std::string_view word, std::string_view* rest) {
  if (!word.starts_with('"')) {
    if (rest != nullptr) *rest = {};
    return std::string(word);
  }
  std::string path;
  for (std::size_t i = 1; i < word.size(); ++i) {
    const char c = word[i];
    if (c == '"') {
      if (rest != nullptr) *rest = word.substr(i + 1);
      return path;
    }
    if (c != '\\') {
      path.push_back(c);
      continue;
    }
    if (++i == word.size()) return std::nullopt;
    const char e = word[i];
    if (is_octal(e)) {
      if (i + 2 >= word.size() || !is_octal(word[i + 1]) || !is_octal(word[i + 2])) {
        return std::nullopt;
      }
      const int value = (e - '0') * 64 + (word[i + 1] - '0') * 8 + (word[i + 2] - '0');
      if (value > 0xFF) return std::nullopt;
      path.push_back(static_cast<char>(value));
      i += 2;
      continue;
    }
    bool known = false;
    for (const auto& [byte, letter] : kEscapes) {
      if (letter == e) {
        path.push_back(byte);
        known = true;
        break;
      }
    }
    if (!known) return std::nullopt;
  }
  return std::nullopt;
}

std::string shown(std::string_view path) {
  const auto* begin = reinterpret_cast<const unsigned char*>(path.data());
  const auto* end = begin + path.size();
  bool plain = true;
  for (const auto* p = begin; p < end && plain;) {
    const int length = korvo_protocol::utf8_sequence_at(p, end);
    plain = length > 0 && !(length == 1 && (is_control(*p) || *p == '"' || *p == '\\'));
    p += length > 0 ? length : 1;
  }
  if (plain) return std::string(path);

  std::string out = "\"";
  for (const auto* p = begin; p < end;) {
    const int length = korvo_protocol::utf8_sequence_at(p, end);
    if (length > 1) {
      out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length));
      p += length;
      continue;
    }
    const unsigned char c = *p++;
    const auto escape = [&]() -> char {
      for (const auto& [byte, letter] : kEscapes) {
        if (static_cast<unsigned char>(byte) == c) return letter;
      }
      return 0;
    }();
    if (escape != 0) {
      out += '\\';
      out += escape;
    } else if (length == 0 || is_control(c)) {
      out += '\\';
      out += static_cast<char>('0' + (c >> 6));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

}  // namespace korvo_client::git_paths
