// testing/fake_dasko/live/terminal_reflow.cpp — a main screen and its history reflowed to a new
// size (declared in terminal_screen.h).
#include <algorithm>
#include <utility>

#include "testing/fake_dasko/live/terminal_screen.h"

namespace korvo_testing::fake_dasko::live {
namespace {

// The cells of a row up to its last one that is not blank.
std::size_t kept_length(const TermRow& row) {
  const auto end = std::find_if(row.cells.rbegin(), row.cells.rend(),
                                [](const TermCell& c) { return !c.blank(); });
  return static_cast<std::size_t>(row.cells.rend() - end);
}

// One line of text: the rows a soft wrap joined, and where the cursor is in it.
struct Line {
  std::vector<TermCell> cells;
  std::optional<std::size_t> cursor;  // an offset in cells, possibly past the last one
};

// Wraps `line` at `columns` onto the end of `out`; where its cursor went, in `cursor`. A wide
// character that does not fit at a row's end begins the next row.
void wrap_line(Line& line, int columns, std::vector<TermRow>& out, std::optional<TermPos>& cursor) {
  const auto width = static_cast<std::size_t>(columns);
  TermRow row;
  for (std::size_t i = 0; i < line.cells.size();) {
    if (line.cells[i].chars[0] == kWideTail) {  // a half without its head
      ++i;
      continue;
    }
    const std::size_t w =
        i + 1 < line.cells.size() && line.cells[i + 1].chars[0] == kWideTail ? 2 : 1;
    if (row.cells.size() + w > width && !row.cells.empty()) {
      row.wrapped = true;
      out.push_back(std::move(row));
      row = TermRow{};
    }
    if (line.cursor && *line.cursor >= i && *line.cursor < i + w) {
      cursor = TermPos{static_cast<int>(out.size()), static_cast<int>(row.cells.size())};
    }
    for (std::size_t k = 0; k < w; ++k) row.cells.push_back(std::move(line.cells[i + k]));
    i += w;
  }
  if (line.cursor && *line.cursor >= line.cells.size()) {
    // Past the text: the blank cells after it, on as many rows as they take.
    // The rows it takes belong to the cursor's line: a program writing there goes on with it.
    std::size_t col = row.cells.size() + (*line.cursor - line.cells.size());
    std::size_t extra_rows = col / width;
    col %= width;
    row.wrapped = extra_rows > 0;
    out.push_back(std::move(row));
    for (; extra_rows > 0; --extra_rows) out.push_back(TermRow{{}, extra_rows > 1});
    cursor = TermPos{static_cast<int>(out.size()) - 1, static_cast<int>(col)};
    return;
  }
  out.push_back(std::move(row));
}

}  // namespace

Reflowed reflow(std::deque<TermRow> history, std::vector<TermRow> screen,
                std::optional<TermPos> cursor, int rows, int columns, std::size_t history_limit) {
  rows = std::max(rows, 1);
  columns = std::max(columns, 1);
  const auto width = static_cast<std::size_t>(columns);
  // The screen's rows that hold anything: what has text, and the cursor's row.
  std::size_t used = 0;
  for (std::size_t r = 0; r < screen.size(); ++r) {
    if (kept_length(screen[r]) > 0) used = r + 1;
  }
  if (cursor && cursor->row >= 0) {
    used = std::min(std::max(used, static_cast<std::size_t>(cursor->row) + 1), screen.size());
  }

  std::vector<TermRow> all;
  std::optional<TermPos> moved;
  const bool same_width = !screen.empty() && screen.front().cells.size() == width;
  if (same_width) {
    // Rows already wrapped at this width only move between the screen and the history.
    all.reserve(history.size() + used);
    for (auto& row : history) all.push_back(std::move(row));
    if (cursor) {
      moved = TermPos{static_cast<int>(all.size()) + cursor->row, cursor->col};
    }
    for (std::size_t r = 0; r < used; ++r) all.push_back(std::move(screen[r]));
  } else {
    // Rows joined at their soft wraps into lines, each wrapped again. A line of one row that
    // fits moves as it is: a long history of short lines costs no copies.
    all.reserve(history.size() + used);
    Line line;
    bool open = false;
    auto take = [&](TermRow& row, std::optional<int> cursor_col) {
      const std::size_t kept = kept_length(row);
      if (!open && !row.wrapped && !cursor_col && kept <= width) {
        row.cells.resize(kept);
        all.push_back(std::move(row));
        return;
      }
      if (cursor_col) line.cursor = line.cells.size() + static_cast<std::size_t>(*cursor_col);
      line.cells.insert(line.cells.end(), std::make_move_iterator(row.cells.begin()),
                        std::make_move_iterator(row.cells.begin() +
                                                static_cast<std::ptrdiff_t>(kept)));
      open = row.wrapped;
      if (!open) {
        wrap_line(line, columns, all, moved);
        line = Line{};
      }
    };
    for (auto& row : history) take(row, std::nullopt);
    for (std::size_t r = 0; r < used; ++r) {
      const bool here = cursor && static_cast<std::size_t>(cursor->row) == r;
      take(screen[r], here ? std::optional<int>(cursor->col) : std::nullopt);
    }
    if (open) wrap_line(line, columns, all, moved);
  }

  // The last `rows` rows, moved up as far as the cursor needs.
  std::size_t top = all.size() > static_cast<std::size_t>(rows) ? all.size() - rows : 0;
  if (moved) {
    const auto at = static_cast<std::size_t>(moved->row);
    top = std::min(top, at);
    if (at >= top + static_cast<std::size_t>(rows)) top = at - rows + 1;
  }
  Reflowed out;
  const std::size_t dropped = top > history_limit ? top - history_limit : 0;
  for (std::size_t i = dropped; i < top; ++i) {
    all[i].cells.resize(kept_length(all[i]));
    out.history.push_back(std::move(all[i]));
  }
  out.screen.reserve(static_cast<std::size_t>(rows));
  for (std::size_t i = top; i < all.size() && out.screen.size() < static_cast<std::size_t>(rows);
       ++i) {
    all[i].cells.resize(width);
    out.screen.push_back(std::move(all[i]));
  }
  while (out.screen.size() < static_cast<std::size_t>(rows)) {
    out.screen.push_back(TermRow{std::vector<TermCell>(width), false});
  }
  if (moved) {
    out.cursor = TermPos{moved->row - static_cast<int>(top), std::min(moved->col, columns - 1)};
  }
  return out;
}

}  // namespace korvo_testing::fake_dasko::live
