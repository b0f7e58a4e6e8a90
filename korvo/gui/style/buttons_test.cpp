// korvo/gui/style/buttons_test.cpp — the text button, the toolbar icon button and the square icon
// button: sizes through the harness at several interface font sizes, hover looks through pixels.
#include "korvo/gui/style/buttons.h"

#include <gtest/gtest.h>

#include <functional>

#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/internal/kit_test_support.h"
#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using namespace std::chrono_literals;
using internal::color_at;
using internal::probe_theme;
using internal::qcolor;
using internal::RadiusGuard;
using korvo_ui::px;

// Renders `build()` in a row at the window's origin on a transparent background.
struct ButtonFixture {
  // The root callback set in the constructor captures `this`, so a fixture must stay where it was
  // built and not be copied or moved.
  korvo_ui::TestWindow t{QSizeF(400, 100)};
  std::function<korvo_ui::Element()> build;
  explicit ButtonFixture(std::function<korvo_ui::Element()> b) : build(std::move(b)) {
    // `build` runs anew on every render, so whatever a test's lambda captures by reference must
    // outlive the fixture. Aligning to the start puts the button's corner at (0, 0), which lets
    // tests name pixels directly.
    t.set_root_render([this](korvo_ui::Window&) {
      return korvo_ui::div().size_full().flex().flex_row().items_start().child(build());
    });
  }
  // The pixel 3 px inside the left edge at mid height: fill, no text, no border.
  QColor fill_pixel(std::string_view id) {
    // Renders first, so that the bounds read next belong to this frame. An `id` that is not in the
    // frame has no bounds to dereference.
    const QImage im = t.render_image();
    const QRectF b = *t.bounds(id);
    // For a 24 px high button at the origin this is (3, 12), left of the label, which begins 9 px
    // in at the smallest padding used here.
    return color_at(im, static_cast<int>(b.left()) + 3, static_cast<int>(b.center().y()));
  }
};

// Primary stands first because the size test takes "b0" as the size that the others must match.
constexpr ButtonKind kKinds[] = {ButtonKind::Primary, ButtonKind::Secondary, ButtonKind::Ghost,
                                 ButtonKind::Danger};

// With a 13 px font and padding 8 the label is 39 px wide. Primary is then 9 + 39 + 9 = 57 px, the
// others 1 + 8 + 39 + 8 + 1 = 57.
TEST(TextButton, EveryKindHasTheSameOuterSizeAtEachFontSizeAndHeight) {
  const Theme theme = probe_theme();
  const struct {
    float font_size, height, padding;
  } kCases[] = {{9, 24, 8}, {13, 24, 8}, {20, 24, 8}, {9, 28, 12}, {13, 28, 12}, {20, 28, 12}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.font_size << " " << c.height);
    ButtonFixture f([&] {
      auto row = korvo_ui::div().flex().flex_row().items_start();
      // Counted inside the builder, so the ids start at "b0" again on each render.
      int i = 0;
      for (ButtonKind k : kKinds) {
        // A label of fixed width: the kinds' weights (700 for Primary) set the same text at
        // different widths, and the equal sizes are about the box around the label.
        row.child(text_button("b" + std::to_string(i++),
                              korvo_ui::div().w(px(3 * c.font_size)).h(px(c.font_size)), k, theme,
                              true, c.font_size, c.height, c.padding));
      }
      return row;
    });
    f.t.draw();
    const QRectF primary = *f.t.bounds("b0");
    // Checked on Primary, which has no border; the size comparison below then shows that the other
    // kinds' borders lie within the height.
    EXPECT_EQ(primary.height(), c.height);
    for (int i = 1; i < 4; ++i)
      EXPECT_EQ(f.t.bounds("b" + std::to_string(i))->size(), primary.size());
  }
}

