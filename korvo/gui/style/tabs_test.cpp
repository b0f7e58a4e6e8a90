// korvo/gui/style/tabs_test.cpp — the tab builders' looks at rest and under the pointer (styles
// and pixels), their frame at each text size, the strip tab's glide target, and the fading title.
#include "korvo/gui/style/tabs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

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

// One builder's element at the top-left of a black window.
struct TabFixture {
  korvo_ui::TestWindow t{QSizeF(300, 60)};
  std::function<korvo_ui::Element(korvo_ui::Window&)> build;
  // The render callback captures `this`, so a fixture must stay where it was constructed. `build`
  // runs again in every frame, which lets a test change captured values between frames.
  explicit TabFixture(std::function<korvo_ui::Element(korvo_ui::Window&)> b) : build(std::move(b)) {
    t.set_root_render([this](korvo_ui::Window& w) {
      return korvo_ui::div()
          .size_full()
          .bg(korvo_ui::rgb(0x000000))
          .flex()
          .items_start()
          .child(build(w));
    });
  }
  // Paints a frame first, so the style reflects the current pointer and clock. Tests that compare
  // two frames copy the result before calling this again. The id must have been painted, as the
  // lookup is dereferenced unchecked.
  const korvo_ui::Style& style(std::string_view id) {
    t.render_image();
    return *t.window().painted_style_of(id);
  }
};

TEST(TabItem, FrameAtEachTextSizeAndItsLookAtRestAndHovered) {
  const Theme th = probe_theme();
  for (float size : {9.0f, 13.0f, 20.0f}) {
    for (bool selected : {false, true}) {
      SCOPED_TRACE(testing::Message() << size << (selected ? " selected" : ""));
      TabFixture f([&](korvo_ui::Window&) {
        return tab_item(tab_id("korvo-browser-tab", 2), "Docs", selected, th, size);
      });
      QImage rest = f.t.render_image();
      auto b = f.t.bounds("korvo-browser-tab-2");
      // Stops the test here if the id was not painted, before the bounds are dereferenced.
      ASSERT_TRUE(b);
      EXPECT_FLOAT_EQ(b->height(), 26);
      EXPECT_EQ(f.style("korvo-browser-tab-2").text.color,
                to_hsla(selected ? th.panel_fg : th.muted));
      // The padding is 0.75 rem, 12 px at a 16 px rem, so x = 5 meets the fill and never the
      // label; y = 13 is the middle of the 26 px height, away from the corners.
      const int x = 5, y = 13;  // inside the left padding
      // An unselected tab's fill is transparent at rest, so the window's black shows through.
      EXPECT_EQ(color_at(rest, x, y), selected ? qcolor(th.panel) : QColor(0, 0, 0));
      f.t.hover("korvo-browser-tab-2");
      f.t.render_image();  // the fill starts easing at the first frame painted under the pointer
      // Longer than the 120 ms ease, so the fill has settled on `panel` when it is sampled.
      f.t.clock().advance(200ms);
      EXPECT_EQ(f.style("korvo-browser-tab-2").text.color, to_hsla(th.panel_fg));
      EXPECT_EQ(color_at(f.t.render_image(), x, y), qcolor(th.panel));
      EXPECT_EQ(f.t.cursor(), korvo_ui::CursorStyle::Pointer);
    }
  }
}

TEST(TabDisabled, FadedWithoutHoverOrCursor) {
  const Theme th = probe_theme();
  TabFixture f(
      [&](korvo_ui::Window&) { return tab_disabled("pg-tab-disabled", "History", th, 12); });
  QImage rest = f.t.render_image();
  EXPECT_FLOAT_EQ(f.style("pg-tab-disabled").opacity_factor, kDisabledTabOpacity);
  f.t.hover("pg-tab-disabled");
  f.t.clock().advance(200ms);
  // Comparing whole images catches a change anywhere in the window, not just in the style fields.
  EXPECT_EQ(f.t.render_image(), rest);
  EXPECT_EQ(f.t.cursor(), korvo_ui::CursorStyle::Arrow);
}

