// korvo_ui/wrapped_row_test.cpp — a wrapping row whose items hold rows of their own: laying out
// an item lays out its children through the same item list, which must not leave the row
// reading items that moved (AddressSanitizer reported the read in the kit's send panel).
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

}  // namespace
}  // namespace korvo_ui
