// korvo_index/internal/text.h — the text rules shared by the index's readers: texts taken from
// transcripts are cut by characters (Unicode scalar values, never bytes) and a cut text ends in
// "…"; white-space runs collapse to one blank; decimal fields of remote output are read strictly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvo_index::internal {

// `text` whole when it has at most `n` characters; else its first n − 1 characters and "…", so
// the result has exactly n characters (n = 0 gives ""). `text` is valid UTF-8.
std::string cut_chars(std::string_view text, std::size_t n);

// The words of `text` (split at runs of Unicode white space) joined with single blanks.
std::string collapse_white_space(std::string_view text);

// Decimal digits with an optional leading "+" that fit 64 bits; none otherwise.
std::optional<std::uint64_t> parse_unsigned(std::string_view text);
// Decimal digits with an optional leading "+" or "-" that fit a signed 64-bit number.
std::optional<std::int64_t> parse_signed(std::string_view text);

}  // namespace korvo_index::internal
