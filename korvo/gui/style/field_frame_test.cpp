// korvo/gui/style/field_frame_test.cpp — the field frame, the framed form row, the search field
// and the labelled fields: geometry through the harness, focus and corners through pixels.
#include "korvo/gui/style/field_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "korvo/gui/style/internal/kit_test_support.h"
#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo/gui/style/labelled_field.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using internal::color_at;
using internal::probe_theme;
using internal::qcolor;
using internal::RadiusGuard;
using internal::StubInput;
using korvo_ui::px;

// Renders `build()` at the window's top-left inside a 200 px wide column on black.
struct FieldFixture {
  korvo_ui::TestWindow t{QSizeF(240, 200)};
  std::function<korvo_ui::Element()> build;
  explicit FieldFixture(std::function<korvo_ui::Element()> b) : build(std::move(b)) {
    t.set_root_render([this](korvo_ui::Window&) {
      return korvo_ui::div()
          .size_full()
          .bg(korvo_ui::rgb(0x000000))
          .child(korvo_ui::div().flex().flex_col().w(px(200)).child(build()));
    });
  }
};

TEST(FramedField, CaptionGapAndFrameHeightAtEachCaptionSize) {
  const Theme theme = probe_theme();
  const struct {
    float caption_size, height, input_text_size;
    float frame_height;
  } kCases[] = {
      {9, 28, 11, 28},  // content shorter than the minimum: the minimum
      {13, 28, 13, 28},
      {20, 28, 13, 28},
      {13, 10, 20, 2 + 20 * 1.3f},  // a larger font makes the frame taller (plus its border)
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption_size);
    FieldFixture f([&] {
      return framed_field(
          "korvo-relay-host", "Host", false, theme,
          korvo_ui::div().id("stub-input").text_size(px(c.input_text_size)).child("relay"),
          c.height, c.caption_size);
    });
    f.t.draw();
    auto row = f.t.bounds("korvo-relay-host");
    auto input = f.t.bounds("stub-input");
    ASSERT_TRUE(row && input);
    const float caption_h = c.caption_size * 1.3f;
    EXPECT_NEAR(row->height(), caption_h + 4 + c.frame_height, 0.01);
    // The input sits in from the frame's 1 px border and 0.5 rem padding, centred vertically.
    EXPECT_FLOAT_EQ(input->x(), row->x() + 1 + 8);
    const float frame_top = row->y() + caption_h + 4;
    EXPECT_NEAR(input->center().y(), frame_top + c.frame_height / 2, 0.5);
  }
}

TEST(FieldFrame, FocusChangesOnlyTheBorderColour) {
  const Theme theme = probe_theme();
  bool focused = false;
  StubInput input("query");
  FieldFixture f([&] {
    // A 10 px caption is 13 px tall, so the frame starts on a whole pixel.
    return framed_field("korvo-machine-field-host", "Host", focused, theme, input, 28, 10);
  });
  QImage unfocused = f.t.render_image();
  focused = true;
  QImage with_focus = f.t.render_image();
  auto row = f.t.bounds("korvo-machine-field-host");
  ASSERT_TRUE(row);
  const QRectF frame(row->x(), row->y() + 13 + 4, row->width(), 28);
  EXPECT_FLOAT_EQ(frame.bottom(), row->bottom());
  // Mid-edge pixels of the frame are the border in each state.
  const int mid_x = static_cast<int>(frame.center().x());
  const int top = static_cast<int>(frame.top());
  EXPECT_EQ(color_at(unfocused, mid_x, top), qcolor(theme.border));
  EXPECT_EQ(color_at(with_focus, mid_x, top), qcolor(theme.border_strong));
  // Every pixel that differs lies on the 1 px outline (its rounded corners included).
  int differing = 0;
  for (int y = 0; y < unfocused.height(); ++y) {
    for (int x = 0; x < unfocused.width(); ++x) {
      if (unfocused.pixel(x, y) == with_focus.pixel(x, y)) continue;
      ++differing;
      const QPointF p(x + 0.5, y + 0.5);
      // The outline follows the rounded corners (G = 8), so near a corner it runs further in.
      const bool near_corner = (p.x() < frame.left() + 10 || p.x() > frame.right() - 10) &&
                               (p.y() < frame.top() + 10 || p.y() > frame.bottom() - 10);
      const bool on_outline = frame.adjusted(-1, -1, 1, 1).contains(p) &&
                              (near_corner || !frame.adjusted(2, 2, -2, -2).contains(p));
      EXPECT_TRUE(on_outline) << x << "," << y;
    }
  }
  EXPECT_GT(differing, 0);
}

