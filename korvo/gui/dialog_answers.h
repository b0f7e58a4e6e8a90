// korvo/gui/dialog_answers.h — what the window's one-line dialogs make of the text a person typed:
// the answer trimmed and counted in characters, the tab number of "Move to tab" and the line and
// column of "Go to line". Pure: the dialogs call these and show the error texts defined here.
//   auto to = parse_tab_destination(trim_answer(typed));
//   if (!to) show_error(kTabNumberError);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvo::gui {

// What "Move to tab" shows when parse_tab_destination() refuses the answer.
inline constexpr std::string_view kTabNumberError = "a tab number starts at 1";
// What "Go to line" shows when parse_line_column() refuses the answer.
inline constexpr std::string_view kLineNumberError = "Type a line number, such as 12 or 12:5";

// `text` without leading and trailing Unicode White_Space (blanks, tabs, line ends, no-break
// and ideographic spaces, …). An invalid byte counts as text.
std::string trim_answer(std::string_view text);

// The number of characters (Unicode scalar values) in `utf8`; each ill-formed byte counts as one.
std::size_t scalar_count(std::string_view utf8);

// Where "Move to tab" sends the pane: the tab numbered `tab`, or a new tab when none.
struct TabDestination {
  std::optional<std::uint16_t> tab;
  friend bool operator==(const TabDestination&, const TabDestination&) = default;
};

// The destination an already trimmed answer names: the empty answer is a new tab; otherwise an
// optional "+" and decimal digits with a value from 1 to 65535. nullopt for anything else (a
// sign alone, "-", other characters, 0, a value past 65535).
std::optional<TabDestination> parse_tab_destination(std::string_view trimmed);

// A 1-based line and the column on it.
struct LineColumn {
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  friend bool operator==(const LineColumn&, const LineColumn&) = default;
};

// "line" or "line:column". The text before the first ":" is the line and the text up to the
// next ":" the column; later parts are ignored. Each part is trimmed and read as an optional "+"
// and decimal digits that fit 64 bits. nullopt when the line is missing, invalid or 0; a
// missing, empty or invalid column is column 1, and column 0 stays 0.
std::optional<LineColumn> parse_line_column(std::string_view text);

}  // namespace korvo::gui
