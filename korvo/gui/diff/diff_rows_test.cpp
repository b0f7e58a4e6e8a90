// The diff body's rows in a test window: sizes at three font sizes, the tints at pixels, the span
// styles, and rows without line numbers (clicks and the add-note button: diff_rows_input_test.cpp).
#include "korvo/gui/diff/diff_rows.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>

#include "korvo/gui/diff/view_test_support.h"
#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo_ui/internal/frame.h"

namespace korvo::gui::diff {
namespace {

using namespace testing;
using diff_model::RowLine;
using korvo_ui::Element;

// Finds the first frame node whose element has `id`, then follows sibling links `nth` times from
// its first child, so 0 is the first child. This reaches parts that are not looked up by an id,
// such as a row's mark cell. Gives nullopt when no node has the id or the element has too few
// children.
std::optional<QRectF> child_bounds(const korvo_ui::Window& w, std::string_view id, int nth) {
  for (const auto& n : w.frame().nodes) {
    if (n.element == nullptr || n.element->element_id() != id) continue;
    int c = n.first_child;
    for (int i = 0; i < nth && c != korvo_ui::internal::kNone; ++i) {
      c = w.frame().nodes[c].next_sibling;
    }
    if (c == korvo_ui::internal::kNone) return std::nullopt;
    return w.frame().nodes[c].bounds;
  }
  return std::nullopt;
}

// Widths grow with the interface size by a fixed amount: at 13 the gutter is 13 + 27 = 40 wide and
// the mark cell 14. The code font is one smaller than the interface but not below 8, so 9, 13 and
// 20 give 8, 12 and 19.
TEST(DiffRows, SizesFollowTheInterfaceFontSize) {
  for (float s : {9.0f, 13.0f, 20.0f}) {
    SCOPED_TRACE(s);
    ViewWindow w(changed_lines());
    w.ui_size = s;
    w.state.cursor = 1;
    const RowLine empty{"", {}, 1, 1, diff_model::RowKind::Context};
    const RowLine deletion{"gone", {}, 4, std::nullopt, diff_model::RowKind::Deletion};
    w.body = [&](const DiffViewInputs& in) {
      return korvo_ui::div()
          .flex()
          .flex_col()
          .child(render_gutter(in.look, 12).id("gutter-number"))
          .child(render_gutter(in.look, std::nullopt).id("gutter-empty"))
          .child(render_row(in.look, empty).id("row-empty"))
          .child(render_row(in.look, deletion).id("row-deletion"))
          .child(render_display_row(in, 4));
    };
    w.t.draw();
    EXPECT_FLOAT_EQ(w.t.bounds("gutter-number")->width(), s + 27);
    EXPECT_FLOAT_EQ(w.t.bounds("gutter-empty")->width(), s + 27) << "empty keeps its width";
    EXPECT_FLOAT_EQ(child_bounds(w.t.window(), "row-deletion", 0)->width(), s + 1) << "mark cell";
    // Row 4's button has the id 2 × 4 = 8; it must be as wide as the mark cell.
    EXPECT_FLOAT_EQ(w.t.bounds("korvo-diff-add-8")->width(), s + 1);
    EXPECT_FLOAT_EQ(w.t.bounds("korvo-diff-add-8")->left() - w.t.bounds("korvo-diff-row-4")->left(),
                    2);
    const auto* font = &w.t.window().painted_style_of("row-deletion")->text;
    ASSERT_TRUE(font->font_size);
    EXPECT_FLOAT_EQ(font->font_size->value, std::max(s - 1, 8.0f));
    EXPECT_FLOAT_EQ(w.t.bounds("row-empty")->height(), w.t.bounds("row-deletion")->height())
        << "an empty line keeps a line's height";
    // The deletion's mark is the minus sign U+2212, not the ASCII hyphen.
    EXPECT_NE(style::internal::text_node(w.t.window(), "\u2212"), nullptr);
  }
}

TEST(DiffRows, TheCodeFontIsTheTerminalFamilyOrTheSystemsFixedOne) {
  EXPECT_EQ(code_font("DejaVu Sans Mono", 9), (CodeFont{"DejaVu Sans Mono", 8}));
  EXPECT_EQ(code_font("DejaVu Sans Mono", 13).size, 12);
  // QFontInfo gives the family the system resolves to, while a QFont may carry just the requested
  // name.
  const std::string fixed =
      QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family().toStdString();
  EXPECT_EQ(code_font("No Such Family Anywhere", 13).family, fixed);
}

TEST(DiffRows, TintsOfChangesCursorAndRangeInTheUnifiedLayout) {
  ViewWindow w(changed_lines());
  const QColor black(0, 0, 0);
  const style::Theme& th = w.theme;
  w.state.cursor = 2;
  w.t.draw();
  EXPECT_TRUE(near(w.pixel(w.right_end("korvo-diff-row-5")), over(black, th.ok.with_alpha(0.14f))));
  EXPECT_TRUE(near(w.pixel(w.right_end("korvo-diff-row-4")), over(black, th.alert.with_alpha(0.14f))));
  EXPECT_TRUE(near(w.pixel(w.right_end("korvo-diff-row-2")), over(black, th.panel_fg.with_alpha(0.08f))));
  EXPECT_TRUE(near(w.pixel(w.right_end("korvo-diff-row-3")), black));

  // A range from row 10 up to row 6: both ends tinted, the cursor line no more than the others.
  w.state.range_active = true;
  // With the anchor at 10 and the cursor at 6 the range runs upward, so the tint must go from the
  // smaller row to the larger, both included. Rows 3 and 11 lie just outside the checked area and
  // stay black.
  w.state.range_anchor = 10;
  w.state.cursor = 6;
  w.t.draw();
  const QColor ranged = over(black, th.selection_bg.with_alpha(0.6f));
  for (int row : {6, 8, 10}) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(near(w.pixel(w.right_end(fmt::format("korvo-diff-row-{}", row))), ranged));
  }
  EXPECT_TRUE(near(w.pixel(w.right_end("korvo-diff-row-11")), black));
  EXPECT_TRUE(near(w.pixel(w.right_end("korvo-diff-row-3")), black));
}

// Half ids are twice the entry, plus 1 for the right side: entry 2 has halves 4 and 5, entry 3 has
// 6 and 7. The cursor's tint follows `active_side`, so it lies on one half and leaves the other
// plain.
TEST(DiffRows, TintsOfPairsInTheSplitLayout) {
  ViewWindow w(changed_lines());
  w.split = true;
  const QColor black(0, 0, 0);
  const style::Theme& th = w.theme;
  // Split entries: 0 the header, 1 and 3 context, 2 the addition alone on the right.
  w.state = state_with({listed(Layer::Worktree, "a.txt")}, {hunk(1, 1, {" 1", "+2", " 3"})});
  w.state.cursor = 3;
  w.state.active_side = NoteSide::New;
  w.t.draw();
  // Entry 2 pairs nothing on the left with the addition on the right.
  EXPECT_TRUE(near(w.pixel(w.right_end("korvo-diff-half-4")), over(black, th.panel_dim.with_alpha(0.6f))));
  const QColor cursor = over(black, th.panel_fg.with_alpha(0.08f));
  EXPECT_TRUE(near(w.pixel(w.right_end("korvo-diff-half-7")), cursor)) << "entry 3, new side";
  EXPECT_TRUE(near(w.pixel(w.right_end("korvo-diff-half-6")), black)) << "the other side";

  // During a range the cursor's half keeps its tint over the range's.
  w.state.range_active = true;
  // Anchor 1 and cursor 3 put entry 3 in the range. Its old half shows the range's tint alone; on
  // the new half the cursor's 0.08 is blended over the range's colour, where the unified layout
  // shows the range's tint alone.
  w.state.range_anchor = 1;
  w.t.draw();
  const QColor ranged = over(black, th.selection_bg.with_alpha(0.6f));
  EXPECT_TRUE(near(w.pixel(w.right_end("korvo-diff-half-6")), ranged));
  EXPECT_TRUE(near(w.pixel(w.right_end("korvo-diff-half-7")),
                   over(ranged, th.panel_fg.with_alpha(0.08f))));
}

// A position in the table is a span kind, so its order must match the styles `render_row` picks.
// An empty weight or italic means the run leaves that property unset, which is not the same as
// setting 400 or false.
TEST(DiffRows, SpansTakeTheirKindsStyle) {
  const style::Theme theme = pure_theme();
  const RowLook look{theme, 13, "DejaVu Sans Mono"};
  const auto palette = [&](int n) { return style::to_hsla(theme.terminal[n]); };
  const struct {
    korvo_ui::Hsla color;
    std::optional<int> weight;
    std::optional<bool> italic;
  } kKinds[] = {
      {palette(5), {}, {}},
      {palette(2), {}, {}},
      {palette(3), {}, {}},
      {style::to_hsla(theme.muted), {}, true},
      {palette(4), {}, {}},
      {palette(6), {}, {}},
      {palette(4), 700, {}},
      {style::to_hsla(theme.fg), 700, {}},
      {style::to_hsla(theme.fg), {}, true},
      {palette(6), {}, {}},
      {palette(3), {}, {}},
      {palette(3), {}, {}},
  };
  RowLine line{"", {}, std::nullopt, std::nullopt, diff_model::RowKind::Context};
  for (std::uint8_t kind = 0; kind < 12; ++kind) {
    // The span is pushed before its letter is added, so `text.size()` is still the start: kind 0
    // covers [0, 1), the "a", and kind 11 covers [11, 12), the "l".
    line.spans.push_back({line.text.size(), line.text.size() + 1, kind});
    line.text += static_cast<char>('a' + kind);
  }
  line.text += " tail";
  Element row = render_row(look, line);
  // The row's second child, after the mark cell, holds the code text, and its first child carries
  // the runs. A change to that nesting in `render_row` breaks this path.
  const auto& runs =
      std::get<korvo_ui::TextContent>(row.child_elements()[1].child_elements()[0].content()).runs;
  // Twelve spans that touch, and the uncovered tail, make 12 + 1 runs.
  ASSERT_EQ(runs.size(), 13u);
  for (std::size_t k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(runs[k].text, std::string(1, static_cast<char>('a' + k)));
    EXPECT_EQ(runs[k].style.color, kKinds[k].color);
    EXPECT_EQ(runs[k].style.font_weight, kKinds[k].weight);
    EXPECT_EQ(runs[k].style.italic, kKinds[k].italic);
  }
  EXPECT_EQ(runs[12].text, " tail");
  EXPECT_EQ(runs[12].style, korvo_ui::TextStyle{}) << "outside the spans: the row's own";
}

// The first span ends at 99 in a text of 3 bytes; the second starts before the first and overlaps
// it. However the runs are split, joined they must give "abc" once, with nothing dropped or
// repeated.
TEST(DiffRows, SpansPastTheTextAreCutToIt) {
  const style::Theme theme = pure_theme();
  const RowLook look{theme, 13, "DejaVu Sans Mono"};
  const RowLine line{"abc", {{1, 99, 0}, {0, 2, 1}}, std::nullopt, std::nullopt,
                     diff_model::RowKind::Addition};
  Element row = render_row(look, line);
  const auto& runs =
      std::get<korvo_ui::TextContent>(row.child_elements()[1].child_elements()[0].content()).runs;
  std::string shown;
  for (const auto& run : runs) shown += run.text;
  EXPECT_EQ(shown, "abc");
}

TEST(DiffRows, RowsBuiltWithoutLineNumbersDraw) {
  // As the History tab builds them: kind, text and spans only.
  ViewWindow w(DiffState{});
  const RowLine added{"new text", {{0, 3, 4}}, std::nullopt, std::nullopt,
                      diff_model::RowKind::Addition};
  w.body = [&](const DiffViewInputs& in) {
    return korvo_ui::div()
        .flex()
        .flex_col()
        .child(render_hunk(in.look, 7, "@@ -1 +1 @@"))
        .child(korvo_ui::div()
                   .id("history-line")
                   .flex()
                   .child(render_gutter(in.look, added.old_line))
                   .child(render_gutter(in.look, added.new_line))
                   .child(render_row(in.look, added)))
        .child(render_display_row(in, 0).id("nothing-loaded"));
  };
  w.t.draw();
  EXPECT_EQ(w.t.text("korvo-diff-hunk-7"), "@@ -1 +1 @@");
  EXPECT_GT(w.t.bounds("history-line")->height(), 0);
  EXPECT_EQ(w.t.bounds("nothing-loaded")->height(), 0) << "no diff loaded: an empty element";
}

}  // namespace
}  // namespace korvo::gui::diff
