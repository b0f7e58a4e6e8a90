// The gutter built from a field's rows (wrapped lines, marks past the last line, labels near the
// view only) and the styled spans' cache (a theme change or a refresh restyles, an idle frame
// does not).
#include "korvo/gui/text_input/field_gutter.h"

#include <gtest/gtest.h>

#include "korvo/gui/highlight/token_class.h"
#include "korvo/gui/text_input/field_highlight.h"
#include "korvo/gui/text_input/field_spans.h"

namespace korvo::gui::text_input {
namespace {

using Rows = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Rows of lines "aaaa" (wrapped into two rows), "b", "c": rows 0-1, 2, 3.
LayoutRecord wrapped_record() {
  LayoutRecord r;
  auto row = [&](std::size_t start, std::size_t len, bool first) {
    LayoutLine l;
    l.line_start = start;
    l.len = len;
    l.first_of_line = first;
    r.lines.push_back(l);
  };
  row(0, 2, true);
  row(2, 2, false);
  row(5, 1, true);
  row(7, 1, true);
  r.row_cache = std::make_shared<RowCache>();
  return r;
}

ShapeFont mono() {
  ShapeFont f;
  f.family = "DejaVu Sans Mono";
  f.size = 13;
  f.line_height = 13 * 1.45f;
  return f;
}

TEST(FieldGutter, MarksMapLinesToTheirFirstRowsAndLabelsOnlyFirstRowsNearTheView) {
  LayoutRecord record = wrapped_record();
  TextPaintSnapshot snap;
  snap.caret = 5;  // on "b"
  snap.line_height = 10;
  snap.shaped_first = 0;
  snap.shaped_end = 4;
  line_diff::LineChanges changes;
  changes.changed = {{0, 1}, {2, 3}};
  changes.deleted_at = {1, 3};  // before "b", and past the last line
  const style::Theme theme = style::default_theme();
  GutterData g = field_gutter(record, snap, theme, mono(), &changes);
  EXPECT_EQ(g.changes, (Rows{{0, 2}, {3, 4}}));
  EXPECT_EQ(g.folds, (std::vector<std::uint32_t>{2, 4}));
  ASSERT_EQ(g.labels.size(), 4u);
  EXPECT_TRUE(g.labels[0] && !g.labels[1] && g.labels[2] && g.labels[3]);
  EXPECT_EQ(g.labels[2]->pieces.front().pen.color(), style::to_hsla(theme.fg).to_qcolor());
  EXPECT_EQ(g.labels[3]->pieces.front().pen.color(), style::to_hsla(theme.muted).to_qcolor());
  EXPECT_FLOAT_EQ(g.gutter_width, 2 * text_width("0", mono()) + kGutterPadding);

  // Only the rows the pass shaped get labels; the numbers still count from the top.
  snap.shaped_first = 2;
  snap.shaped_end = 3;
  g = field_gutter(record, snap, theme, mono(), nullptr);
  EXPECT_EQ(g.label_first_line, 2u);
  ASSERT_EQ(g.labels.size(), 1u);
  EXPECT_TRUE(g.changes.empty() && g.folds.empty());
}

TEST(StyledSpans, FollowARefreshAndATheme) {
  auto cache = std::make_shared<HighlightCache>("main.rs");
  cache->refresh("fn main() {}\n");
  StyledSpanCache styled;
  style::Theme theme = style::default_theme();
  const auto first = styled.styled(cache, theme);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front().color, style::to_hsla(theme.terminal[style::kMagenta]));
  EXPECT_EQ(styled.styled(cache, theme).data(), first.data()) << "idle: not restyled";

  theme.terminal[style::kMagenta] = style::rgb(0x123456);
  EXPECT_EQ(styled.styled(cache, theme).front().color, style::to_hsla(style::rgb(0x123456)));

  cache->refresh("// fn\n");
  const auto comment = styled.styled(cache, theme);
  ASSERT_EQ(comment.size(), 1u);
  EXPECT_TRUE(comment.front().italic);
  EXPECT_TRUE(styled.styled(nullptr, theme).empty());
}

}  // namespace
}  // namespace korvo::gui::text_input
