// Tests of the chrome elements: colour conversion, toolbar placement and fade.
#include "korvo/gui/terminal/pane_chrome.h"

#include "korvo_ui/harness.h"

#include <gtest/gtest.h>

namespace korvo::gui::terminal {
namespace {

using namespace std::chrono_literals;
using korvo_ui::div;
using korvo_ui::px;

// Checks the colour conversion against known values, then lays the elements out in a test window
// and reads back their bounds and opacity. The toolbar tests install a render callback, draw, and
// only then query by element id. Time moves only when the test advances it, so the fade can be
// checked at chosen moments. The last test needs no window: it looks at which toolbar pane_toolbar
// returns.
TEST(ToHsla, UsesTheHslFormulas) {
  // Hue is a fraction of the full circle: blue at 240 degrees is 2/3 and magenta at 300 is 5/6.
  // Grey has no hue, so 0 is expected. For {1, 0.5, 0.5} the lightness is 0.75 and the saturation
  // is still 1.
  const struct {
    Rgba in;
    korvo_ui::Hsla out;
  } kCases[] = {
      {{1, 0, 0, 1}, {0, 1, 0.5f, 1}},        {{0, 0, 1, 0.5f}, {2.0f / 3, 1, 0.5f, 0.5f}},
      {{1, 0, 1, 1}, {5.0f / 6, 1, 0.5f, 1}}, {{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0.5f, 1}},
      {{1, 0.5f, 0.5f, 1}, {0, 1, 0.75f, 1}},
  };
  for (const auto& c : kCases) {
    const auto h = to_hsla(c.in);
    EXPECT_NEAR(h.h, c.out.h, 1e-6);
    EXPECT_NEAR(h.s, c.out.s, 1e-6);
    EXPECT_NEAR(h.l, c.out.l, 1e-6);
    // Alpha takes no part in the conversion, so it is compared exactly.
    EXPECT_EQ(h.a, c.out.a);
  }
}

// The focus flag is left at its default, which the case with the cursor outside every frame relies
// on.
PaneCard sample_card() {
  PaneCard c;
  c.index = 1;
  c.left = 331;
  c.top = 0;
  c.width = 326;
  c.height = 361;
  c.title_bottom = 16;
  c.cell_height = 16;
  c.border_widths = {1, 1, 1, 1};
  c.rounded = {true, true, true, true};
  return c;
}

TEST(Toolbar, SitsOnTheCardsTitleRowAndFadesIn) {
  korvo_ui::TestWindow t(QSizeF(800, 400));
  const PaneCard card = sample_card();
  t.set_root_render([&](korvo_ui::Window&) {
    // Built anew inside the callback because toolbar consumes the vector, and the window is drawn
    // more than once.
    std::vector<korvo_ui::Element> items;
    items.push_back(div().id("button").w(px(20)).h(px(10)));
    return div()
        .size_full()
        .child(pane_card_element(card, 8))
        .child(toolbar(card, std::move(items)));
  });
  t.draw();
  EXPECT_EQ(t.bounds("korvo-pane-toolbar-1"), QRectF(331, 16, 326, 16));
  // Packed at the right end with 7 px to spare, centred vertically.
  EXPECT_EQ(t.bounds("button"), QRectF(331 + 326 - 7 - 20, 19, 20, 10));
  EXPECT_EQ(t.bounds("korvo-pane-card-1"), QRectF(331, 0, 326, 361));
  const auto* style = t.window().painted_style_of("korvo-pane-toolbar-1");
  ASSERT_TRUE(style);
  // The first draw starts the fade, so the bar is laid out at full size but still invisible.
  EXPECT_EQ(style->opacity_factor, 0);
  // Advancing only moves the clock; the new opacity appears with the next draw. 70 ms is the
  // halfway point, hence 1 - 0.5^5 = 0.96875.
  t.advance(70ms);
  t.draw();
  EXPECT_NEAR(t.window().painted_style_of("korvo-pane-toolbar-1")->opacity_factor,
              1 - std::pow(0.5f, 5.0f), 1e-4);
  t.advance(80ms);
  t.draw();
  EXPECT_EQ(t.window().painted_style_of("korvo-pane-toolbar-1")->opacity_factor, 1);
}

TEST(Toolbar, LoneToolbarSitsTopRight) {
  korvo_ui::TestWindow t(QSizeF(400, 300));
  t.set_root_render([&](korvo_ui::Window&) {
    std::vector<korvo_ui::Element> items;
    items.push_back(div().id("button").w(px(30)).h(px(10)));
    return div().size_full().child(toolbar_lone(std::move(items), 16));
  });
  t.draw();
  // No width was set, so the bar takes the button's 30 px and starts at 364.
  EXPECT_EQ(t.bounds("korvo-pane-toolbar-lone"), QRectF(400 - 6 - 30, 0, 30, 16));
}

TEST(PaneToolbar, ShownOverTheFirstFocusedCardOrAloneWithoutCards) {
  PaneCard a = sample_card(), b = sample_card();
  a.index = 0;
  b.index = 1;
  const struct {
    const char* name;
    std::vector<PaneCard> cards;
    bool contents;
    const char* shown;  // the toolbar's id, or null for none
  } kCases[] = {
      {"no cards", {}, true, "korvo-pane-toolbar-lone"},
      {"no contents", {}, false, nullptr},
      {"cursor outside every frame", {a, b}, true, nullptr},
      {"second focused",
       {a,
        [&] {
          // Changes a copy, so the other cases still see b unfocused.
          auto c = b;
          c.focused = 1;
          return c;
        }()},
       true,
       "korvo-pane-toolbar-1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<korvo_ui::Element> items;
    if (c.contents) items.push_back(div().w(px(10)).h(px(10)));
    auto bar = pane_toolbar(c.cards, std::move(items), 16);
    // Stops the case on a mismatch, so the id below is compared only when one is expected and
    // c.shown is not null.
    ASSERT_EQ(bar.has_value(), c.shown != nullptr);
    if (bar) {
      EXPECT_EQ(bar->element_id(), c.shown);
    }
  }
}

}  // namespace
}  // namespace korvo::gui::terminal
