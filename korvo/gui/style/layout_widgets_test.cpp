// korvo/gui/style/layout_widgets_test.cpp — the layout and text builders through the harness and
// pixels, and the connector shape from its numbers.
#include "korvo/gui/style/layout_widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/internal/kit_test_support.h"
#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using internal::bounds_of_kind;
using internal::color_at;
using internal::probe_theme;
using internal::qcolor;
using internal::text_node;
using korvo_ui::px;
using Kind = korvo_ui::Element::Kind;

// Renders `build()` at the window's origin, in a column 300 px wide, on a transparent background.
struct LayoutFixture {
  // The window is larger than the 300 px column, so overflow to the right or below still has
  // pixels to land on.
  korvo_ui::TestWindow t{QSizeF(400, 300)};
  std::function<korvo_ui::Element()> build;
  // The render callback captures this, so a fixture must stay where it was built: no copying or
  // moving. It calls build() for each rendered frame, so a test that captures a variable by
  // reference can change it and see the result in the next frame. items_start keeps the element
  // under test at its own width; a stretched one would measure 300 px whatever the builder asked
  // for.
  explicit LayoutFixture(std::function<korvo_ui::Element()> b) : build(std::move(b)) {
    t.set_root_render([this](korvo_ui::Window&) {
      return korvo_ui::div().size_full().child(
          korvo_ui::div().flex().flex_col().items_start().w(px(300)).child(build()));
    });
  }
};

// All three builders share one signature, so a plain function pointer picks the case and only the
// expected colour differs.
TEST(TextBuilders, BoldTextInTheirRoles) {
  const Theme t = probe_theme();
  const struct {
    korvo_ui::Element (*build)(const Theme&, std::string, float);
    Rgba color;
  } kCases[] = {{section_title, t.fg}, {muted_label, t.muted}, {key_value_row, t.fg}};
  for (const auto& c : kCases) {
    LayoutFixture f([&] { return c.build(t, "Caption", 11); });
    f.t.draw();
    const auto* n = text_node(f.t.window(), "Caption");
    ASSERT_NE(n, nullptr);
    // text_style is an index into the frame's style list, not a style itself, so the node and the
    // list have to come from the same drawn frame.
    const auto& style = f.t.window().frame().text_styles[n->text_style];
    EXPECT_EQ(style.font_size, 11);
    EXPECT_EQ(style.font_weight, 700);
    EXPECT_EQ(style.color, to_hsla(c.color));
  }
}

// Sizes 4 and 8 both give an 8 px box that the dot fills from pixel 0. Size 20 gives a 20 px box
// whose middle row is painted from pixel 6 to 13, as 20 / 2 − 4 = 6.
TEST(StatusDot, BoxIsNeverBelowEightAndCentresAnEightPixelDot) {
  const Rgba red{1, 0, 0, 1};
  for (float size : {4.0f, 8.0f, 20.0f}) {
    SCOPED_TRACE(size);
    LayoutFixture f([&] { return status_dot(red, size).id("dot"); });
    const QImage im = f.t.render_image();
    const float side = std::max(size, 8.0f);
    EXPECT_EQ(f.t.bounds("dot")->size(), QSizeF(side, side));
    const int mid = static_cast<int>(side / 2);
    EXPECT_EQ(color_at(im, mid, mid), QColor(255, 0, 0));
    // The middle row crosses the dot at its full diameter, so the run is 8 px there although the
    // dot is round.
    const auto run = internal::painted_run(im, mid);
    EXPECT_EQ(run.count, 8);
    EXPECT_EQ(run.first, static_cast<int>(side / 2) - 4);
  }
}

// The expected widths are width − 13 + font size: 120 − 13 + 16 = 123 and 120 − 13 + 9 = 116. The
// last case comes to 4 and is raised to the minimum of 8.
TEST(TableCell, FixedWidthsFollowTheFontSizeAndOnlyTheLastCellHasNoRightBorder) {
  const Theme t = probe_theme();
  const struct {
    float width, font_size, expected;
  } kCases[] = {{120, 13, 120}, {120, 16, 123}, {120, 9, 116}, {4, 13, 8}};
  // A box is never narrower than its padding and border (0.5 rem each side, 1 px).
  constexpr float kLeast = 17;
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << " at " << c.font_size);
    Appearance a;
    a.ui_font_size = c.font_size;
    LayoutFixture f([&] {
      return korvo_ui::div()
          .flex()
          .flex_row()
          .w(px(300))
          .child(table_cell(a, t, true, c.width, false).id("fixed"))
          .child(table_cell(a, t, false, 0, false).id("flex"))
          .child(table_cell(a, t, true, 40, true).id("last"));
    });
    f.t.draw();
    // The style's width and the laid-out width are checked apart because they differ for the
    // narrow case: the style asks for 8 px, while padding and border hold the box at 17.
    EXPECT_EQ(f.t.window().painted_style_of("fixed")->width, px(c.expected));
    const float fixed = std::max(c.expected, kLeast);
    EXPECT_EQ(f.t.bounds("fixed")->width(), fixed);
    // The last cell asks for 40 at font size 13, so it is 43 wide at 16 and 36 at 9. The flexible
    // cell must take exactly what remains of the 300 px row: at size 16 that is 300 − 123 − 43 =
    // 134.
    const float last = std::max(40 - 13 + c.font_size, kLeast);
    EXPECT_EQ(f.t.bounds("flex")->width(), 300 - fixed - last);
    EXPECT_EQ(f.t.window().painted_style_of("fixed")->border_widths.right, 1);
    EXPECT_EQ(f.t.window().painted_style_of("last")->border_widths.right, 0);
  }
}

