// testing/regex_compile.h — a pattern compiled to a std::regex (ECMAScript grammar), in a file of
// its own: <regex>'s pattern compiler alone costs its file about four seconds, so it is not
// compiled again beside the matchers (regex_match.cpp).
#pragma once

#include <regex>
#include <string>

namespace korvo_testing {

std::regex compile_regex(const std::string& pattern);

}  // namespace korvo_testing
