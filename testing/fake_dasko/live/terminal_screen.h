// testing/fake_dasko/live/terminal_screen.h — the cells of one pane's terminal as a terminal
// keeps them: the main screen with the lines that scrolled off its top (the history), the
// alternate screen full-screen programs draw on, which row ends in a soft wrap, and the view a
// person scrolled back to. A resize reflows the main screen and its history, as a terminal does:
// a line cut by a narrow pane comes back whole when the pane grows. libvterm's state drives it
// (terminal.cpp); nothing here knows libvterm, so tests build screens by hand.
//   TerminalScreen screen(24, 80);
//   screen.put({0, 0}, U"a", 1, pen);
//   screen.scroll({0, 24, 0, 80}, 1, 0, pen);   // the top row goes into the history
//   TermPos cursor = screen.resize(24, 40, {23, 0});
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace korvo_testing::fake_dasko::live {

inline constexpr std::size_t kMaxCellChars = 6;
// The right half of a wide character, in the cell after it.
inline constexpr char32_t kWideTail = 0xffffffff;
// Lines a pane's history keeps; the oldest go first.
inline constexpr std::size_t kHistoryLines = 10000;

// What new cells are drawn with: colours in the frame's coding, attributes in the daemon's bits.
struct Pen {
  std::uint32_t fg = 0;
  std::uint32_t bg = 0;
  std::uint16_t mods = 0;
};

struct TermCell {
  std::array<char32_t, kMaxCellChars> chars{};  // chars[0] 0: nothing written here
  std::uint32_t fg = 0;
  std::uint32_t bg = 0;
  std::uint16_t mods = 0;
  // Nothing written and no colour: the cells a line's end is trimmed of.
  bool blank() const { return chars[0] == 0 && fg == 0 && bg == 0 && mods == 0; }
  friend bool operator==(const TermCell&, const TermCell&) = default;
};

struct TermRow {
  std::vector<TermCell> cells;
  bool wrapped = false;  // the line goes on in the next row: the program wrote past the edge
};

struct TermPos {
  int row = 0;
  int col = 0;
  friend bool operator==(const TermPos&, const TermPos&) = default;
};

// Rows [start_row, end_row) and columns [start_col, end_col).
struct TermRect {
  int start_row = 0;
  int end_row = 0;
  int start_col = 0;
  int end_col = 0;
};

class TerminalScreen {
 public:
  TerminalScreen(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // ---- what the program does
  // A glyph at `pos` (`chars` ends at a 0 or after kMaxCellChars), `width` 1 or 2.
  void put(TermPos pos, const std::uint32_t* chars, int width, const Pen& pen);
  // The cursor went to `pos` by a move of its own (not by writing): a line written on after it
  // starts afresh.
  void cursor_moved(TermPos pos);
  // The last glyph reached the edge of the cursor's row and nothing moved the cursor since: the
  // next one goes on the next row.
  bool wrap_pending(TermPos cursor) const {
    return glyph_end_ && glyph_end_->row == cursor.row && glyph_end_->col >= columns_;
  }
  void erase(TermRect rect, const Pen& pen);
  // Moves the rectangle's cells up (`downward` > 0) or left (`rightward` > 0), or the other way,
  // clearing what is uncovered. Rows scrolled off the top of the main screen, full width, go
  // into the history.
  void scroll(TermRect rect, int downward, int rightward, const Pen& pen);
  // The alternate screen, for full-screen programs: it has no history and is cleared on entry.
  void set_alternate(bool on);
  bool alternate() const { return alternate_; }

  // New size. The main screen and its history are reflowed: soft-wrapped lines are joined and
  // wrapped again at the new width; the cursor's line and what is above it stay in view, the
  // rest goes into the history. `cursor` is the cursor on the screen in use (none when unknown);
  // the result is where that spot is now. The alternate screen is cut or padded.
  TermPos resize(int rows, int columns, std::optional<TermPos> cursor);

  // ---- what the window shows
  // Rows of the main screen's history, oldest first. A row of it may be shorter than the screen.
  const std::deque<TermRow>& history() const { return history_; }
  const TermRow& row(int r) const { return active()[static_cast<std::size_t>(r)]; }
  // How many lines the view is scrolled back (0: the live screen), at most the history's size.
  std::size_t view_offset() const { return view_; }
  // Scrolls the view back (`lines` > 0) or forward, kept inside the history; false when it did
  // not move. The alternate screen has no history to scroll.
  bool scroll_view(long lines);
  // Row `r` of the view: a history row while scrolled back, else the screen's.
  const TermRow& view_row(int r) const;

 private:
  std::vector<TermRow>& active() { return alternate_ ? alt_ : main_; }
  const std::vector<TermRow>& active() const { return alternate_ ? alt_ : main_; }
  TermRow blank_row(const Pen& pen) const;
  void push_history(TermRow& row);

  int rows_;
  int columns_;
  std::vector<TermRow> main_;
  std::vector<TermRow> alt_;
  bool alternate_ = false;
  std::deque<TermRow> history_;
  std::size_t view_ = 0;
  // Where the last glyph ended (its row, the column after it): a glyph at the start of the next
  // row with no cursor move between continues that line. Row -1: the line went into the history.
  std::optional<TermPos> glyph_end_;
};

// The reflow of a main screen: `history` (oldest first) and `screen` rows joined into lines at
// their soft wraps and wrapped again to `columns`; the last `rows` rows that keep `cursor` in
// view become the screen (padded to `columns`), the rows above them the history, at most
// `history_limit` of them. `cursor` comes back moved to where its cell went.
struct Reflowed {
  std::deque<TermRow> history;
  std::vector<TermRow> screen;
  std::optional<TermPos> cursor;
};
Reflowed reflow(std::deque<TermRow> history, std::vector<TermRow> screen,
                std::optional<TermPos> cursor, int rows, int columns, std::size_t history_limit);

}  // namespace korvo_testing::fake_dasko::live