// The name needs far more than 120 px, so something in the row has to give way. The checks pin
// down that it is the name: the tag stops at its maximum width, and the icon stays square at the
// text size.
TEST(BranchLabel, ALongNameIsCutWhileTheTagKeepsItsWidthAndTheIconItsSize) {
  const Theme t = probe_theme();
  for (float size : {9.0f, 13.0f, 20.0f}) {
    SCOPED_TRACE(size);
    LayoutFixture f([&] {
      return branch_label(t, "feature/a-very-long-branch-name-that-does-not-fit", size)
          .id("tag")
          .max_w(px(120));
    });
    f.t.draw();
    const QRectF tag = *f.t.bounds("tag");
    EXPECT_EQ(tag.width(), 120);
    // The height is a product of floats, 1.7 × 13 = 22.1 for instance, so it is compared with a
    // float tolerance instead of exactly.
    EXPECT_FLOAT_EQ(tag.height(), 1.7f * size);
    const auto icons = bounds_of_kind(f.t.window(), Kind::Svg);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].size(), QSizeF(size, size));
    const auto* name = text_node(f.t.window(), "feature/a-very-long-branch-name-that-does-not-fit");
    ASSERT_NE(name, nullptr);
    EXPECT_LE(name->bounds.right(), tag.right() - 6);  // inside the tag's padding
    const auto& style = f.t.window().frame().text_styles[name->text_style];
    EXPECT_EQ(style.text_overflow, korvo_ui::TextOverflow::Ellipsis);
  }
}

// At 0.5 the clip is 30 px wide but its content is still laid out at 60, so half of it is cut off
// instead of squeezed. At 2 the clip grows to 120 while the content paints only its own 60. At −1
// the width is held at 0.
TEST(ClipReveal, ShowsTheGivenShareOfItsContent) {
  const struct {
    float amount;
    float outer_width;
    int painted;  // pixels of the 60 px content painted on its row
  } kCases[] = {{0, 0, 0}, {0.5f, 30, 30}, {1, 60, 60}, {2, 120, 60}, {-1, 0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.amount);
    LayoutFixture f([&] {
      return clip_reveal(korvo_ui::div().w(px(60)).h(px(10)).bg(korvo_ui::rgb(0xFF0000)), c.amount,
                         60)
          .id("clip");
    });
    const QImage im = f.t.render_image();
    EXPECT_EQ(f.t.bounds("clip")->width(), c.outer_width);
    EXPECT_EQ(internal::painted_run(im, 5).count, c.painted);
  }
}

// The run of 60 letters has no space to break at, and the words around it force further lines. The
// block's 600 px exceed the fixture's column, which does no harm because centring is measured
// against the block's own bounds.
TEST(EmptyStateTitled, LongTextWrapsAtThirtyBodySizesAndStaysCentred) {
  const Theme t = probe_theme();
  TextScale sizes = text_scale_for(13);
  LayoutFixture f([&] {
    return empty_state_titled(t, sizes, korvo_ui::div().w(px(20)).h(px(20)), "Nothing to show",
                              "The database has not been read yet. " + std::string(60, 'w') +
                                  " and then some more words to wrap onto further lines")
        .id("empty")
        .w(px(600));
  });
  f.t.draw();
  const QRectF block = *f.t.bounds("empty");
  const auto* title = text_node(f.t.window(), "Nothing to show");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(f.t.window().frame().text_styles[title->text_style].font_size, sizes.second);
  const korvo_ui::internal::Node* body = nullptr;
  for (const auto& n : f.t.window().frame().nodes) {
    // The body is found by elimination: it is the text node that is not the title. The icon is a
    // plain div, so it does not count as text. A builder that added a third text would make this
    // pick the last one in the frame.
    if (n.element && n.element->kind() == Kind::Text && &n != title) body = &n;
  }
  ASSERT_NE(body, nullptr);
  EXPECT_LE(body->bounds.width(), 30 * sizes.third);
  EXPECT_GT(body->bounds.height(), 2 * sizes.third);  // more than one line
  EXPECT_NEAR(body->bounds.center().x(), block.center().x(), 0.5);
  EXPECT_NEAR(title->bounds.center().x(), block.center().x(), 0.5);
}

