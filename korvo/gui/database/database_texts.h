// korvo/gui/database/database_texts.h — what the database page computes before it draws: the width
// of each grid column from the shown rows, the pager's label, the size tile's text and the line
// under the title. Pure functions of values.
//   auto widths = column_widths(page);   // one per column; the widest is flexible
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_db/browse.h"

namespace korvo::gui::database {

// A page of the browser holds this many rows; the pager and the arrow keys turn by it.
inline constexpr std::uint64_t kDbPageRows = 50;

// How wide a grid column is: the one flexible column takes what the fixed ones leave.
struct ColumnWidth {
  bool flexible = false;
  float width = 0;  // px at the interface font size 13, when fixed
  friend bool operator==(const ColumnWidth&, const ColumnWidth&) = default;
};

// One width per column of `page`. A column measures the most characters of its name and of its
// cells' lines; the largest measure is flexible (the last of equal ones), every other column
// measure × 7.5 + 20 px, kept within 64 and 240.
std::vector<ColumnWidth> column_widths(const korvo_db::browse::RowPage& page);

// The pager's text: "empty", "no rows from {offset + 1} · {total} in all", or
// "rows {offset + 1}–{offset + shown} of {total}".
std::string row_range_label(std::uint64_t offset, std::uint64_t shown, std::uint64_t total);

// "{} B" below 1 KB, "{:.1} KB" below 1 MB, else "{:.1} MB".
std::string size_text(std::uint64_t bytes);

// The line under the title: "{P} · read-only · sample rows" with `sample`, "{P} · read-only" for
// the file on disk, else that the database could not be opened. P is the path with the home
// folder as "~/".
std::string subtitle(std::string_view display_path, bool sample, bool on_disk);

}  // namespace korvo::gui::database