TEST(FieldFrame, SquareAtRadiusZeroAndRoundedAtEight) {
  const Theme theme = probe_theme();
  const struct {
    float g;
    bool corner_painted;
  } kCases[] = {{0, true}, {8, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.g);
    RadiusGuard radius(c.g);
    FieldFixture f([&] { return field_frame(false, theme, 28).id("frame"); });
    QImage im = f.t.render_image();
    EXPECT_EQ(f.t.bounds("frame"), QRectF(0, 0, 200, 28));
    const QColor corner = color_at(im, 0, 0);
    if (c.corner_painted) {
      EXPECT_EQ(corner, qcolor(theme.border));
    } else {
      EXPECT_EQ(corner, QColor(0, 0, 0));
    }
  }
}

TEST(SearchField, NarrowFieldKeepsItsIconAndShrinksTheInput) {
  const Theme theme = probe_theme();
  StubInput wide("a long query", 300);
  korvo_ui::TestWindow t(QSizeF(200, 60));
  t.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div()
        .size_full()
        .bg(korvo_ui::rgb(0x000000))
        .child(search_field("korvo-diff-search", false, theme, wide, 26, 14).w(px(80)));
  });
  QImage im = t.render_image();
  auto field = t.bounds("korvo-diff-search");
  auto input = t.bounds("stub-input");
  ASSERT_TRUE(field && input);
  EXPECT_FLOAT_EQ(field->width(), 80);  // not widened by the 300 px input
  EXPECT_FLOAT_EQ(field->height(), 26);
  // Border 1, padding 8, the 14 px icon, the 0.5 rem gap: the holder starts at 31.
  EXPECT_FLOAT_EQ(input->x(), 31);
  // The icon draws in `muted` inside its square.
  int grey = 0;
  for (int y = 6; y < 20; ++y) {
    for (int x = 9; x < 23; ++x) {
      QColor c = color_at(im, x, y);
      if (c.red() > 0x50 && std::abs(c.red() - c.blue()) < 12) ++grey;
    }
  }
  EXPECT_GT(grey, 5);
}

TEST(LabelledField, EmptyLabelKeepsTheGapAndTextAreaStartsAtTheTop) {
  const Theme theme = probe_theme();
  FieldFixture empty([&] {
    return labelled_field("korvo-task-title", "", theme, korvo_ui::div().id("field").h(px(20)), 11);
  });
  empty.t.draw();
  auto row = empty.t.bounds("korvo-task-title");
  auto field = empty.t.bounds("field");
  ASSERT_TRUE(row && field);
  EXPECT_GE(field->y() - row->y(), 4);

  StubInput input("first line");
  FieldFixture area([&] {
    return labelled_text_area("korvo-task-prompt", "Prompt", true, theme, input, 120, 10);
  });
  area.t.draw();
  auto area_row = area.t.bounds("korvo-task-prompt");
  auto text = area.t.bounds("stub-input");
  ASSERT_TRUE(area_row && text);
  const float frame_top = area_row->y() + 13 + 4;  // caption line 1.3 × 10, then 0.25 rem
  EXPECT_NEAR(area_row->height(), 13 + 4 + 120, 0.01);
  EXPECT_NEAR(text->y(), frame_top + 1 + 8, 0.01);  // border, then 0.5 rem
  EXPECT_FLOAT_EQ(text->x(), area_row->x() + 1 + 8);
}

}  // namespace
}  // namespace korvo::gui::style
