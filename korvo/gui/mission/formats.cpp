/*
 * Turns numbers, times and model names into short display text, and moves a selection through a
 * list of ids. The functions keep no state and do not call each other, so each can be changed
 * alone. The formatters pick a unit by comparing the raw value with fixed limits and only then
 * round or divide, so a value just under a limit stays in the smaller unit.
 */
#include "korvo/gui/mission/formats.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstddef>

namespace korvo::gui {

std::string format_count(std::uint64_t n) {
  if (n > 999999) return fmt::format("{:.1f}M", static_cast<double>(n) / 1000000.0);
  if (n > 999) return fmt::format("{:.1f}k", static_cast<double>(n) / 1000.0);
  return fmt::format("{}", n);
}

std::string model_short_name(std::string_view model) {
  std::string lowered(model);
  // Only the search copy is lowered; a name without a match is returned from the original,
  // capitals included.
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // Checked in this order: "gpt-4o" before "o1" matters for names that hold both.
  constexpr std::array<std::string_view, 7> kShortNames = {"opus",   "sonnet", "haiku", "gpt-5",
                                                           "gpt-4o", "o3",     "o1"};
  // The order of the list decides, not the position in the text: a name holding both "o3" and
  // "sonnet" gives "sonnet".
  for (std::string_view name : kShortNames) {
    if (lowered.find(name) != std::string::npos) return std::string(name);
  }
  return std::string(model);
}

std::string format_due_in(std::uint64_t now, std::uint64_t due) {
  // Besides giving the text, this keeps the unsigned subtraction below from wrapping round.
  if (due <= now) return "due";
  const std::uint64_t d = due - now;
  if (d < 60) return "in <1m";
  if (d < 3600) return fmt::format("in {}m", d / 60);
  if (d < 86400) return fmt::format("in {}h", d / 3600);
  return fmt::format("in {}d", d / 86400);
}

}  // namespace korvo::gui

namespace korvo::gui::mission {

std::string format_money(double amount) {
  if (amount < 1000) return fmt::format("${:.2f}", amount);
  return fmt::format("${:.1f}k", amount / 1000.0);
}

std::optional<std::string> step_selection(std::span<const std::string> ids,
                                          const std::optional<std::string>& current,
                                          std::int64_t step) {
  if (ids.empty()) return std::nullopt;
  const auto last = static_cast<std::int64_t>(ids.size()) - 1;
  auto found = current ? std::find(ids.begin(), ids.end(), *current) : ids.end();
  // The list is known not to be empty here, so front and back are valid.
  if (found == ids.end()) return step < 0 ? ids.back() : ids.front();
  const auto at = static_cast<std::int64_t>(found - ids.begin());
  // Clamped without forming at + step, which could overflow for a step near the limits.
  const std::int64_t target =
      step < 0 ? (step < -at ? 0 : at + step) : (step > last - at ? last : at + step);
  return ids[static_cast<std::size_t>(target)];
}

std::string format_date(std::uint64_t seconds) {
  const std::uint64_t days = seconds / 86400;
  const std::uint64_t rest = seconds % 86400;
  // The civil-from-days inverse over 400-year eras; only the month and day are needed.
  const std::uint64_t z = days + 719468;
  // Worked for 1700000000: days 19675, rest 80000, doe 8658, yoe 23, doy 258, mp 8, day 14, time
  // 22:13. Years are counted from March here, which puts a leap day at the end of its year.
  const std::uint64_t doe = z % 146097;
  const std::uint64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::uint64_t mp = (5 * doy + 2) / 153;
  const std::uint64_t day = doy - (153 * mp + 2) / 5 + 1;
  // An index into kMonths from 0, not a month number: mp 0 is March, index 2, and mp 10 is
  // January, index 0. In the example mp 8 gives index 10, "Nov".
  const std::uint64_t month = doy < 306 ? mp + 2 : mp - 10;
  constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return fmt::format("{} {:02} {:02}:{:02} UTC", kMonths[month], day, rest / 3600,
                     (rest % 3600) / 60);
}

}  // namespace korvo::gui::mission
