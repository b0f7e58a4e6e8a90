// korvo/gui/style/checkbox_test.cpp — the checkbox's parts, its fade-in on an injected clock,
// hover and corners through pixels.
#include "korvo/gui/style/checkbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "korvo/gui/style/internal/kit_test_support.h"
#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo/gui/style/motion.h"
#include "korvo_ui/harness.h"
#include "korvo_ui/internal/frame.h"
#include "korvo_ui/window.h"

namespace korvo::gui::style {
namespace {

using namespace std::chrono_literals;
using internal::color_at;
using internal::probe_theme;
using internal::qcolor;
using internal::RadiusGuard;

// The render callback captures `this` and reads the fields at each draw, so a test sets `checked`
// or `font_size` and the next frame shows it. The fixture must stay where it was built, because
// the callback keeps its address.
struct CheckboxFixture {
  korvo_ui::TestWindow t{QSizeF(300, 60)};
  Theme theme = probe_theme();
  bool checked = false;
  float font_size = 10;  // a row no taller than the box: the box lies on whole pixels
  CheckboxFixture() {
    t.set_root_render([this](korvo_ui::Window&) {
      return korvo_ui::div()
          .size_full()
          .bg(korvo_ui::rgb(0x000000))
          .flex()
          .items_start()
          .child(checkbox("pg-checkbox", checked, "Checkbox", theme, font_size));
    });
  }
  // The check mark's opacity in the frame drawn now; nothing while there is no mark.
  std::optional<float> mark_opacity() {
    // Drawing comes first because the opacity is read from the nodes of the latest frame.
    t.render_image();
    const auto& nodes = t.window().frame().nodes;
    for (const auto& nd : nodes) {
      if (nd.element->element_id() != "well") continue;
      // The nodes form a tree inside one flat list: each holds the index of its first child and of
      // its next sibling, and kNone ends the chain.
      for (int c = nd.first_child; c != korvo_ui::internal::kNone; c = nodes[c].next_sibling) {
        if (nodes[c].element->kind() == korvo_ui::Element::Kind::Svg)
          return nodes[c].style->opacity_factor;
      }
    }
    // An absent mark gives nullopt and a mark that has just appeared gives 0, so the tests can
    // tell the two apart.
    return std::nullopt;
  }
};

// The sizes cover both sides of the height rule: 9 gives a text line of 11.7 px, so the 14 px box
// sets the row's height, while 13 and 20 give 16.9 and 26 px and the box is centred in a taller
// row.
TEST(Checkbox, BoxAndWellGeometryAtEachTextSize) {
  for (float size : {9.0f, 13.0f, 20.0f}) {
    SCOPED_TRACE(size);
    CheckboxFixture f;
    f.font_size = size;
    f.t.draw();
    auto row = f.t.bounds("pg-checkbox");
    auto box = f.t.bounds("box");
    auto well = f.t.bounds("well");
    ASSERT_TRUE(row && box && well);
    EXPECT_EQ(box->size(), QSizeF(14, 14));
    EXPECT_EQ(*well, box->adjusted(1, 1, -1, -1));
    EXPECT_FLOAT_EQ(row->height(), std::max(14.0f, size * 1.3f));
    EXPECT_NEAR(box->center().y(), row->center().y(), 0.01);
  }
}

TEST(Checkbox, MarkFadesInOver120msAndUncheckingRemovesItAtOnce) {
  CheckboxFixture f;
  EXPECT_EQ(f.mark_opacity(), std::nullopt);
  f.checked = true;
  EXPECT_EQ(f.mark_opacity(), 0.0f);  // the frame the mark appears in shows it at opacity 0
  const struct {
    std::chrono::milliseconds at;
    float opacity;
  } kSteps[] = {
      {30ms, ease_out_quint(0.25f)}, {60ms, ease_out_quint(0.5f)}, {120ms, 1}, {400ms, 1}};
  auto elapsed = 0ms;
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.at.count());
    // The steps are times since the mark appeared, so the clock moves by the differences: 30, 30,
    // 60 and 280 ms.
    f.t.clock().advance(s.at - elapsed);
    elapsed = s.at;
    auto o = f.mark_opacity();
    ASSERT_TRUE(o);
    EXPECT_NEAR(*o, s.opacity, 1e-5);
    // At exactly 120 ms the comparison is false: the frame that reaches full opacity must already
    // have ended the animation.
    EXPECT_EQ(f.t.window().animating(), s.at < kCheckFadeDuration);
  }
  // Checked, the well is solid accent under the mark.
  QImage checked = f.t.render_image();
  auto well = f.t.bounds("well");
  EXPECT_EQ(color_at(checked, well->x() + 1, well->y() + 1), qcolor(f.theme.accent));

