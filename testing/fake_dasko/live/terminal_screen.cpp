// testing/fake_dasko/live/terminal_screen.cpp — a pane's cells: writing, erasing, scrolling into
// the history, the alternate screen and the scrolled-back view. The reflow is in
// terminal_reflow.cpp.
#include "testing/fake_dasko/live/terminal_screen.h"

#include <algorithm>
#include <cstdlib>

namespace korvo_testing::fake_dasko::live {
namespace {

TermCell erased(const Pen& pen) {
  TermCell cell;
  cell.bg = pen.bg;
  return cell;
}

// Clears both halves of a wide character that `col` is part of, so that no half is left alone.
void split_wide_at(TermRow& row, int col) {
  const auto width = static_cast<int>(row.cells.size());
  if (col < 0 || col >= width) return;
  if (row.cells[col].chars[0] == kWideTail) {
    row.cells[col].chars = {};
    if (col > 0) row.cells[col - 1].chars = {};
  } else if (col + 1 < width && row.cells[col + 1].chars[0] == kWideTail) {
    row.cells[col + 1].chars = {};
  }
}

}  // namespace

TerminalScreen::TerminalScreen(int rows, int columns)
    : rows_(std::max(rows, 1)), columns_(std::max(columns, 1)) {
  main_.assign(static_cast<std::size_t>(rows_), blank_row(Pen{}));
  alt_ = main_;
}

TermRow TerminalScreen::blank_row(const Pen& pen) const {
  return TermRow{std::vector<TermCell>(static_cast<std::size_t>(columns_), erased(pen)), false};
}

void TerminalScreen::put(TermPos pos, const std::uint32_t* chars, int width, const Pen& pen) {
  if (pos.row < 0 || pos.row >= rows_ || pos.col < 0 || pos.col >= columns_) return;
  auto& screen = active();
  // A glyph at the start of the next row right after one that reached the edge: the program
  // wrote on past the edge (a wide glyph that no longer fitted wraps one column early).
  if (glyph_end_ && pos.col == 0 && pos.row == glyph_end_->row + 1 &&
      (glyph_end_->col >= columns_ || (width == 2 && glyph_end_->col == columns_ - 1))) {
    if (glyph_end_->row >= 0) {
      screen[static_cast<std::size_t>(glyph_end_->row)].wrapped = true;
    } else if (!alternate_ && !history_.empty()) {
      history_.back().wrapped = true;
    }
  }
  TermRow& row = screen[static_cast<std::size_t>(pos.row)];
  split_wide_at(row, pos.col);
  if (width == 2) split_wide_at(row, pos.col + 1);
  TermCell& cell = row.cells[static_cast<std::size_t>(pos.col)];
  cell.chars = {};
  for (std::size_t i = 0; i < kMaxCellChars && chars[i] != 0; ++i) cell.chars[i] = chars[i];
  cell.fg = pen.fg;
  cell.bg = pen.bg;
  cell.mods = pen.mods;
  if (width == 2 && pos.col + 1 < columns_) {
    TermCell& tail = row.cells[static_cast<std::size_t>(pos.col) + 1];
    tail = cell;
    tail.chars = {};
    tail.chars[0] = kWideTail;
  }
  // Whether a line written up to the edge goes on is up to what the program writes next.
  if (pos.col + width >= columns_) row.wrapped = false;
  glyph_end_ = TermPos{pos.row, pos.col + width};
}

void TerminalScreen::cursor_moved(TermPos pos) {
  if (glyph_end_ &&
      !(pos.row == glyph_end_->row && pos.col == std::min(glyph_end_->col, columns_ - 1))) {
    glyph_end_.reset();
  }
}

void TerminalScreen::erase(TermRect rect, const Pen& pen) {
  auto& screen = active();
  const int end_row = std::min(rect.end_row, rows_);
  const int end_col = std::min(rect.end_col, columns_);
  const int start_col = std::max(rect.start_col, 0);
  if (start_col >= end_col) return;
  for (int r = std::max(rect.start_row, 0); r < end_row; ++r) {
    TermRow& row = screen[static_cast<std::size_t>(r)];
    split_wide_at(row, start_col);
    split_wide_at(row, end_col - 1);
    std::fill(row.cells.begin() + start_col, row.cells.begin() + end_col, erased(pen));
    if (end_col == columns_) row.wrapped = false;
  }
}

void TerminalScreen::push_history(TermRow& row) {
  const auto end = std::find_if(row.cells.rbegin(), row.cells.rend(),
                                [](const TermCell& c) { return !c.blank(); });
  const auto kept = static_cast<std::size_t>(row.cells.rend() - end);
  TermRow line;
  // A full history recycles its oldest line's storage: no allocation per line while a program
  // pours out output.
  if (history_.size() >= kHistoryLines) {
    line = std::move(history_.front());
    history_.pop_front();
  }
  line.cells.assign(row.cells.begin(), row.cells.begin() + static_cast<std::ptrdiff_t>(kept));
  line.wrapped = row.wrapped;
  history_.push_back(std::move(line));
  // A view scrolled back stays on the lines it shows.
  if (view_ > 0) view_ = std::min(view_ + 1, history_.size());
}

void TerminalScreen::scroll(TermRect rect, int downward, int rightward, const Pen& pen) {
  auto& screen = active();
  rect.start_row = std::max(rect.start_row, 0);
  rect.end_row = std::min(rect.end_row, rows_);
  rect.start_col = std::max(rect.start_col, 0);
  rect.end_col = std::min(rect.end_col, columns_);
  const int height = rect.end_row - rect.start_row;
  const int width = rect.end_col - rect.start_col;
  if (height <= 0 || width <= 0) return;
  const auto first = screen.begin() + rect.start_row;
  const auto last = screen.begin() + rect.end_row;
  if (downward != 0 && width == columns_) {
    // Whole rows: they move, the rows uncovered are the ones that fell off, cleared.
    const int d = std::min(std::abs(downward), height);
    if (downward > 0) {
      if (!alternate_ && rect.start_row == 0) {
        for (int i = 0; i < d; ++i) push_history(screen[static_cast<std::size_t>(i)]);
      }
      std::rotate(first, first + d, last);
      for (auto it = last - d; it != last; ++it) {
        std::fill(it->cells.begin(), it->cells.end(), erased(pen));
        it->wrapped = false;
      }
    } else {
      std::rotate(first, last - d, last);
      for (auto it = first; it != first + d; ++it) {
        std::fill(it->cells.begin(), it->cells.end(), erased(pen));
        it->wrapped = false;
      }
    }
    if (glyph_end_ && glyph_end_->row >= rect.start_row && glyph_end_->row < rect.end_row) {
      const int moved = glyph_end_->row - (downward > 0 ? d : -d);
      const bool into_history = !alternate_ && rect.start_row == 0 && moved == -1;
      if (moved >= rect.start_row && moved < rect.end_row) {
        glyph_end_->row = moved;
      } else if (into_history) {
        glyph_end_->row = -1;
      } else {
        glyph_end_.reset();
      }
    }
    return;
  }
  glyph_end_.reset();
  if (downward != 0) {
    // Part of each row: the cells move between rows, the wraps stay with their rows.
    const int d = std::min(std::abs(downward), height);
    auto copy_row = [&](int to, int from) {
      auto& a = screen[static_cast<std::size_t>(to)].cells;
      const auto& b = screen[static_cast<std::size_t>(from)].cells;
      std::copy(b.begin() + rect.start_col, b.begin() + rect.end_col, a.begin() + rect.start_col);
    };
    if (downward > 0) {
      for (int r = rect.start_row; r < rect.end_row - d; ++r) copy_row(r, r + d);
      erase({rect.end_row - d, rect.end_row, rect.start_col, rect.end_col}, pen);
    } else {
      for (int r = rect.end_row - 1; r >= rect.start_row + d; --r) copy_row(r, r - d);
      erase({rect.start_row, rect.start_row + d, rect.start_col, rect.end_col}, pen);
    }
    return;
  }
  if (rightward == 0) return;
  const int d = std::min(std::abs(rightward), width);
  for (auto it = first; it != last; ++it) {
    auto begin = it->cells.begin() + rect.start_col;
    auto end = it->cells.begin() + rect.end_col;
    if (rightward > 0) {
      std::rotate(begin, begin + d, end);
      std::fill(end - d, end, erased(pen));
    } else {
      std::rotate(begin, end - d, end);
      std::fill(begin, begin + d, erased(pen));
    }
  }
}

void TerminalScreen::set_alternate(bool on) {
  if (on == alternate_) return;
  alternate_ = on;
  view_ = 0;
  glyph_end_.reset();
  if (on) {
    for (auto& row : alt_) {
      std::fill(row.cells.begin(), row.cells.end(), TermCell{});
      row.wrapped = false;
    }
  }
}

bool TerminalScreen::scroll_view(long lines) {
  if (alternate_) return false;
  const long top = static_cast<long>(history_.size());
  const long wanted = std::clamp(static_cast<long>(view_) + lines, 0L, top);
  if (static_cast<std::size_t>(wanted) == view_) return false;
  view_ = static_cast<std::size_t>(wanted);
  return true;
}

const TermRow& TerminalScreen::view_row(int r) const {
  if (view_ == 0 || alternate_) return row(r);
  const std::size_t at = history_.size() - view_ + static_cast<std::size_t>(r);
  return at < history_.size() ? history_[at] : main_[at - history_.size()];
}

TermPos TerminalScreen::resize(int rows, int columns, std::optional<TermPos> cursor) {
  rows = std::max(rows, 1);
  columns = std::max(columns, 1);
  Reflowed flowed = reflow(std::move(history_), std::move(main_),
                           alternate_ ? std::nullopt : cursor, rows, columns, kHistoryLines);
  history_ = std::move(flowed.history);
  main_ = std::move(flowed.screen);
  // The alternate screen's program draws it again at the new size: cut or padded.
  alt_.resize(static_cast<std::size_t>(rows));
  for (auto& row : alt_) {
    row.cells.resize(static_cast<std::size_t>(columns));
    row.wrapped = false;
  }
  rows_ = rows;
  columns_ = columns;
  view_ = 0;
  glyph_end_.reset();
  if (!alternate_ && flowed.cursor) return *flowed.cursor;
  const TermPos at = cursor.value_or(TermPos{});
  return TermPos{std::clamp(at.row, 0, rows - 1), std::clamp(at.col, 0, columns - 1)};
}

}  // namespace korvo_testing::fake_dasko::live
