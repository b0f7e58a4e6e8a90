// korvo_client/github/timestamps.cpp — the GitHub timestamp reader.
#include "korvo_client/github/timestamps.h"

#include <array>
#include <charconv>

#include "korvo_client/unicode.h"

namespace korvo_client::github {
namespace {

// The first three pieces of `text` split at `separator`, each a signed decimal integer.
std::optional<std::array<std::int64_t, 3>> three_numbers(std::string_view text, char separator) {
  std::array<std::int64_t, 3> numbers{};
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) {
      const auto at = text.find(separator);
      if (at == std::string_view::npos) return std::nullopt;
      text.remove_prefix(at + 1);
    }
    const std::string_view piece = text.substr(0, text.find(separator));
    const char* first = piece.data();
    const char* last = piece.data() + piece.size();
    if (piece.starts_with('+')) ++first;  // a sign is allowed, as for any signed decimal
    const auto [end, error] = std::from_chars(first, last, numbers[i]);
    if (piece.empty() || error != std::errc() || end != last) return std::nullopt;
  }
  return numbers;
}

// Days from 1970-01-01 to the proleptic Gregorian date, eras of 400 years counted from March.
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

std::optional<std::uint64_t> unix_seconds(std::string_view text) {
  std::string_view t = unicode::trim_white_space(text);
  if (!t.ends_with('Z')) return std::nullopt;
  t.remove_suffix(1);
  const auto split = t.find('T');
  if (split == std::string_view::npos) return std::nullopt;
  const auto date = three_numbers(t.substr(0, split), '-');
  const auto time = three_numbers(t.substr(split + 1), ':');
  if (!date || !time) return std::nullopt;
  const auto [year, month, day] = *date;
  const auto [hour, minute, second] = *time;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 60) {
    return std::nullopt;
  }
  // A year this far out would overflow the day count; no timestamp of GitHub's holds one.
  if (year < -1'000'000'000 || year > 1'000'000'000) return std::nullopt;
  const std::int64_t seconds =
      days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  if (seconds < 0) return std::nullopt;
  return static_cast<std::uint64_t>(seconds);
}

}  // namespace korvo_client::github
