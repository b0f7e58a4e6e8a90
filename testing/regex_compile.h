// testing/regex_compile.h — a pattern compiled to a std::regex (ECMAScript grammar), in a file of
// its own: <regex>'s pattern compiler alone costs a file seconds to compile, more than the
// matchers beside it (regex_match.cpp).
#pragma once

#include <regex>
#include <string>

namespace korvo_testing {

std::regex compile_regex(const std::string& pattern);

}  // namespace korvo_testing
