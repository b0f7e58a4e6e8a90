// korvo/gui/style/toast_card_test.cpp — the toast card per level: texts and their colours, the
// icons and the close mark, sizes from the text scale, wrapping and corners.
#include "korvo/gui/style/toast_card.h"

#include <gtest/gtest.h>

#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/internal/kit_test_support.h"
#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo/gui/style/internal/test_pixels.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using namespace std::chrono_literals;
using internal::color_at;
using internal::probe_theme;
using internal::qcolor;
using internal::RadiusGuard;
using internal::text_node;
using korvo_ui::px;
using Kind = korvo_ui::Element::Kind;

// Shows one card at the top left of a 400 × 300 window, so tests can sample fixed pixels of it.
// The render callback captures `this`, so a fixture must stay where it was constructed. `build`
// runs again for each root render and must return a new element every time.
struct ToastFixture {
  korvo_ui::TestWindow t{QSizeF(400, 300)};
  std::function<korvo_ui::Element()> build;
  explicit ToastFixture(std::function<korvo_ui::Element()> b) : build(std::move(b)) {
    t.set_root_render([this](korvo_ui::Window&) {
      return korvo_ui::div().flex().flex_col().items_start().child(build());
    });
  }
  // Reads the window's current frame, so draw first. A missing text records a failure and falls
  // back to entry 0 rather than dereferencing null.
  const korvo_ui::ResolvedTextStyle& style_of(const std::string& text) {
    const auto* n = text_node(t.window(), text);
    EXPECT_NE(n, nullptr) << text;
    return t.window().frame().text_styles[n ? n->text_style : 0];
  }
};

// The document of an SVG node, to tell which icon it shows.
std::vector<korvo_ui::SvgContent> svgs(const korvo_ui::Window& w) {
  std::vector<korvo_ui::SvgContent> out;
  for (const auto& n : w.frame().nodes) {
    // The null check comes first because a node may have no element. The kind is tested before
    // std::get, which throws when the variant holds another alternative.
    if (n.element && n.element->kind() == Kind::Svg) {
      out.push_back(std::get<korvo_ui::SvgContent>(n.element->content()));
    }
  }
  return out;
}

// Info has no title and the other two levels have one, so both message colours are covered.
TEST(ToastCard, LevelIconColourTitleAndMessagePerKind) {
  const Theme t = probe_theme();
  // U = 13 gives third 13, fourth 12 and fifth 11, the numbers expected below.
  const TextScale sizes = text_scale_for(13);
  const struct {
    ToastLevel level;
    const char* icon;
    Rgba color;
    std::optional<std::string> title;
  } kCases[] = {
      {ToastLevel::Info, "info", t.muted, std::nullopt},
      {ToastLevel::Success, "check", t.ok, std::string("Task added")},
      {ToastLevel::Error, "circle-alert", t.alert, std::string("Push failed")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.icon);
    // The title is copied into toast_card's by-value parameter, so the move inside leaves the case
    // intact for further renders and for the checks below.
    ToastFixture f(
        [&] { return toast_card("korvo-toast-1", c.level, c.title, "The message", t, sizes); });
    f.t.draw();
    const auto icons = svgs(f.t.window());
    // The order is the one toast_card adds them in: level icon, then close mark. The assertion
    // stops the test before a wrong count could be indexed.
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].bytes, icon_bytes(c.icon));
    EXPECT_EQ(icons[1].bytes, icon_bytes("x"));
    const auto boxes = internal::bounds_of_kind(f.t.window(), Kind::Svg);
    EXPECT_EQ(boxes[0].size(), QSizeF(13, 13));  // the third size
    EXPECT_EQ(boxes[1].size(), QSizeF(11, 11));  // the fifth size
    const auto& message = f.style_of("The message");
    EXPECT_EQ(message.font_size, 12);
    EXPECT_EQ(message.color, to_hsla(c.title ? t.muted : t.panel_fg));
    if (c.title) {
      const auto& title = f.style_of(*c.title);
      EXPECT_EQ(title.font_size, 12);
      EXPECT_EQ(title.font_weight, 600);
      EXPECT_EQ(title.color, to_hsla(t.panel_fg));
    }
    EXPECT_EQ(toast_color(c.level, t), c.color);
    const korvo_ui::Style* card = f.t.window().painted_style_of("korvo-toast-1");
    EXPECT_EQ(card->background.color, to_hsla(t.sidebar_bg));
    EXPECT_EQ(card->border_hsla, to_hsla(t.border));
  }
}