TEST(StripTab, HoverLooksCornersAndTheGlideTarget) {
  const Theme th = probe_theme();
  const korvo_ui::Hsla clear = to_hsla(Rgba{0, 0, 0, 0});
  // The soft background the builder makes from `panel_fg` at alpha 0.08, spelled out here so the
  // expected value does not come from the builder.
  const korvo_ui::Hsla soft = to_hsla(Rgba{th.panel_fg.r, th.panel_fg.g, th.panel_fg.b, 0.08f});
  for (float g : {0.0f, 8.0f}) {
    for (bool selected : {false, true}) {
      SCOPED_TRACE(testing::Message() << "G " << g << (selected ? " selected" : ""));
      RadiusGuard radius(g);
      // A fresh target for each case, so an unselected tab starts with an empty one and any write
      // to it would show.
      GlideTarget target = make_glide_target();
      TabFixture f([&](korvo_ui::Window&) {
        return strip_tab("korvo-right-tab-Ports", "Ports", selected, target, th, 12);
      });
      // A copy, because the hovered frame is painted before the two are compared. This call also
      // paints the first frame, in whose prepaint the target is written.
      const korvo_ui::Style rest = f.style("korvo-right-tab-Ports");
      EXPECT_EQ(rest.radii.top_left, g > 0 ? 12.0f : 0.0f);
      EXPECT_EQ(rest.border_hsla, clear);
      EXPECT_EQ(rest.text.color, to_hsla(selected ? th.panel_fg : th.muted));
      // Only the selected tab reports where it is.
      if (selected) {
        ASSERT_TRUE(*target);
        // The first dereference reaches the shared slot, the second the rectangle in it. Equality
        // with the tab's full bounds shows that the reporter's 1 px border adjustment is right on
        // each side.
        EXPECT_EQ(**target, *f.t.bounds("korvo-right-tab-Ports"));
      } else {
        EXPECT_FALSE(*target);
      }
      f.t.hover("korvo-right-tab-Ports");
      const korvo_ui::Style hovered = f.style("korvo-right-tab-Ports");
      EXPECT_EQ(hovered.text.color, to_hsla(th.panel_fg));
      // Hover outlines only the unselected tab; the selected one keeps its transparent border and
      // its resting background.
      EXPECT_EQ(hovered.border_hsla, selected ? clear : to_hsla(th.border));
      EXPECT_EQ(hovered.background, selected ? rest.background : korvo_ui::Fill(soft));
      EXPECT_EQ(hovered.radii, rest.radii);
    }
  }
}