  // Unchecking removes the mark in the next frame; checking again fades in again.
  f.checked = false;
  // This call also draws the unchecked frame, which is what drops the animation's state; setting
  // the flag to false and back without a frame between would leave the old fade in place.
  EXPECT_EQ(f.mark_opacity(), std::nullopt);
  // If the state had survived, the mark would come back after this second at full opacity instead
  // of 0.
  f.t.clock().advance(1s);
  f.checked = true;
  EXPECT_EQ(f.mark_opacity(), 0.0f);
  f.t.clock().advance(30ms);
  EXPECT_NEAR(*f.mark_opacity(), ease_out_quint(0.25f), 1e-5);
}

TEST(Checkbox, HoverChangesOnlyTheCursor) {
  for (bool checked : {false, true}) {
    SCOPED_TRACE(checked);
    CheckboxFixture f;
    f.checked = checked;
    f.t.draw();
    f.t.clock().advance(1s);  // the mark has faded in
    QImage rest = f.t.render_image();
    f.t.hover("box");
    f.t.clock().advance(500ms);
    QImage hovered = f.t.render_image();
    for (int y = 0; y < rest.height(); ++y)
      for (int x = 0; x < rest.width(); ++x)
        if (rest.pixel(x, y) != hovered.pixel(x, y)) ADD_FAILURE() << x << "," << y;
    // The pointer is over the box, which sets no cursor of its own; the hand comes from the row
    // around it.
    EXPECT_EQ(f.t.cursor(), korvo_ui::CursorStyle::Pointer);
  }
}

TEST(Checkbox, CornersSquareAtZeroAndCappedCirclesAtSixteen) {
  const struct {
    float g;
    bool square;
  } kCases[] = {{0, true}, {16, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.g);
    // Set before the fixture draws, so that its frame uses this radius. At 16, class 1 gives
    // 10.67, capped at 7 for the 14 px box and at 6 for the 12 px well.
    RadiusGuard radius(c.g);
    CheckboxFixture f;
    QImage im = f.t.render_image();
    auto box = f.t.bounds("box");
    const QColor black(0, 0, 0);
    const int x = static_cast<int>(box->x()), y = static_cast<int>(box->y());
    EXPECT_EQ(color_at(im, x, y), c.square ? qcolor(f.theme.border) : black);
    // The centre of this pixel is about 7.8 px from the box's centre, outside a 7 px circle, so
    // the round case still shows the window's black here.
    EXPECT_EQ(color_at(im, x + 1, y + 1), c.square ? qcolor(f.theme.panel_dim) : black);
    // A 7 px circle still reaches the middle of each edge.
    EXPECT_GT(color_at(im, x + 7, y).red(), qcolor(f.theme.border).red() / 3);
    EXPECT_EQ(color_at(im, x + 7, y + 7), qcolor(f.theme.panel_dim));
  }
}

TEST(Checkbox, ARowWithADetailPutsTheLineUnderTheTitleAndCutsIt) {
  korvo_ui::TestWindow t{QSizeF(200, 60)};
  const Theme theme = probe_theme();
  t.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().size_full().flex().flex_col().child(
        checkbox_row_ports("pg-row", true, "Let agents drive", std::string(80, 'x'), theme, 12));
  });
  t.draw();
  const QRectF title = t.bounds("pg-row-title").value_or(QRectF());
  const QRectF detail = t.bounds("pg-row-detail").value_or(QRectF());
  ASSERT_FALSE(detail.isEmpty());
  EXPECT_GE(detail.top(), title.bottom());
  // The inset is padding, so it moves the text 22 px to the right but leaves the element's own
  // left edge in place.
  EXPECT_EQ(detail.left(), title.left()) << "the box and the detail's inset share the left edge";
  EXPECT_LE(detail.right(), 200);
  EXPECT_TRUE(t.text("pg-row-detail").value_or("").ends_with("…"));
}

}  // namespace
}  // namespace korvo::gui::style