// Takes each kind through rest, hover and press. The fill is checked by a pixel, because it is
// eased in an element of its own; text, border and opacity are checked in the button's painted
// style.
TEST(TextButton, HoverChangesOnlyTheFillAndTheKindsHoverText) {
  const Theme t = probe_theme();
  const Rgba clear{0, 0, 0, 0};
  const struct {
    ButtonKind kind;
    Rgba rest, hover;
    std::optional<Rgba> hover_text;
  } kCases[] = {
      {ButtonKind::Primary, t.accent, t.accent.with_alpha_scaled(0.82f), std::nullopt},
      {ButtonKind::Secondary, t.panel_dim, t.panel, t.panel_fg},
      {ButtonKind::Ghost, clear, t.panel_dim, t.panel_fg},
      {ButtonKind::Danger, t.panel_dim, t.panel, t.alert},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    ButtonFixture f([&] { return text_button("korvo-b", "Label", c.kind, t, true, 13, 24, 8); });
    // The window behind is transparent, so the pixel holds the fill's own colour and alpha, with
    // nothing blended in.
    EXPECT_EQ(f.fill_pixel("korvo-b"), qcolor(c.rest));
    // Copied by value, so that later frames cannot change what the hovered style is compared with.
    const korvo_ui::Style before = *f.t.window().painted_style_of("korvo-b");
    const QRectF bounds = *f.t.bounds("korvo-b");

    f.t.hover("korvo-b");

    f.t.render_image();  // the fill starts easing in the first painted frame
    // Exactly the fill's duration, so the next render shows the end colour and no blend on the
    // way.
    f.t.clock().advance(kHoverFillDuration);
    QColor hovered = f.fill_pixel("korvo-b");
    // One step of an 8-bit channel is allowed: an alpha of 0.82 is stored as 209, which reads back
    // as 0.8196.
    EXPECT_NEAR(hovered.alphaF(), c.hover.a, 1.0 / 255);
    // A fully transparent pixel has no colour to compare.
    if (c.hover.a > 0) {
      EXPECT_EQ(hovered.rgb(), qcolor(c.hover).rgb());
    }
    const korvo_ui::Style* after = f.t.window().painted_style_of("korvo-b");
    // Where a kind has no hover text, the colour has to be the one from before the hover.
    EXPECT_EQ(after->text.color,
              c.hover_text ? std::optional(to_hsla(*c.hover_text)) : before.text.color);
    EXPECT_EQ(after->border_hsla, before.border_hsla);
    EXPECT_EQ(after->border_widths, before.border_widths);
    // The hover must come from the fill alone, not from fading the whole button.
    EXPECT_EQ(after->opacity_factor, 1);
    // Neither position nor size may change, or the layout would jump under the pointer.
    EXPECT_EQ(*f.t.bounds("korvo-b"), bounds);
    EXPECT_EQ(f.t.cursor(), korvo_ui::CursorStyle::Pointer);

    // Pressing changes nothing further: the builders have no pressed look.
    const korvo_ui::Style hovered_style = *after;
    f.t.mouse_down_at(f.t.center_of("korvo-b"));
    // fill_pixel renders again, so this pixel and the style below come from a frame drawn while
    // the button is held down.
    EXPECT_EQ(f.fill_pixel("korvo-b"), hovered);
    const korvo_ui::Style* pressed = f.t.window().painted_style_of("korvo-b");
    EXPECT_EQ(pressed->text.color, hovered_style.text.color);
    EXPECT_EQ(pressed->background, hovered_style.background);
    EXPECT_EQ(pressed->opacity_factor, hovered_style.opacity_factor);
    f.t.mouse_up_at(f.t.center_of("korvo-b"));
  }
}

TEST(TextButton, PrimaryHasNoBorderAndGhostATransparentOne) {
  const Theme t = probe_theme();
  ButtonFixture f([&] {
    return korvo_ui::div()
        .child(text_button("p", "A", ButtonKind::Primary, t, true, 13, 24, 8))
        .child(text_button("g", "A", ButtonKind::Ghost, t, true, 13, 24, 8));
  });
  f.t.draw();
  const korvo_ui::Style* p = f.t.window().painted_style_of("p");
  const korvo_ui::Style* g = f.t.window().painted_style_of("g");
  EXPECT_EQ(p->border_widths.left, 0);
  // Primary's 0 + 9 and Ghost's 1 + 8 put both labels 9 px from the outer edge.
  EXPECT_EQ(p->padding.left, px(9));
  EXPECT_EQ(g->border_widths.left, 1);
  EXPECT_EQ(g->padding.left, px(8));
  // The border takes up its pixel but has no alpha, so nothing of it shows.
  EXPECT_EQ(g->border_hsla.a, 0);
  EXPECT_EQ(p->text.font_weight, 700);
  EXPECT_EQ(g->text.font_weight, 400);
}

