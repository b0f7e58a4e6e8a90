// korvo_index/timestamp.cpp — the agents' ISO-8601 times to Unix seconds, zone offsets applied.
#include "korvo_index/timestamp.h"

#include <array>

#include "korvo_index/internal/text.h"

namespace korvo_index::scan {
namespace {

using internal::parse_signed;

// Floor division, for the calendar arithmetic on years before 1 and days before 1970.
template <class Int>
Int floor_div(Int a, Int b) {
  Int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Seconds since the epoch of a civil date and time, the zone offset subtracted (Howard Hinnant's
// days-from-civil). The general rule runs it in 128 bits, so that any fields of 64 bits give an
// exact result to check; the usual form's fields of two and four digits need only 64.
template <class Int>
Int civil_seconds(Int year, Int month, Int day, Int hour, Int minute, Int second, Int offset) {
  const Int y = month < 3 ? year - 1 : year;
  const Int era = floor_div<Int>(y, 400);
  const Int yoe = y - 400 * era;
  const Int mp = ((month + 9) % 12 + 12) % 12;
  const Int days = era * 146097 + 365 * yoe + floor_div<Int>(yoe, 4) - floor_div<Int>(yoe, 100) +
                   floor_div<Int>(153 * mp + 2, 5) + day - 1 - 719468;
  return days * 86400 + hour * 3600 + minute * 60 + second - offset;
}

// Splits at `sep` into at most `N` pieces (the last takes the rest); the count found.
template <std::size_t N>
std::size_t split_n(std::string_view text, char sep, std::array<std::string_view, N>& out) {
  std::size_t count = 0;
  while (count + 1 < N) {
    auto at = text.find(sep);
    if (at == std::string_view::npos) break;
    out[count++] = text.substr(0, at);
    text.remove_prefix(at + 1);
  }
  out[count++] = text;
  return count;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "+HH:MM", "+HHMM" or "+HH" (or with "-") as signed seconds east of UTC.
std::optional<std::int64_t> parse_offset(std::string_view zone) {
  if (zone.size() < 3) return std::nullopt;
  std::int64_t sign = zone.front() == '-' ? -1 : 1;
  zone.remove_prefix(1);
  std::string_view hours = zone.substr(0, 2);
  std::string_view minutes = zone.substr(2);
  if (!minutes.empty() && minutes.front() == ':') minutes.remove_prefix(1);
  if (!all_digits(hours) || (!minutes.empty() && (minutes.size() != 2 || !all_digits(minutes)))) {
    return std::nullopt;
  }
  std::int64_t h = (hours[0] - '0') * 10 + (hours[1] - '0');
  std::int64_t m = minutes.empty() ? 0 : (minutes[0] - '0') * 10 + (minutes[1] - '0');
  return sign * (h * 3600 + m * 60);
}

// "YYYY-MM-DDTHH:MM:SS" in digits, then "." and digits or nothing, then "Z": the form in which
// the agents write every time, read at fixed places. Any other text: none, and the general rule
// reads it. For this form both give the same seconds.
std::optional<std::int64_t> parse_usual_form(std::string_view text) {
  if (text.size() < 20 || text.back() != 'Z') return std::nullopt;
  bool ok = true;
  const auto number = [&](std::size_t at, std::size_t n) {
    std::int64_t v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      ok = ok && text[i] >= '0' && text[i] <= '9';
      v = v * 10 + (text[i] - '0');
    }
    return v;
  };
  const std::int64_t year = number(0, 4), month = number(5, 2), day = number(8, 2);
  const std::int64_t hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
  ok = ok && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' &&
       text[16] == ':';
  const std::string_view fraction = text.substr(19, text.size() - 20);
  if (!fraction.empty()) {
    ok = ok && fraction.front() == '.';
    (void)number(20, fraction.size() - 1);  // digits only
  }
  if (!ok) return std::nullopt;
  return civil_seconds<std::int64_t>(year, month, day, hour, minute, second, 0);
}

}  // namespace

std::optional<std::int64_t> parse_timestamp(std::string_view text) {
  if (auto usual = parse_usual_form(text)) return usual;

  auto t = text.find('T');
  if (t == std::string_view::npos) return std::nullopt;
  std::string_view date = text.substr(0, t);
  std::string_view time = text.substr(t + 1);

  std::array<std::string_view, 3> date_parts;
  if (split_n(date, '-', date_parts) != 3) return std::nullopt;
  auto year = parse_signed(date_parts[0]);
  auto month = parse_signed(date_parts[1]);
  auto day = parse_signed(date_parts[2]);
  if (!year || !month || !day) return std::nullopt;

  while (!time.empty() && time.back() == 'Z') time.remove_suffix(1);
  // The zone starts at a "+", or at a "-" after the seconds began (a "-" earlier is a field's
  // own sign, which the number rule allows).
  std::size_t second_colon = time.find(':');
  if (second_colon != std::string_view::npos) second_colon = time.find(':', second_colon + 1);
  std::size_t zone_at = time.find('+');
  if (second_colon != std::string_view::npos) {
    std::size_t minus = time.find('-', second_colon + 2);
    if (minus < zone_at) zone_at = minus;
  }
  std::int64_t offset = 0;
  if (zone_at != std::string_view::npos) {
    auto parsed = parse_offset(time.substr(zone_at));
    if (!parsed) return std::nullopt;
    offset = *parsed;
    time = time.substr(0, zone_at);
  }
  time = time.substr(0, time.find('.'));

  std::array<std::string_view, 4> time_parts;
  if (split_n(time, ':', time_parts) < 3) return std::nullopt;
  auto hour = parse_signed(time_parts[0]);
  auto minute = parse_signed(time_parts[1]);
  // A fourth piece (more colons) is ignored, as the agents never write one.
  std::string_view second_text = time_parts[2];
  auto second = parse_signed(second_text);
  if (!hour || !minute || !second) return std::nullopt;

  // No range checks are made, so the fields may be anything that fits 64 bits; only the result
  // is checked.
  const __int128 seconds =
      civil_seconds<__int128>(*year, *month, *day, *hour, *minute, *second, offset);
  if (seconds > INT64_MAX || seconds < INT64_MIN) return std::nullopt;
  return static_cast<std::int64_t>(seconds);
}

}  // namespace korvo_index::scan
