/*
 * Draws the tip card and the drag pill in test windows and checks their bounds and opacity, then
 * checks which font, line height and theme a text field takes from the settings. The tip test
 * depends on its order of frames: one fade runs to its end, the card is taken away for a frame,
 * and its return must start a new fade.
 */
#include "korvo/gui/window/root/sidebar_tip.h"

#include <gtest/gtest.h>

#include "korvo/gui/window/root/window_text_style.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/harness.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;

TEST(SidebarTip, LongLinesWrapInsideTheCardAndEachShownTipFadesInOnce) {
  // The window is far wider than the card's 420 px, so only the card's own limit can make the long
  // line wrap.
  korvo_ui::TestWindow w(QSizeF(1200, 800));
  const style::Rgba white = style::rgb(0xffffff);
  constexpr const char* kLongLine =
      "started in ~/work/korvo on the branch that renames every page of the settings window, "
      "then waited for an answer about the relay list and went on with the tests";
  const SidebarTip tip{"claude · working", white, {{kLongLine, white}}, style::rgb(0x202020)};
  // The render callback holds this by reference, so a change takes effect with the next frame
  // drawn.
  bool shown = true;
  w.set_root_render([&](korvo_ui::Window&) {
    // Under a parent, as the tooltip layer places it: a root always fills the window.
    return korvo_ui::div().child(shown ? render_sidebar_tip(tip) : korvo_ui::div());
  });
  w.draw();
  const auto card = w.bounds("korvo-sidebar-tip");
  ASSERT_TRUE(card);
  EXPECT_LE(card->width(), kSidebarTipMaxWidth);
  EXPECT_GT(card->height(), 3 * kSidebarTipTextSize) << "the line wrapped";
  EXPECT_FLOAT_EQ(w.window().painted_style_of("korvo-sidebar-tip")->opacity_factor, 0);
  w.advance(200ms);
  EXPECT_FLOAT_EQ(w.window().painted_style_of("korvo-sidebar-tip")->opacity_factor, 1);
  w.draw();
  EXPECT_FLOAT_EQ(w.window().painted_style_of("korvo-sidebar-tip")->opacity_factor, 1)
      << "no second fade while it stays";

  // A frame has to be drawn without the card. Switching the flag off and on between two draws
  // would leave the same element in place, with its fade already over.
  shown = false;
  w.window().request_frame();
  w.draw();
  shown = true;
  w.window().request_frame();
  w.draw();
  EXPECT_FLOAT_EQ(w.window().painted_style_of("korvo-sidebar-tip")->opacity_factor, 0)
      << "shown again, it fades in again";
}

TEST(TolkaDrag, AnEmptyLabelStillDrawsThePill) {
  korvo_ui::TestWindow w(QSizeF(400, 300));
  w.set_root_render([](korvo_ui::Window&) {
    return korvo_ui::div().child(
        render_tolka_drag({"", style::rgb(0x333333), style::rgb(0xffffff), 12, "p:ana"}));
  });
  w.draw();
  const auto pill = w.bounds("korvo-tolka-drag");
  ASSERT_TRUE(pill);
  // No text gives the pill any height here, so the 28 px come from the fixed height alone.
  EXPECT_DOUBLE_EQ(pill->height(), kTolkaDragHeight);
}

TEST(ApplyTextStyle, TheFieldTakesTheInterfaceFontAsItIsWithRoomyLines) {
  testing::ShellFixture f;
  auto view = f.open_window();
  settings::Settings s;
  s.ui_font_size = 14;
  s.ui_font = "Arimo";
  style::Theme theme = style::default_theme();
  // A colour of its own sets this theme apart from the default one, so the comparison below shows
  // that the given theme arrived.
  theme.fg = style::rgb(0x123456);
  text_input::TextInput& field = *view->fields.dialog;
  apply_text_style(field, s, theme);
  EXPECT_FLOAT_EQ(field.font_size, 14);
  // The line height is 1.45 times the font size: 14 × 1.45 = 20.3.
  EXPECT_FLOAT_EQ(field.line_height, 20.3f);
  EXPECT_EQ(field.font.family, "Arimo");
  EXPECT_EQ(field.theme, theme);
  s.ui_font_size = 30;
  apply_text_style(field, s, theme);
  EXPECT_FLOAT_EQ(field.font_size, 30) << "no cap at 16: the font steps go to 32";
}

}  // namespace
}  // namespace korvo::gui