TEST(ToastCard, IconsCentreOnTheFirstLineWhileALongMessageWraps) {
  const Theme t = probe_theme();
  // At U = 9 the fourth size is 8, so the line is 11.2 px; at 13 it is 16.8 px and at 20 it is
  // 26.6 px. The icons must follow the line through all three.
  for (float u : {9.0f, 13.0f, 20.0f}) {
    SCOPED_TRACE(u);
    const TextScale sizes = text_scale_for(u);
    const std::string message =
        "git push was rejected: the remote holds work that you do not have locally. Pull first, "
        "then push again, and the branch will be up to date.";
    ToastFixture f([&] {
      return toast_card("korvo-toast-2", ToastLevel::Error, std::nullopt, message, t, sizes);
    });
    f.t.draw();
    const QRectF card = *f.t.bounds("korvo-toast-2");
    EXPECT_EQ(card.width(), 320);
    const float line = sizes.fourth * 1.4f;
    const auto* text = text_node(f.t.window(), message);
    ASSERT_NE(text, nullptr);
    // One line is at most about 1 × `line` high and two are about 2 ×, so 1.5 separates them
    // without depending on where the text breaks.
    EXPECT_GT(text->bounds.height(), 1.5 * line);        // it wrapped
    EXPECT_LE(text->bounds.right(), card.right() - 13);  // inside the border and padding
    const auto icons = internal::bounds_of_kind(f.t.window(), Kind::Svg);
    // At U = 13 this is 1 + 8 + 8.4 = 17.4 px below the card's top. Centring on the whole wrapped
    // block instead would land lower and fail.
    const double first_line_centre = card.top() + 1 + 8 + line / 2;  // border, padding
    EXPECT_NEAR(icons[0].center().y(), first_line_centre, 0.01);
    EXPECT_NEAR(icons[1].center().y(), first_line_centre, 0.01);
    // The 13 px are the 1 px border and 12 px of padding. Equality shows that the text column took
    // all the spare width.
    EXPECT_EQ(icons[1].right(), card.right() - 13);
  }
}

TEST(ToastCard, SquareCornersAtRadiusZeroAndAHoverFillToPanel) {
  const Theme t = probe_theme();
  for (float g : {0.0f, 8.0f}) {
    SCOPED_TRACE(g);
    // Must come before the fixture renders, since toast_card reads corner_radius() while it builds
    // the card.
    RadiusGuard radius(g);
    ToastFixture f([&] {
      return toast_card("korvo-toast-3", ToastLevel::Info, std::nullopt, "Hi", t,
                        text_scale_for(13));
    });
    const QImage rest = f.t.render_image();
    // With radius 8 the corner arc is centred on (8, 8), and the middle of pixel (0, 0) is about
    // 10.6 px away, so the card leaves it unpainted. With radius 0 the border covers it.
    EXPECT_EQ(color_at(rest, 0, 0).alpha() > 128, g == 0);
    // The point is halfway across the card, below the 1 px border and above the text, which starts
    // 9 px down, so only the fill is sampled.
    EXPECT_EQ(color_at(rest, 160, 4), qcolor(t.sidebar_bg));
    f.t.hover("korvo-toast-3");
    f.t.render_image();  // the fill starts easing in the first painted frame
    // Advancing by the whole duration ends the easing, so the next frame can be compared with
    // `panel` exactly.
    f.t.clock().advance(kHoverFillDuration);
    const QImage hovered = f.t.render_image();
    EXPECT_EQ(color_at(hovered, 160, 4), qcolor(t.panel));
    // The hover fill has to follow the corners too: a square fill would paint this pixel at radius
    // 8.
    EXPECT_EQ(color_at(hovered, 0, 0).alpha() > 128, g == 0);
    EXPECT_EQ(f.t.cursor(), korvo_ui::CursorStyle::Pointer);
  }
}

}  // namespace
}  // namespace korvo::gui::style