// At interface size 13 the title is 13 − 2 = 11 px. The 12 px steps between title, first and
// second child are the 0.75 rem gap, and the same distance serves as padding inside the border.
TEST(InsightSection, TitleAboveTheChildrenInsideThePaddedBorder) {
  const Theme t = probe_theme();
  LayoutFixture f([&] {
    std::vector<korvo_ui::Element> children;
    children.push_back(korvo_ui::div().id("first").h(px(20)));
    children.push_back(korvo_ui::div().id("second").h(px(20)));
    return insight_section(t, 13, "TOP AGENTS", std::move(children)).id("section").w(px(300));
  });
  f.t.draw();
  const QRectF box = *f.t.bounds("section");
  const auto* title = text_node(f.t.window(), "TOP AGENTS");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(f.t.window().frame().text_styles[title->text_style].font_size, 11);
  EXPECT_NEAR(title->bounds.top(), box.top() + 13, 0.01);  // 1 px border and 0.75 rem
  EXPECT_NEAR(f.t.bounds("first")->left(), box.left() + 13, 0.01);
  EXPECT_NEAR(f.t.bounds("first")->top(), title->bounds.bottom() + 12, 0.01);
  EXPECT_NEAR(f.t.bounds("second")->top(), f.t.bounds("first")->bottom() + 12, 0.01);
}

// At width 1.5 the arrow length is 7 and the half base 0.55 × 7 = 3.85, so the base sits at x = 93
// with corners at 50 ± 3.85. Δx is taken to the tip, not to the base: u = 100 / 2 = 50, which puts
// the second control point at 93 − 50 = 43.
TEST(ConnectorShape, CurveAndHeadFromTheLineWidth) {
  Connector c{korvo_ui::rgb(0xFF0000), QPointF(0, 0), QPointF(100, 50), true, false, false};
  ConnectorShape s = connector_shape(c, 1.5f);
  EXPECT_EQ(s.start, QPointF(0, 0));
  EXPECT_EQ(s.control1, QPointF(50, 0));
  EXPECT_EQ(s.control2, QPointF(43, 50));
  EXPECT_EQ(s.base, QPointF(93, 50));
  EXPECT_EQ(s.tip, QPointF(100, 50));
  EXPECT_NEAR(s.base_upper.y(), 46.15, 1e-9);
  EXPECT_NEAR(s.base_lower.y(), 53.85, 1e-9);
  EXPECT_EQ(s.base_upper.x(), 93);

  // Close together, the curve still bows out 36 px; arriving from the right the head points left.
  Connector near{korvo_ui::rgb(0xFF0000), QPointF(0, 0), QPointF(10, 40), false, true, false};
  // The head points left, so its base lies right of the tip: 10 + 14 = 24. Half of Δx is only 5,
  // so u is 36, giving 0 − 36 = −36 for the start and 24 + 36 = 60 for the base.
  s = connector_shape(near, 3);  // L = 14
  EXPECT_EQ(s.control1, QPointF(-36, 0));
  EXPECT_EQ(s.base, QPointF(24, 40));
  EXPECT_EQ(s.control2, QPointF(60, 40));
}

// At width 2 the head is about 9.3 px long, so its base is near x = 140.7 and x = 147 falls inside
// it. The pixel at y = 5 lies well off the line and must stay clear in both cases.
TEST(ConnectorLayer, PaintsEachConnectorOverItsParentAndNothingForAnEmptyList) {
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty);
    LayoutFixture f([&] {
      std::vector<Connector> lines;
      if (!empty) {
        lines.push_back(
            {korvo_ui::rgb(0xFF0000), QPointF(10, 20), QPointF(150, 20), true, false, false});
      }
      // The layer is absolute and takes its size from its parent, so the parent has to be
      // positioned and have a size of its own.
      return korvo_ui::div().relative().w(px(200)).h(px(40)).child(
          connector_layer(std::move(lines), 2));
    });
    const QImage im = f.t.render_image();
    EXPECT_EQ(color_at(im, 60, 20).alpha() > 128, !empty);   // the curve
    EXPECT_EQ(color_at(im, 147, 20).alpha() > 128, !empty);  // the head
    EXPECT_EQ(color_at(im, 60, 5).alpha(), 0);
  }
}

