// Tests of where two display lists of a row differ: only letters give spans, anything else the
// whole row.
#include "korvo/gui/terminal/row_difference.h"

#include "korvo/gui/terminal/internal/frame_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvo::gui::terminal {
namespace {

using korvo_protocol::frame::FrameData;

// Each case edits a copy of one row, renders both versions and compares the spans, so run
// splitting in render_terminal_row is exercised along with changed_spans. A colour, bold or
// wide-letter edit at cell 2 breaks the first run apart, and the differing run count alone already
// rules out spans.
TEST(RowDifference, OnlyChangedLettersGiveASpanOfTheirCells) {
  using Edit = std::function<void(FrameData&)>;
  const struct {
    const char* name;
    Edit edit;
    std::optional<std::vector<RowSpan>> spans;  // in cells
  } kCases[] = {
      {"nothing", [](FrameData&) {}, std::vector<RowSpan>{}},
      {"one letter", [](FrameData& f) { f.cells[2].symbol = "Z"; }, std::vector{RowSpan{2, 3}}},
      {"two letters of a run",
       [](FrameData& f) {
         f.cells[1].symbol = "Z";
         f.cells[3].symbol = "Z";
       },
       std::vector{RowSpan{1, 4}}},
      {"letters of two runs",
       [](FrameData& f) {
         f.cells[1].symbol = "Z";
         f.cells[8].symbol = "Z";
       },
       std::vector{RowSpan{1, 2}, RowSpan{8, 9}}},
      {"the last letter", [](FrameData& f) { f.cells[11].symbol = "?"; },
       std::vector{RowSpan{11, 12}}},
      {"a letter's colour", [](FrameData& f) { f.cells[2].fg = 0x0200FF00; }, std::nullopt},
      {"a letter made bold", [](FrameData& f) { f.cells[2].mods = kModBold; }, std::nullopt},
      {"a background", [](FrameData& f) { f.cells[2].bg = 0x01000001; }, std::nullopt},
      {"a wide letter", [](FrameData& f) { f.cells[2].symbol = "漢"; }, std::nullopt},
      {"a box line", [](FrameData& f) { f.cells[2].symbol = "─"; }, std::nullopt},
  };
  // The box line at cell 5 is not ASCII, so it parts the row into two text runs, cells 0 to 4 and
  // 6 to 11. Edits at cells 1 and 8 therefore give two spans, not one from 1 to 9.
  const FrameData before = internal::frame_from_lines({"abcde│ghijkl"});
  const ThemeTokens theme = default_theme_tokens();
  RowRequest req;
  req.theme = &theme;
  req.cell_width = 8;
  req.segment_count = before.width;
  req.frame = &before;
  const RowDisplayList was = render_terminal_row(req);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FrameData after = before;
    c.edit(after);
    req.frame = &after;
    auto spans = changed_spans(was, render_terminal_row(req));
    // This must come before the dereferences below: once it holds, a span list on one side means
    // one on the other.
    ASSERT_EQ(spans.has_value(), c.spans.has_value());
    if (!spans) continue;
    // Pixels go back to cells by dividing by the request's cell width; the 8 here must follow
    // req.cell_width.
    for (RowSpan& s : *spans) s = RowSpan{s.left / 8, s.right / 8};
    EXPECT_EQ(*spans, *c.spans);
  }
}

}  // namespace
}  // namespace korvo::gui::terminal
