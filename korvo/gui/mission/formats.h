// korvo/gui/mission/formats.h — the short texts the work pages share: compact counts, dollar
// amounts, a model's short name, the due-in text of a next run, the date of a Unix time, and the
// one selection step that the mission, automations and tasks keys all move by. Pure functions.
//   format_count(1250) == "1.2k";  mission::format_money(1234.5) == "$1.2k";
//   mission::step_selection(ids, current, +1)  // the next id, clamped at the end
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvo::gui {

// n in plain digits up to 999; above, n / 1000 with one decimal and "k"; above 999999,
// n / 1000000 with one decimal and "M". The decimal is the correctly rounded one (printf's
// "%.1f"), with no carry into the next unit: 999999 gives "1000.0k".
std::string format_count(std::uint64_t n);

// The first of "opus", "sonnet", "haiku", "gpt-5", "gpt-4o", "o3", "o1" that the model text
// contains, ASCII case ignored; else the text unchanged.
std::string model_short_name(std::string_view model);

// "due" when `due` is not after `now`; else "in <1m", "in {}m", "in {}h" or "in {}d", rounded
// down, by the largest unit that fits.
std::string format_due_in(std::uint64_t now, std::uint64_t due);

}  // namespace korvo::gui

namespace korvo::gui::mission {

// "$" and the amount with two decimals below 1000 ("$12.50"); from 1000 on the amount in
// thousands with one decimal and "k" ("$1.2k").
std::string format_money(double amount);

// The id `step` places away from `current` in `ids`, clamped to the first and last (no wrap);
// when `current` is absent or not listed, the last id for a negative step and the first for any
// other. Nothing for an empty list.
std::optional<std::string> step_selection(std::span<const std::string> ids,
                                          const std::optional<std::string>& current,
                                          std::int64_t step);

// "Nov 14 22:13 UTC": the month, day, hour and minute of a Unix time in UTC, without the year.
std::string format_date(std::uint64_t seconds);

}  // namespace korvo::gui::mission
