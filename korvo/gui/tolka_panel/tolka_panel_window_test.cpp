// korvo/gui/tolka_panel/tolka_panel_window_test.cpp — the contacts panel in a main window: made on
// the first reveal of the Tolka tab and kept, holding the sidebar's keys, giving them back to the
// panes on a second Escape, and saving the online switch through the window's settings.
#include "korvo/gui/tolka_panel/tolka_panel_window.h"

#include <gtest/gtest.h>

#include "korvo/gui/layout_springs.h"
#include "korvo/gui/tolka_panel/tolka_panel_slot.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/key_routing.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo/settings.h"

namespace korvo::gui {
namespace {

using testing::RootWindow;
using testing::ShellFixture;

// Reveals the Tolka tab and lets the sidebar's spring settle.
void reveal(ShellFixture& f, RootWindow& w) {
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { reveal_in_right_sidebar(v, cx); });
  f.clock.advance(std::chrono::seconds(2));
  w.redraw();
}

tolka_panel::TolkaPanelSlot& panel_slot(RootWindow& w) {
  return w.view->pages.get<tolka_panel::TolkaPanelSlot>();
}

KeyFocus::Kind keys_of(RootWindow& w) { return key_focus(key_focus_inputs(*w.view)).kind; }

TEST(TolkaPanelWindow, TheFirstRevealMakesThePanelWhichKeepsTheKeysUntilASecondEscape) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1400, 900));
  w.view->right_sidebar.tab = RightSidebarTab::Tolka;
  w.view->layout_motion.open = w.view->overlays.right_sidebar_focused = true;
  EXPECT_EQ(keys_of(w), KeyFocus::Kind::Terminal) << "no panel yet: the terminal has the keys";
  w.view->layout_motion.open = w.view->overlays.right_sidebar_focused = false;
  w.view->right_sidebar.tab = RightSidebarTab::Files;

  reveal(f, w);
  ASSERT_TRUE(panel_slot(w).panel.has_value());
  const auto first = *panel_slot(w).panel;
  EXPECT_TRUE(w.window.bounds("korvo-tolka-panel").has_value());
  EXPECT_EQ(w.view->right_sidebar.tab, RightSidebarTab::Tolka);
  EXPECT_EQ(keys_of(w), KeyFocus::Kind::SideTab);
  reveal(f, w);
  EXPECT_TRUE(*panel_slot(w).panel == first) << "kept for the window's life";

  // The interface size reaches the panel as it is: the corner radius's clamp is not the font's.
  w.view->settings.ui_font_size = 20;
  first->notify();
  w.redraw();
  const korvo_ui::Style* root = w.style_of("korvo-tolka-panel");
  ASSERT_TRUE(root != nullptr && root->text.font_size);
  EXPECT_FLOAT_EQ(root->text.font_size->value, 20);

  first->focus_input(w.window.window(), tolka_panel::TolkaPanel::kChannel);
  w.redraw();
  w.window.key("escape");
  w.redraw();
  EXPECT_TRUE(first->state().focus.is_focused(w.window.window())) << "the field gave it up";
  EXPECT_EQ(keys_of(w), KeyFocus::Kind::SideTab);
  w.window.key("escape");
  w.redraw();
  EXPECT_FALSE(w.view->overlays.right_sidebar_focused);
  EXPECT_EQ(keys_of(w), KeyFocus::Kind::Terminal) << "the panes have the keys again";
}

// The switch saves through the window's own writer: a change another window saved meanwhile
// stays, and the window's next tick keeps the new value.
TEST(TolkaPanelWindow, TheOnlineSwitchSavesOnlyItsSettingThroughTheWindow) {
  ShellFixture f;
  RootWindow a(f, QSizeF(1400, 900));
  RootWindow b(f, QSizeF(1400, 900));
  reveal(f, a);
  b.view->settings.index_agents = true;
  b.view->save_settings();
  a.window.click("korvo-tolka-reachable");
  f.tick(a.view);
  EXPECT_TRUE(a.view->settings.tolka_online);
  const settings::Settings saved = settings::Settings::load(f.config_dir());
  EXPECT_TRUE(saved.tolka_online);
  EXPECT_TRUE(saved.index_agents) << "the other window's change survived";
  tolka_social::set_online(tolka_social::social_state(), false);
}

// A click in the add-contact form's field gives it the keys the window routes to the panel.
TEST(TolkaPanelWindow, TypingAfterAClickInTheDeviceIdFieldFillsIt) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1400, 900));
  tolka_social::set_online(tolka_social::social_state(), true);
  reveal(f, w);
  f.clock.advance(std::chrono::milliseconds(200));
  w.redraw();
  const auto field = w.window.bounds("korvo-tolka-contact-id-field");
  ASSERT_TRUE(field.has_value());
  // The middle of the framed box, below its empty caption.
  w.window.click_at(QPointF(field->center().x(), field->bottom() - 14));
  w.redraw();
  w.window.key("b");
  w.window.key("e");
  w.redraw();
  const auto& panel = *panel_slot(w).panel;
  EXPECT_EQ(panel->state().inputs[tolka_panel::TolkaPanel::kAddress]->shared_text->text(), "be");
  tolka_social::set_online(tolka_social::social_state(), false);
}

}  // namespace
}  // namespace korvo::gui