TEST(TextButton, DisabledPrimaryIsDimKeepsItsFillUnderThePointerAndNoHand) {
  const Theme t = probe_theme();
  ButtonFixture f(
      [&] { return text_button("korvo-b", "Label", ButtonKind::Primary, t, false, 13, 24, 8); });
  f.t.draw();
  EXPECT_FLOAT_EQ(f.t.window().painted_style_of("korvo-b")->opacity_factor, 0.55f);
  const QColor rest = f.fill_pixel("korvo-b");
  // The opacity has to reach the fill too: an opaque accent at 0.55 is stored near 140 of 255. Two
  // steps of rounding are allowed.
  EXPECT_NEAR(rest.alphaF(), 0.55, 2.0 / 255);
  f.t.hover("korvo-b");
  f.t.render_image();  // the fill starts easing in the first painted frame
  // Far longer than the hover fill takes, so a fill that reacted to the pointer would have
  // finished and would differ from `rest`.
  f.t.clock().advance(1s);
  EXPECT_EQ(f.fill_pixel("korvo-b"), rest);
  EXPECT_EQ(f.t.cursor(), korvo_ui::CursorStyle::Arrow);
}

TEST(TextButton, CornersFollowTheRadiusSettingAndTheFillCapsAtHalfTheHeight) {
  const Theme t = probe_theme();
  // In the top pixel row a 4 px corner begins about 2 px in, so x = 5 is painted. A 12 px corner,
  // half of the 24 px height, begins about 8.6 px in, so x = 5 is empty.
  const struct {
    float g;
    float box_radius;
    bool corner_painted;  // the pixel at (0, 0) of the fill
    bool painted_at_5_0;  // 5 px along the top edge: inside a 4 px but not a 12 px radius
  } kCases[] = {{0, 0, true, true}, {4, 4, false, true}, {16, 16, false, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.g);
    // Declared before the fixture because the builder reads the corner radius when it renders, so
    // the setting has to hold by then.
    RadiusGuard radius(c.g);
    ButtonFixture f(
        [&] { return text_button("korvo-b", "L", ButtonKind::Primary, t, true, 13, 24, 8); });
    const QImage im = f.t.render_image();
    // The style keeps the radius as set, 16 even though half the height is 12.
    EXPECT_EQ(f.t.window().painted_style_of("korvo-b")->radii.top_left, c.box_radius);
    // The threshold of half coverage decides between painted and empty without depending on how
    // the edge is smoothed.
    EXPECT_EQ(color_at(im, 0, 0).alpha() > 128, c.corner_painted);
    EXPECT_EQ(color_at(im, 5, 0).alpha() > 128, c.painted_at_5_0);
  }
}

// Without a menu the width is the minimum, equal to the height. With one the content decides: at 5
// px the chevron is held at 8, not 3, and the width is 30.
TEST(ToolbarIconButton, SizesFollowTheInterfaceFontSize) {
  const Theme theme = probe_theme();
  const struct {
    float ui_size;
    bool menu;
    float height, width;
  } kCases[] = {
      {13, false, 24, 24},
      {13, true, 24, 5 + 13 + 4 + 11 + 5},  // padding, icon, gap, chevron, padding
      {9, false, 20, 20},
      {20, false, 31, 31},
      {20, true, 31, 5 + 20 + 4 + 18 + 5},
      {5, false, 16, 16},  // the icon stays 8 px; the box is 16 px high
      {5, true, 16, 5 + 8 + 4 + 8 + 5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.ui_size << (c.menu ? " menu" : ""));
    Appearance a;
    a.ui_font_size = c.ui_size;
    ButtonFixture f([&] {
      return toolbar_icon_button(theme, a, "korvo-toolbar-tasks", icon_bytes("list"), "Tasks",
                                 false, c.menu);
    });
    f.t.draw();
    const QRectF b = *f.t.bounds("korvo-toolbar-tasks");
    EXPECT_EQ(b.height(), c.height);
    EXPECT_EQ(b.width(), c.width);
  }
}

