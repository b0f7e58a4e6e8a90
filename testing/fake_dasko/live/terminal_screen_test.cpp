// testing/fake_dasko/live/terminal_screen_test.cpp — a pane's history and reflow, fed as a
// program writes: the lines that scrolled away come back in view with the wheel and Shift+Page
// Up, and a narrower pane gives back whole lines when it grows again.
#include "testing/fake_dasko/live/terminal_screen.h"

#include <string>

#include <gtest/gtest.h>

#include "testing/fake_dasko/live/terminal.h"

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::KeyCode;
using korvo_client::KeyEventKind;
using korvo_client::KeyInput;
using korvo_client::MouseInput;
using korvo_client::MouseKind;

std::string seq(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += std::to_string(i) + "\r\n";
  return out;
}

// The text of row `r` of what the window is shown.
std::string shown_row(const Terminal& term, int r) {
  const auto f = term.snapshot();
  std::string out;
  for (int c = 0; c < f.width; ++c) {
    const std::string_view s = f.cells[static_cast<std::size_t>(r) * f.width + c].symbol;
    out += s.empty() ? std::string_view(" ") : s;
  }
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

MouseInput wheel(bool up) {
  MouseInput m;
  m.kind.kind = up ? MouseKind::Kind::WheelPositive : MouseKind::Kind::WheelNegative;
  return m;
}

TEST(LiveHistory, WheelAndShiftPageUpShowTheLinesThatScrolledAway) {
  Terminal term(10, 20);
  term.feed(seq(1, 3000));
  ASSERT_EQ(term.row_text(8), "3000");
  EXPECT_EQ(term.screen().history().size(), 2991u);

  for (int notch = 0; notch < 13; ++notch) EXPECT_TRUE(term.mouse(wheel(true)));
  EXPECT_EQ(term.view_offset(), 13u);
  EXPECT_EQ(shown_row(term, 1), "2980") << "13 lines back";
  EXPECT_EQ(shown_row(term, 0), "2979       [13/2991]") << "the view's place, top right";
  EXPECT_FALSE(term.snapshot().cursor_visible);

  term.key({KeyCode{KeyCode::Kind::PageUp, 0}, korvo_client::kModShift, KeyEventKind::Press, 0});
  EXPECT_EQ(term.take_output(), "") << "paging the history is the terminal's own";
  EXPECT_EQ(term.view_offset(), 23u);
  EXPECT_EQ(shown_row(term, 9), "2978");

  // Output while scrolled back keeps the view on the same lines.
  term.feed("3001\r\n");
  EXPECT_EQ(shown_row(term, 9), "2978");

  for (int notch = 0; notch < 5000; ++notch) term.mouse(wheel(true));
  EXPECT_EQ(term.view_offset(), term.screen().history().size()) << "stops at the oldest line";
  EXPECT_EQ(shown_row(term, 1), "2");

  // Typing brings the view back to the live screen, and the typed key reaches the program.
  term.key({KeyCode::character('x'), 0, KeyEventKind::Press, 0});
  EXPECT_EQ(term.take_output(), "x");
  EXPECT_EQ(term.view_offset(), 0u);
  EXPECT_EQ(shown_row(term, 8), "3001");
  EXPECT_TRUE(term.snapshot().cursor_visible);
}

TEST(LiveHistory, FullScreenProgramsHaveNoHistoryAndGetArrowsForTheWheel) {
  Terminal term(5, 20);
  term.feed(seq(1, 50));
  term.feed("\x1b[?1049h\x1b[?1h");  // a pager's alternate screen, application cursor keys
  EXPECT_TRUE(term.mouse(wheel(true)));
  EXPECT_EQ(term.take_output(), "\x1bOA");
  EXPECT_EQ(term.view_offset(), 0u);
  term.key({KeyCode{KeyCode::Kind::PageUp, 0}, korvo_client::kModShift, KeyEventKind::Press, 0});
  EXPECT_EQ(term.take_output(), "\x1b[5;2~") << "the program's key there";
  term.feed("\x1b[?1049l");
  EXPECT_TRUE(term.mouse(wheel(true)));
  EXPECT_EQ(term.view_offset(), 1u) << "back on the main screen, its history";

  // A program that asked for the mouse gets the wheel itself.
  term.feed("\x1b[?1000h\x1b[?1006h");
  EXPECT_TRUE(term.mouse(wheel(true)));
  EXPECT_EQ(term.take_output(), "\x1b[<64;1;1M");
}

TEST(LiveReflow, ANarrowerPaneGivesBackWholeLinesWhenItGrows) {
  Terminal term(6, 30);
  term.feed("stty: invalid argument 'x'\r\n$ echo still here\r\nstill here\r\n$ ");
  term.resize(6, 10);
  EXPECT_EQ(term.row_text(5), "$") << "the prompt stays in view";
  term.resize(6, 30);
  EXPECT_EQ(term.row_text(0), "stty: invalid argument 'x'");
  EXPECT_EQ(term.row_text(1), "$ echo still here");
  EXPECT_EQ(term.row_text(2), "still here");
  EXPECT_EQ(term.row_text(3), "$");
  EXPECT_TRUE(term.screen().history().empty());
  // The cursor came back after the prompt: what the program writes next follows it.
  term.feed("ls");
  EXPECT_EQ(term.row_text(3), "$ ls");
}

TEST(LiveReflow, AShorterPaneKeepsItsTopLinesInTheHistoryAndGetsThemBack) {
  Terminal term(8, 20);
  term.feed(seq(1, 7) + "$ ");
  term.resize(3, 20);
  EXPECT_EQ(term.row_text(0), "6");
  EXPECT_EQ(term.row_text(2), "$");
  EXPECT_EQ(term.screen().history().size(), 5u);
  term.resize(8, 20);
  EXPECT_EQ(term.row_text(0), "1");
  EXPECT_EQ(term.row_text(7), "$");
  // Narrower and shorter at once, then back.
  term.resize(4, 1);
  term.resize(8, 20);
  EXPECT_EQ(term.row_text(0), "1");
  EXPECT_EQ(term.row_text(6), "7");
  EXPECT_EQ(term.row_text(7), "$");
}

TEST(LiveReflow, ALineRejoinsAroundWideCharactersAndAWaitingWrap) {
  Terminal term(4, 6);
  // Five columns of text, then a wide character that no longer fits: it wraps one column early.
  term.feed(
      "abcde\xe4\xb8\xad"
      "f");
  EXPECT_EQ(term.row_text(0), "abcde");
  EXPECT_EQ(term.row_text(1), "中f");
  term.resize(4, 12);
  EXPECT_EQ(term.row_text(0), "abcde中f");

  // A line that fills its row exactly waits to wrap; a wider row takes the next glyph after it.
  Terminal full(4, 4);
  full.feed("abcd");
  full.resize(4, 8);
  full.feed("e");
  EXPECT_EQ(full.row_text(0), "abcde");
}

TEST(LiveReflow, TheMainScreenIsKeptWhileAFullScreenProgramRuns) {
  Terminal term(4, 24);
  term.feed("a line that is long here\r\n$ ");
  term.feed(
      "\x1b[?1049h\x1b[H"
      "drawn by the program");
  ASSERT_TRUE(term.screen().alternate());
  ASSERT_EQ(term.row_text(0), "drawn by the program");
  term.resize(4, 8);
  EXPECT_EQ(term.row_text(0), "drawn by") << "the alternate screen is cut, not reflowed";
  term.resize(4, 24);
  term.feed("\x1b[?1049l");
  EXPECT_EQ(term.row_text(0), "a line that is long here");
  EXPECT_EQ(term.row_text(1), "$");
}

TEST(LiveReflow, HardLineEndsStaySeparate) {
  // Rows that end in a line feed are separate lines even when they fill the row.
  std::deque<TermRow> history;
  std::vector<TermRow> screen(2);
  for (auto& row : screen) {
    row.cells.resize(3);
    for (auto& cell : row.cells) cell.chars[0] = 'x';
  }
  const Reflowed out = reflow(std::move(history), std::move(screen), TermPos{1, 2}, 2, 6, 100);
  ASSERT_EQ(out.screen.size(), 2u);
  EXPECT_EQ(out.screen[0].cells[3].chars[0], 0u);
  EXPECT_EQ(out.screen[1].cells[0].chars[0], U'x');
  EXPECT_EQ(out.cursor, (TermPos{1, 2}));
}

}  // namespace
}  // namespace korvo_testing::fake_dasko::live
