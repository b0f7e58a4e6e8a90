// testing/regex_match.cpp — the one place the tests run <regex>'s matchers; the patterns are compiled
// in regex_compile.cpp.
#include "testing/regex_match.h"

#include <regex>

#include "testing/regex_compile.h"

namespace korvo_testing {

bool regex_matches(std::string_view text, const std::string& pattern) {
  return std::regex_match(text.begin(), text.end(), compile_regex(pattern));
}

bool regex_finds(std::string_view text, const std::string& pattern) {
  return std::regex_search(text.begin(), text.end(), compile_regex(pattern));
}

std::optional<std::string> regex_first_match(std::string_view text, const std::string& pattern) {
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_search(text.begin(), text.end(), m, compile_regex(pattern))) return std::nullopt;
  return m.size() > 1 ? m[1].str() : m[0].str();
}

std::string regex_escape(std::string_view literal) {
  static constexpr std::string_view kSpecial = R"(\^$.|?*+()[]{})";
  std::string out;
  out.reserve(literal.size());
  for (const char c : literal) {
    if (kSpecial.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace korvo_testing