TEST(ToolbarIconButton, IconColourShowsTheActiveFlagAndTheHoverFillsPanelDim) {
  const Theme theme = probe_theme();
  Appearance a;
  a.ui_font_size = 13;
  for (bool active : {false, true}) {
    SCOPED_TRACE(active);
    ButtonFixture f([&] {
      return toolbar_icon_button(theme, a, "korvo-t", icon_bytes("square-fill"), "Tip", active,
                                 false);
    });
    const QImage rest = f.t.render_image();
    // "square-fill" fills the middle of its 13 px box, centred in the 24 px button.
    EXPECT_EQ(color_at(rest, 12, 12).rgb(), qcolor(active ? theme.panel_fg : theme.muted).rgb());
    // The 13 px icon covers 5.5 to 18.5 of the 24 px button, so x = 2 shows only the fill, which
    // is transparent at rest.
    EXPECT_EQ(color_at(rest, 2, 12).alpha(), 0);
    f.t.hover("korvo-t");
    f.t.render_image();  // the fill starts easing in the first painted frame
    f.t.clock().advance(kHoverFillDuration);
    // The same `panel_dim` is expected for both values of `active`.
    EXPECT_EQ(color_at(f.t.render_image(), 2, 12), qcolor(theme.panel_dim));
  }
}

TEST(ToolbarIconButton, ShowsItsTooltipAfterThePointerRests) {
  const Theme theme = probe_theme();
  Appearance a;
  ButtonFixture f([&] {
    return toolbar_icon_button(theme, a, "korvo-t", icon_bytes("list"), "Tasks", false, false);
  });
  f.t.draw();
  f.t.hover("korvo-t");
  f.t.render_image();  // the fill starts easing in the first painted frame
  // The 50 ms beyond the delay keep the check off the exact moment at which the tooltip is due.
  f.t.advance(korvo_ui::kTooltipDelay + 50ms);
  EXPECT_TRUE(f.t.window().tooltip_bounds().has_value());
}

TEST(TooltipView, ShowsTheTitleOverItsColouredLinesOnHover) {
  const Theme theme = probe_theme();
  ButtonFixture f([&] {
    return korvo_ui::div().id("korvo-t").size(px(20)).tooltip(tooltip_view(
        theme, 12, "Mar 7", {{"3 turns", theme.panel_fg}, {"1.20K tokens", theme.muted}}));
  });
  f.t.draw();
  f.t.hover("korvo-t");
  f.t.advance(korvo_ui::kTooltipDelay + 50ms);
  // The texts are joined without a separator: "Mar 7" followed by "3 turns" reads "Mar 73 turns".
  EXPECT_EQ(f.t.text("korvo-tooltip"), "Mar 73 turns1.20K tokens");
  EXPECT_EQ(f.t.text("korvo-tooltip-line-1"), "1.20K tokens");
  const auto title = f.t.bounds("korvo-tooltip-title"), line = f.t.bounds("korvo-tooltip-line-0");
  // Both must exist before they are dereferenced, so this assertion ends the test instead of going
  // on.
  ASSERT_TRUE(title && line);
  EXPECT_LT(title->bottom(), line->bottom()) << "the lines stand under the title";
}

