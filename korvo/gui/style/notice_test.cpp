// korvo/gui/style/notice_test.cpp — the centred notice fills what its column leaves and centres
// its muted line.
#include "korvo/gui/style/notice.h"

#include <gtest/gtest.h>

#include "korvo/gui/style/internal/kit_test_support.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using internal::probe_theme;
using korvo_ui::px;

TEST(CenteredNotice, FillsTheRestOfItsColumnAtEveryFontSize) {
  const Theme t = probe_theme();
  // 5 lies below the 8 px floor for text, 13 and 20 above it. The box must come out the same for
  // all three, since its size comes from the column and not from the line.
  for (float u : {5.0f, 13.0f, 20.0f}) {
    SCOPED_TRACE(u);
    Appearance a;
    a.ui_font_size = u;
    korvo_ui::TestWindow w(QSizeF(300, 200));
    // The "notice" wrapper is itself a flex container, because the notice grows only inside one.
    w.set_root_render([&](korvo_ui::Window&) {
      return korvo_ui::div()
          .flex()
          .flex_col()
          .size_full()
          .child(korvo_ui::div().id("head").h(px(40)))
          .child(korvo_ui::div().id("notice").flex().size_full().child(
              centered_notice_static("This folder is empty", t, a).id("notice-box")));
    });
    w.draw();
    // The head takes 40 of the 200 px, which leaves 160 starting at y = 40.
    EXPECT_EQ(w.bounds("notice-box"), QRectF(0, 40, 300, 160));
    EXPECT_EQ(w.text("notice-box"), "This folder is empty");
  }
}

TEST(CenteredNotice, AnOwnedTextShowsInTheMiddle) {
  const Theme t = probe_theme();
  Appearance a;
  a.ui_font_size = 13;
  korvo_ui::TestWindow w(QSizeF(300, 100));
  w.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().flex().size_full().child(
        centered_notice(std::string("x"), t, a).id("n"));
  });
  w.draw();
  // At scale 1.0 one image pixel is one window unit, so the middle of the window is pixel (150,
  // 50).
  const QImage img = w.render_image(1.0, Qt::white);
  // The glyph sits around the centre; the corners stay clear.
  bool inked_centre = false;
  // Any pixel in this 20 by 20 block that is not pure white counts, so soft glyph edges are enough
  // and the exact glyph shape does not matter.
  for (int x = 140; x < 160; ++x) {
    for (int y = 40; y < 60; ++y) inked_centre |= img.pixelColor(x, y) != QColor(Qt::white);
  }
  EXPECT_TRUE(inked_centre);
  EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(295, 95), QColor(Qt::white));
}

}  // namespace
}  // namespace korvo::gui::style
