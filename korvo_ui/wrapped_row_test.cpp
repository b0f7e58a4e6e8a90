// korvo_ui/wrapped_row_test.cpp — a wrapping row whose items hold rows of their own: laying out
// an item lays out its children through the same item list, which must not leave the row
// reading items that moved (AddressSanitizer reported the read in the kit's send panel). And
// rows aligning their items on their first baselines, wrapping or not.
#include "korvo_ui/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace korvo_ui {
namespace {

TEST(WrappedRow, ItemsWithManyChildrenOfTheirOwnKeepTheirPlaces) {
  TestWindow t(QSizeF(100, 200));
  t.set_root_render([](Window&) {
    Element row = div().id("row").flex().flex_row().flex_wrap().gap(px(4)).w(px(100));
    for (int i = 0; i < 3; ++i) {
      Element item = div().id("item" + std::to_string(i)).flex().flex_row().w(px(40));
      // Enough children that their layout grows the shared item list past its capacity.
      for (int k = 0; k < 64; ++k) item.child(div().w(px(0.5f)).h(px(10 + i)));
      row.child(std::move(item));
    }
    return div().size_full().child(std::move(row));
  });
  t.draw();
  EXPECT_EQ(*t.bounds("item0"), QRectF(0, 0, 40, 11));
  EXPECT_EQ(*t.bounds("item1"), QRectF(44, 0, 40, 11));
  EXPECT_EQ(*t.bounds("item2"), QRectF(0, 15, 40, 12)) << "the third wraps onto a line of its own";
}

// Texts of one font centre their glyphs in their line boxes, so a line box 40 px high puts the
// baseline 10 px lower than one 20 px high, whatever the font's metrics.
Element tall_text(std::string id, std::string s) {
  return text(std::move(s)).id(std::move(id)).text_size(px(14)).line_height(px(40));
}
Element short_text(std::string id, std::string s) {
  return text(std::move(s)).id(std::move(id)).text_size(px(14)).line_height(px(20));
}

TEST(BaselineRow, ItemsShareTheirFirstTextsBaseline) {
  for (const bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "wrapping" : "one line");
    TestWindow t(QSizeF(400, 200));
    t.set_root_render([wrap](Window&) {
      Element row = div().id("row").flex().flex_row().items_baseline().w(px(400));
      if (wrap) row.flex_wrap();
      row.child(tall_text("tall", "Tall"));
      row.child(short_text("short", "short"));
      // The baseline of a box is that of its first text, however deep and padded.
      row.child(div().id("boxed").pt(px(6)).child(div().child(short_text("inner", "inner"))));
      row.child(div().id("column").flex().flex_col().pt(px(6)).child(short_text("deep", "deep")));
      row.child(div().id("empty").w(px(10)).h(px(8)));  // no text: sits on its bottom edge
      return div().size_full().child(std::move(row));
    });
    t.draw();
    const QRectF tall = *t.bounds("tall");
    EXPECT_EQ(tall.top(), 0) << "the tallest baseline sets the line";
    EXPECT_EQ(t.bounds("short")->top(), tall.top() + 10);
    EXPECT_EQ(t.bounds("boxed")->top(), tall.top() + 4);
    EXPECT_EQ(t.bounds("inner")->top(), tall.top() + 10);
    EXPECT_EQ(t.bounds("column")->top(), tall.top() + 4) << "a flex box's baseline, placed";
    EXPECT_EQ(t.bounds("deep")->top(), tall.top() + 10);
    // The baseline lies inside the short line box, so the text-less box's bottom does too.
    const QRectF empty = *t.bounds("empty"), short_box = *t.bounds("short");
    EXPECT_GT(empty.bottom(), short_box.top() + 1);
    EXPECT_LT(empty.bottom(), short_box.bottom() - 1);
    EXPECT_EQ(t.bounds("row")->height(), tall.height());
  }
}

TEST(BaselineRow, EachWrappedLineHasItsOwnBaseline) {
  TestWindow t(QSizeF(200, 200));
  t.set_root_render([](Window&) {
    Element row = div().id("row").flex().flex_row().flex_wrap().items_baseline().w(px(120));
    row.child(short_text("a", "first").w(px(60)));
    row.child(tall_text("b", "line").w(px(60)));
    row.child(tall_text("c", "second").w(px(60)));
    row.child(short_text("d", "line").w(px(60)));
    return div().size_full().child(std::move(row));
  });
  t.draw();
  EXPECT_EQ(*t.bounds("a"), QRectF(0, 10, 60, 20));
  EXPECT_EQ(*t.bounds("b"), QRectF(60, 0, 60, 40));
  EXPECT_EQ(*t.bounds("c"), QRectF(0, 40, 60, 40)) << "the second line starts under the first";
  EXPECT_EQ(*t.bounds("d"), QRectF(60, 50, 60, 20));
  EXPECT_EQ(t.bounds("row")->height(), 80);
}

}  // namespace
}  // namespace korvo_ui