// At 40 px the icon is 23.2 px square and covers about 8.4 to 31.6. So (20, 20) shows the icon's
// colour and (3, 20) only the hover fill.
TEST(SquareIconButton, SizeIconAndHoverFillPerKind) {
  const Theme t = probe_theme();
  const struct {
    ButtonKind kind;
    Rgba ink, hover;
  } kCases[] = {
      {ButtonKind::Primary, t.accent, t.panel_dim},
      {ButtonKind::Secondary, t.panel_fg, t.panel_dim},
      {ButtonKind::Ghost, t.muted, t.panel_dim},
      {ButtonKind::Danger, t.alert, t.alert.with_alpha_scaled(0.16f)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    ButtonFixture f(
        [&] { return square_icon_button("korvo-sq", icon_bytes("square-fill"), c.kind, t, 40); });
    const QImage rest = f.t.render_image();
    EXPECT_EQ(f.t.bounds("korvo-sq")->size(), QSizeF(40, 40));
    EXPECT_EQ(color_at(rest, 20, 20).rgb(), qcolor(c.ink).rgb());
    EXPECT_EQ(color_at(rest, 3, 20).alpha(), 0);
    f.t.hover("korvo-sq");
    f.t.render_image();  // the fill starts easing in the first painted frame
    f.t.clock().advance(kHoverFillDuration);
    const QColor hovered = color_at(f.t.render_image(), 3, 20);
    EXPECT_NEAR(hovered.alphaF(), c.hover.a, 1.0 / 255);
    // A translucent colour comes back from the premultiplied image a few units off.
    const QColor want = qcolor(c.hover);
    // At 0.16 alpha is stored as about 41, so a premultiplied channel has only some 41 steps, each
    // about 6 wide. Rounding can then miss by about 3, which the 4 allows for.
    EXPECT_NEAR(hovered.red(), want.red(), 4);
    EXPECT_NEAR(hovered.green(), want.green(), 4);
    EXPECT_NEAR(hovered.blue(), want.blue(), 4);
  }
}

TEST(TextButtonGhost, KindsTextWithoutBorderOrRestFill) {
  const Theme t = probe_theme();
  const struct {
    ButtonKind kind;
    Rgba text;
  } kCases[] = {
      {ButtonKind::Secondary, t.fg}, {ButtonKind::Ghost, t.muted}, {ButtonKind::Danger, t.alert}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    ButtonFixture f([&] { return text_button_ghost("korvo-g", "Discard", c.kind, t, 12, 24, 8); });
    const QImage rest = f.t.render_image();
    const QRectF b = *f.t.bounds("korvo-g");
    EXPECT_EQ(b.height(), 24);
    // Reads the outermost pixel column, where a 1 px border would be painted.
    EXPECT_EQ(color_at(rest, static_cast<int>(b.left()), static_cast<int>(b.center().y())).alpha(),
              0)
        << "no border";
    EXPECT_EQ(f.fill_pixel("korvo-g").alpha(), 0) << "no fill at rest";
    // Searches the button for one pixel in exactly the kind's colour. Where the glyphs fall
    // depends on the font, so no fixed position is assumed.
    bool text_in_kind_colour = false;
    for (int x = static_cast<int>(b.left());
         x < static_cast<int>(b.right()) && !text_in_kind_colour; ++x)
      for (int y = static_cast<int>(b.top()); y < static_cast<int>(b.bottom()); ++y)
        if (rest.pixelColor(x, y).rgb() == qcolor(c.text).rgb()) {
          // The break leaves only the inner loop; the flag in the outer loop's condition ends the
          // search.
          text_in_kind_colour = true;
          break;
        }
    EXPECT_TRUE(text_in_kind_colour);
  }
}

TEST(StatusChip, SelectedInPanelFgRestingInMutedAtEighteenPixels) {
  const Theme t = probe_theme();
  const struct {
    bool selected;
    Rgba ink;
  } kCases[] = {{true, t.panel_fg}, {false, t.muted}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.selected);
    // No size is passed, so the 18 px checked below is the default, kStatusChipSize.
    ButtonFixture f(
        [&] { return status_chip("korvo-chip", icon_bytes("square-fill"), c.selected, t); });
    const QImage image = f.t.render_image();
    EXPECT_EQ(f.t.bounds("korvo-chip")->size(), QSizeF(18, 18));
    // The icon is 10.44 px square here and covers about 3.8 to 14.2, so (9, 9) lies well inside
    // it.
    EXPECT_EQ(color_at(image, 9, 9).rgb(), qcolor(c.ink).rgb());
  }
  ButtonFixture small([&] {
    // The id is added to the finished chip, and the bounds lookup below depends on it.
    return korvo_ui::div().child(status_chip_small(icon_bytes("square-fill"), t).id("korvo-small"));
  });
  const QImage image = small.t.render_image();
  EXPECT_EQ(small.t.bounds("korvo-small")->size(), QSizeF(18, 18));
  EXPECT_EQ(color_at(image, 9, 9).rgb(), qcolor(t.muted).rgb());
}

}  // namespace
}  // namespace korvo::gui::style
