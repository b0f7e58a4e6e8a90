// korvo/ctl/internal/grammar.h — what the two halves of the `korvo ctl` grammar share: the
// top-level words (command_line.cpp) and the browser commands (browser_command_line.cpp).
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "korvo/ctl/request.h"

namespace korvo::ctl::internal {

using Words = std::span<const std::string>;

// The message, a blank line and the usage text.
std::unexpected<std::string> usage_error(std::string_view message);

// The words with a space between each two.
std::string join(Words words);

// An optional "+" and then one or more decimal digits, at most `max`.
std::optional<std::uint64_t> unsigned_number(std::string_view word, std::uint64_t max);

// The request the words after `browser` ask for; there is at least one word.
std::expected<Request, std::string> parse_browser_words(Words words);

}  // namespace korvo::ctl::internal