TEST(IconToggleFrame, LooksByStateAndHover) {
  const Theme th = probe_theme();
  const korvo_ui::Hsla clear = to_hsla(Rgba{0, 0, 0, 0});
  const korvo_ui::Fill soft(to_hsla(Rgba{th.panel_fg.r, th.panel_fg.g, th.panel_fg.b, 0.08f}));
  const korvo_ui::Hsla line = to_hsla(th.border);
  // All four combinations of on and enabled. Only off and enabled gains the on look under the
  // pointer; on and disabled shows that the on look survives the dimming.
  const struct {
    const char* id;
    bool on, enabled;
    bool hover_takes_on_look;
  } kCases[] = {
      {"pg-strip-icon-on", true, true, false},
      {"pg-strip-icon", false, true, true},
      {"pg-strip-icon-off", false, false, false},
      {"korvo-right-sidebar-close", true, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    TabFixture f([&](korvo_ui::Window&) { return icon_toggle_frame(c.id, c.on, c.enabled, th); });
    const korvo_ui::Style rest = f.style(c.id);
    EXPECT_EQ(f.t.bounds(c.id)->size(), QSizeF(26, 26));
    EXPECT_EQ(rest.border_hsla, c.on ? line : clear);
    // An off frame sets no background at all, so it compares equal to a default fill.
    EXPECT_EQ(rest.background, c.on ? soft : korvo_ui::Fill());
    EXPECT_FLOAT_EQ(rest.opacity_factor, c.enabled ? 1.0f : kDisabledTabOpacity);
    f.t.hover(c.id);
    const korvo_ui::Style hovered = f.style(c.id);
    EXPECT_EQ(f.t.cursor(),
              c.enabled ? korvo_ui::CursorStyle::Pointer : korvo_ui::CursorStyle::Arrow);
    // In the other three cases hovering must leave both the outline and the background as they
    // were at rest.
    if (c.hover_takes_on_look) {
      EXPECT_EQ(hovered.border_hsla, line);
      EXPECT_EQ(hovered.background, soft);
    } else {
      EXPECT_EQ(hovered.border_hsla, rest.border_hsla);
      EXPECT_EQ(hovered.background, rest.background);
    }
  }
}

TEST(FadeRuns, CharactersFadeByTheirCentresOverTheLast32Pixels) {
  // Ten characters of 10 px: W = 60 puts the fade zone at 28..60.
  auto x_at = [](std::size_t byte) { return static_cast<float>(byte) * 10; };
  EXPECT_TRUE(fade_runs("abcdefghij", 100, 100, x_at).empty());  // fits: unchanged
  // "c", centred at 25, lies before the zone and gets no run; "d", centred at 35, gets 7/32. "g",
  // centred at 65, is past the end, so a single run covers bytes 6 to 10.
  EXPECT_EQ(fade_runs("abcdefghij", 100, 60, x_at),
            (std::vector<FadeRun>{
                {3, 4, 7.0f / 32}, {4, 5, 17.0f / 32}, {5, 6, 27.0f / 32}, {6, 10, 1}}));
  // With no room the zone is -32..0, so "a", centred at 5, is already fully faded and one run
  // hides the whole text.
  EXPECT_EQ(fade_runs("abcdefghij", 100, 0, x_at), (std::vector<FadeRun>{{0, 10, 1}}));
  // A two-byte character ("é" at bytes 1..3) gets one value, by its centre.
  auto x_of = [](std::size_t byte) {
    // Indexed by byte: byte 2, inside "é", repeats the 10 of its start. There is no entry for byte
    // 6, the text's end, because `fade_runs` uses the width, 50, there.
    const float xs[] = {0, 10, 10, 20, 30, 40};
    return xs[byte];
  };
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // \xA9 escape. The zone is 8..40: "é" spans 10 to 20, is centred at 15 and gets 7/32.
  EXPECT_EQ(
      fade_runs("a\xC3\xA9"
                "bcd",
                50, 40, x_of),
      (std::vector<FadeRun>{{1, 3, 7.0f / 32}, {3, 4, 17.0f / 32}, {4, 5, 27.0f / 32}, {5, 6, 1}}));
}

TEST(FadedText, TheEndIsInvisibleAndAFittingTextIsPlain) {
  korvo_ui::TestWindow t(QSizeF(400, 40));
  // Captured by reference below, so assigning a new value changes the next frame without building
  // another window.
  float max_width = 60;
  const Font font{"DejaVu Sans"};
  t.set_root_render([&](korvo_ui::Window& w) {
    return korvo_ui::div()
        .size_full()
        .bg(korvo_ui::rgb(0xffffff))
        .flex()
        .items_start()
        .child(
            faded_text(w, "\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588", font, 20, max_width)
                .id("title")
                .text_color(korvo_ui::rgb(0x000000)));
  });
  QImage im = t.render_image();
  auto b = t.bounds("title");
  ASSERT_TRUE(b);
  const int y = static_cast<int>(b->center().y());
  EXPECT_EQ(color_at(im, 5, y), QColor(0, 0, 0));  // before the fade: unchanged
  EXPECT_EQ(color_at(im, static_cast<int>(b->right()) - 3, y), QColor(255, 255, 255));  // gone
  // Now wider than the text, so `faded_text` returns it plain. The pixel that was white, at the
  // same x from the first frame's bounds, must turn black.
  max_width = 1000;
  QImage fits = t.render_image();
  EXPECT_EQ(color_at(fits, static_cast<int>(b->right()) - 3, y), QColor(0, 0, 0));
}

}  // namespace
}  // namespace korvo::gui::style
