// korvo/ctl/command_line.h — the words of `korvo ctl` turned into the one request it sends. Pure:
// nothing here connects, so a refused command line never reaches the window.
//   auto request = korvo::ctl::parse_words({"browser", "eval", "--body", "1", "+", "1"});
//   // cmd::BrowserPage{.op = op::Eval{.code = "1 + 1", .body = true}}
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "korvo/ctl/request.h"

namespace korvo::ctl {

// The usage text: shown after every usage error and inside the program's help. No line feed
// after its last line.
extern const std::string_view kUsage;

// `word` as a quoted string with escapes, the way messages show an offending word:
// "a\"b" for a"b, "\n" for a line feed, "\u{1b}" for other control characters.
std::string quote_word(std::string_view word);

// Number readers of the grammar: an optional leading "+", then decimal digits only.
// A tab number is 1 to 65535; error "a tab is a number from 1, not {word}".
std::expected<std::uint16_t, std::string> parse_tab(std::string_view word);
// A port is 1 to 65535; error "a port is a number from 1 to 65535, not {word}".
std::expected<std::uint16_t, std::string> parse_port(std::string_view word);

// The request the words after `ctl` ask for; the error is the whole message (usage errors end
// with a blank line and the usage text).
std::expected<Request, std::string> parse_words(std::span<const std::string> words);

}  // namespace korvo::ctl