TEST(ConnectorLayer, RepaintsOnlyWhenAConnectorChangesAndStrokesOnlyWhatTheClipReaches) {
  // Captured by reference, so assigning to it later changes the connector that the next frame
  // builds.
  QPointF end(150, 20);
  LayoutFixture f([&] {
    return korvo_ui::div().relative().ml(px(100)).mt(px(50)).w(px(200)).h(px(40)).child(
        connector_layer({{korvo_ui::rgb(0xFF0000), QPointF(10, 20), end, true, false, false}}, 2));
  });
  QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // The first call paints everything and sets the state that later frames are compared with. Each
  // request_frame() then rebuilds the connector list, so an empty damage region means equal values
  // were recognised, not that nothing was rendered.
  f.t.repaint_damage(image);
  f.t.window().request_frame();
  EXPECT_TRUE(f.t.repaint_damage(image).isEmpty()) << "the same connectors repaint nothing";
  end = QPointF(150, 30);
  f.t.window().request_frame();
  EXPECT_FALSE(f.t.repaint_damage(image).isEmpty());

  // The reach holds the curve's hull and the head, widened by the stroke.
  const ConnectorShape s = connector_shape(
      {korvo_ui::rgb(0xFF0000), QPointF(0, 0), QPointF(100, 50), true, false, false}, 1.5f);
  // The bottom edge comes from the head's lower corner, not the curve: 53.85 + 1.5 = 55.35. The
  // margin is the whole line width on each side.
  EXPECT_EQ(connector_reach(s, 1.5f), QRectF(QPointF(-1.5, -1.5), QPointF(101.5, 55.35)));
  // Painted through a clip on the middle of the curve (in window coordinates), it is stroked.
  QImage clipped(400, 300, QImage::Format_ARGB32_Premultiplied);
  clipped.fill(Qt::transparent);
  {
    QPainter p(&clipped);
    // The margins shift the layer by (100, 50), so its connector spans window x 110 to 250. In the
    // layer's own coordinates the reach ends at 152, left of this clip at 160: a layer that
    // compared the two without the shift would skip the connector and paint nothing here.
    p.setClipRect(QRectF(160, 60, 10, 40));
    f.t.window().draw(&p);
  }
  int painted = 0;
  // The whole height of the clip is scanned in one column, so the test does not depend on the
  // exact y of the curve there.
  for (int y = 60; y < 100; ++y) painted += clipped.pixelColor(165, y).alpha() > 128 ? 1 : 0;
  EXPECT_GT(painted, 0);
}

// The box has no fill of its own, so without a hover colour its centre stays fully transparent
// even under the pointer.
TEST(BorderedBox, HoverFillOnlyWhenAColourIsGiven) {
  const Theme t = probe_theme();
  for (bool hover : {false, true}) {
    SCOPED_TRACE(hover);
    LayoutFixture f([&] {
      return bordered_box(t, hover ? std::optional(t.panel) : std::nullopt)
          .id("box")
          .w(px(80))
          .h(px(30));
    });
    // The box has to be laid out once before the pointer can be placed over it by its id.
    f.t.render_image();
    f.t.hover("box");
    f.t.render_image();  // the fill starts easing in the first painted frame
    f.t.clock().advance(kHoverFillDuration);
    const QColor c = color_at(f.t.render_image(), 40, 15);
    EXPECT_EQ(c, hover ? qcolor(t.panel) : QColor(0, 0, 0, 0));
  }
}

}  // namespace
}  // namespace korvo::gui::style

namespace korvo::gui::style {
namespace {

// Both tags sit in one frame, so their styles and heights compare directly. The colour is read
// from the tag's own text style, which its label inherits.
TEST(TintedTag, ItsBorderAndTextTakeTheColourWhereTheOutlineTagIsMuted) {
  const Theme t = probe_theme();
  LayoutFixture f([&] {
    return korvo_ui::div()
        .flex()
        .flex_row()
        .child(outline_tag("Fork", t, 11).id("plain"))
        .child(tinted_tag("Archived", t.alert, t, 11).id("tinted"));
  });
  f.t.render_image();
  const korvo_ui::Style* plain = f.t.window().painted_style_of("plain");
  const korvo_ui::Style* tinted = f.t.window().painted_style_of("tinted");
  ASSERT_TRUE(plain && tinted);
  EXPECT_EQ(plain->text.color, to_hsla(t.muted));
  EXPECT_EQ(tinted->text.color, to_hsla(t.alert));
  EXPECT_EQ(tinted->border_hsla, to_hsla(t.alert));
  EXPECT_EQ(f.t.bounds("tinted")->height(), f.t.bounds("plain")->height()) << "the same capsule";
}

}  // namespace
}  // namespace korvo::gui::style
