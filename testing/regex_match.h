// testing/regex_match.h — regular-expression checks for tests, compiled once in korvo_testing:
// <regex>'s templates cost every test file that instantiates them several seconds.
// Patterns use std::regex's default (ECMAScript) grammar.
//   EXPECT_TRUE(korvo_testing::regex_matches(out, "mode: [a-z_]+\n")) << out;
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvo_testing {

// Whether the pattern matches the whole text.
bool regex_matches(std::string_view text, const std::string& pattern);

// Whether the pattern matches somewhere in the text.
bool regex_finds(std::string_view text, const std::string& pattern);

// The first match's first group, or the whole match when the pattern has no group; none when
// nothing matches.
std::optional<std::string> regex_first_match(std::string_view text, const std::string& pattern);

// The text as a pattern that matches exactly it.
std::string regex_escape(std::string_view literal);

}  // namespace korvo_testing
