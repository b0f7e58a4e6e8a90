/*
 * The tests drive the bar through a whole RootWindow, with tabs written straight into the view's
 * lists and a clock that moves only when a test advances it. A redraw or a painted frame has to
 * follow a change before bounds and styles show it, so the checks come after one. Two tests open
 * no window: one calls reveal_tab on a bare TabStrip, the other calls tab_bar_background with
 * made-up themes.
 */
#include "korvo/gui/window/tab_bar/tab_bar.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <gtest/gtest.h>

#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/tab_bar/tab_strip.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_client::control::Tab;
using testing::RootWindow;
using testing::ShellFixture;

// Numbers count from 1, and each tab also gets an identity, "t1" for tab 1, that stays with it
// when a move gives it another number. An `active` outside 1 to `count` marks no tab.
std::vector<Tab> tabs_of(int count, int active) {
  std::vector<Tab> tabs;
  for (int i = 1; i <= count; ++i) {
    Tab t;
    t.index = static_cast<std::uint16_t>(i);
    t.tab_id = "t" + std::to_string(i);
    t.name = "tab " + std::to_string(i);
    t.active = i == active;
    tabs.push_back(t);
  }
  return tabs;
}

// The flag is set with the list because an empty list alone can't say whether one has arrived.
// Writing the lists directly passes by the feed's intake, so a held order doesn't keep these tabs
// out.
void give_tabs(RootWindow& w, std::vector<Tab> tabs) {
  w.view->lists.tabs = std::move(tabs);
  w.view->lists.tabs_received = true;
  w.redraw();
}

TEST(TabBar, PlaceholdersUntilTheFirstListThenTheTabsAtTheirWidths) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1400, 800));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(w.window.bounds("korvo-tab-skeleton-tile-" + std::to_string(i)));
    EXPECT_TRUE(w.window.bounds("korvo-tab-skeleton-label-" + std::to_string(i)));
  }
  const auto new_tab = w.window.bounds("korvo-new-tab");
  ASSERT_TRUE(new_tab);
  EXPECT_GT(new_tab->left(), w.window.bounds("korvo-tab-skeleton-label-2")->right());

  give_tabs(w, {});
  EXPECT_FALSE(w.window.bounds("korvo-tab-skeleton-tile-0")) << "an empty list is a list";
  EXPECT_TRUE(w.window.bounds("korvo-new-tab"));

  // Three tabs at full width take 660 of the window's 1400, so nothing has to shrink or scroll.
  give_tabs(w, tabs_of(3, 1));
  for (int i = 1; i <= 3; ++i) {
    const auto tab = w.window.bounds("korvo-tab-" + std::to_string(i));
    ASSERT_TRUE(tab) << i;
    EXPECT_FLOAT_EQ(tab->width(), 220);
  }
  give_tabs(w, tabs_of(1, 1));
  const auto only = w.window.bounds("korvo-tab-1");
  ASSERT_TRUE(only);
  EXPECT_LT(only->width(), 220) << "the only tab is as wide as its content";
}

// The clock stops at 3.9 s, where the click still counts, and at exactly 4.0 s, where it no longer
// does, so both sides of the limit are checked.
TEST(TabBar, AClickedTabStaysHighlightedForFourWholeSecondsAgainstTheDaemon) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1400, 800));
  give_tabs(w, tabs_of(3, 1));
  // The style is read anew at each call, so the same helper gives the colour after each redraw.
  // The tab has to be drawn, as the result is used without a check.
  auto color_of = [&](const char* id) { return w.style_of(id)->text.color; };
  const auto active = color_of("korvo-tab-1");
  const auto inactive = color_of("korvo-tab-3");
  // If both looks had one colour, the comparisons below would pass whichever tab was highlighted.
  ASSERT_NE(active, inactive);

  w.window.click("korvo-tab-3");
  w.window.hover("korvo-session-button");  // the hover look is the active one
  EXPECT_EQ(w.view->core.tab_strip.pending_tab_focus, 3);
  EXPECT_EQ(color_of("korvo-tab-3"), active) << "at once";
  EXPECT_EQ(color_of("korvo-tab-1"), inactive);
  f.clock.advance(3900ms);
  give_tabs(w, tabs_of(3, 1));  // the daemon still names tab 1
  EXPECT_EQ(color_of("korvo-tab-3"), active);
  f.clock.advance(100ms);
  // No new list comes with this redraw: the click lapses by the clock alone.
  w.redraw();
  EXPECT_EQ(color_of("korvo-tab-1"), active) << "from 4 s on the daemon's flag wins";
  EXPECT_EQ(color_of("korvo-tab-3"), inactive);
}

TEST(TabBar, DroppingATabOnAnotherReordersAtOnceAndSlidesTheDisplacedTabs) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1400, 800));
  give_tabs(w, tabs_of(3, 1));
  const float first_left = static_cast<float>(w.window.bounds("korvo-tab-1")->left());
  // The first move goes 4 past the threshold so that the press becomes a drag, the second reaches
  // the target. The target's centre is looked up during the drag, and the redraw lets the caller
  // read bounds in the new order.
  auto drag = [&](const char* from, const char* onto) {
    const QPointF start = w.window.center_of(from);
    w.window.mouse_down_at(start);
    w.window.mouse_move_to(start + QPointF(korvo_ui::kDragThreshold + 4, 0),
                           korvo_ui::MouseButton::Left);
    w.window.mouse_move_to(w.window.center_of(onto), korvo_ui::MouseButton::Left);
    w.window.mouse_up_at(w.window.center_of(onto));
    w.redraw();
  };
  drag("korvo-tab-1", "korvo-tab-1");
  EXPECT_FALSE(w.view->core.tab_strip.held_tab_order) << "a drop on itself moves nothing";

  // Tab 1 becomes 3, 2 becomes 1 and 3 becomes 2, so the identities read t2, t3, t1. Element ids
  // follow the number, which makes "korvo-tab-3" the dragged tab from here on.
  drag("korvo-tab-1", "korvo-tab-3");
  std::vector<std::string> order;
  for (const auto& t : w.view->lists.tabs) order.push_back(t.tab_id);
  EXPECT_EQ(order, (std::vector<std::string>{"t2", "t3", "t1"}));
  // The tab that was first is now drawn third, starting from where it stood.
  EXPECT_NEAR(w.window.bounds("korvo-tab-3")->left(), first_left, 1.0)
      << w.view->core.tab_strip.tab_slide_offsets.size() << " offsets, started "
      << w.view->core.tab_strip.tab_slide_started.has_value() << " positions "
      << w.view->core.tab_strip.tab_positions->size();
  // This is the slide's full length, so the offset is exactly 0. Two tabs of 220 now stand before
  // the moved one, 440 without any gap between them, and 400 leaves some slack.
  f.clock.advance(340ms);
  w.redraw();
  EXPECT_GT(w.window.bounds("korvo-tab-3")->left(), first_left + 400) << "settled by 0.34 s";

  // With animations off the strip jumps.
  f.ui().set_reduced_motion(true);
  // The clock isn't advanced between the drop and the check. With a slide the tab would still be
  // drawn at the third place.
  drag("korvo-tab-3", "korvo-tab-1");
  EXPECT_NEAR(w.window.bounds("korvo-tab-1")->left(), first_left, 1.0);
}

TEST(TabBar, AFrameInWhichNothingMovesRepaintsNoneOfTheStrip) {
  // The highlight, the close buttons' fills and the badges' cards keep their pixels at rest.
  ShellFixture f;
  RootWindow w(f, QSizeF(1400, 800));
  std::vector<Tab> tabs = tabs_of(6, 2);
  // Several panes give each tab its badge, so the badges' drawing is part of what must stay still.
  for (auto& tab : tabs) tab.panes = 3;
  give_tabs(w, std::move(tabs));
  QImage backing(1400, 800, QImage::Format_ARGB32_Premultiplied);
  // The whole window is painted once first, so that later damage holds only what changed between
  // frames.
  w.window.window().damage_all();
  w.window.repaint_damage(backing);
  f.clock.advance(1s);  // the highlight has arrived
  // This frame may still paint the highlight's arrival, so its damage isn't looked at. Only the
  // next one, 16 ms later, has to leave the strip alone.
  w.window.window().request_frame();
  w.window.repaint_damage(backing);
  f.clock.advance(16ms);
  w.window.window().request_frame();
  const QRegion damage = w.window.repaint_damage(backing);
  // The strip's bounds are rounded outwards to whole pixels, so a change on a partly covered edge
  // counts too. Damage elsewhere in the window is allowed.
  EXPECT_FALSE(damage.intersects(w.window.bounds("korvo-tabs-scroll")->toAlignedRect()))
      << damage.boundingRect().x() << "," << damage.boundingRect().y() << " "
      << damage.boundingRect().width() << "x" << damage.boundingRect().height();
}

TEST(TabBar, EachNewlyRevealedTabAsksTheScrollHandleOnce) {
  TabStrip strip;
  const std::vector<Tab> tabs = tabs_of(4, 2);
  const auto now = std::chrono::steady_clock::time_point(10s);
  // Reading the request also clears it, so a later empty result means that no new request was
  // made.
  auto asked = [&] { return std::exchange(strip.tab_scroll.state().pending_item, std::nullopt); };
  reveal_tab(strip, tabs, now);
  // Tab 2 is at place 1 in the list, and 1 is added for the glide.
  EXPECT_EQ(asked(), 2u) << "the glide is child 0";
  reveal_tab(strip, tabs, now);
  EXPECT_EQ(asked(), std::nullopt) << "the same tab again";
  strip.pending_tab_focus = 4;
  strip.pending_tab_focus_at = now;
  reveal_tab(strip, tabs, now + 1s);
  EXPECT_EQ(asked(), 4u);
  // The click is still fresh, so the strip doesn't fall back to the daemon's active tab. It
  // forgets the revealed one instead.
  strip.pending_tab_focus = 9;  // a tab that has gone
  reveal_tab(strip, tabs, now + 1s);
  EXPECT_EQ(strip.revealed_tab, std::nullopt);
}

TEST(TabBar, TheLastTabsCloseButtonRefusesAndTheParkedAreaFollowsThePinnedButton) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1400, 800));
  give_tabs(w, tabs_of(1, 1));
  w.window.hover("korvo-tab-1");
  EXPECT_EQ(w.style_of("korvo-tab-close-1")->opacity_factor, 1) << "shown over its tab";
  w.window.click("korvo-tab-close-1");
  // This has to stop the test when it fails, because back() on an empty list is undefined.
  ASSERT_FALSE(w.view->toasts.entries().empty());
  EXPECT_EQ(w.view->toasts.entries().back().message, "Can't close the last tab");
  EXPECT_EQ(w.view->core.tab_strip.pending_tab_focus, std::nullopt) << "the tab's click did not run";

  // The left sidebar hidden: the parked area holds its toggle, and the pinned button once this
  // session has a pinned workspace.
  w.view->sidebar_progress = 0;
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { toggle_left_sidebar(v, cx); });
  f.clock.advance(1s);
  w.redraw();
  ASSERT_TRUE(w.window.bounds("korvo-parked-area"));
  // Each button adds 32: its own 28 and 4 more. The second one below therefore makes 64.
  EXPECT_FLOAT_EQ(w.window.bounds("korvo-parked-area")->width(), 32);
  EXPECT_FALSE(w.window.bounds("korvo-pinned-button-parked"));
  w.view->settings.pinned_workspaces.push_back({w.view->session_name, "local", "/srv/app", "app"});
  w.redraw();
  EXPECT_FLOAT_EQ(w.window.bounds("korvo-parked-area")->width(), 64);
  EXPECT_TRUE(w.window.bounds("korvo-pinned-button-parked"));
}

TEST(TabBar, BackgroundIsClearOnlyForATranslucentDarkWindow) {
  style::Theme dark = style::default_theme();
  dark.window_bg = style::rgb(0x101010);
  dark.fg = style::rgb(0xf0f0f0);
  dark.accent = style::rgb(0x3050ff);
  style::Theme light = dark;
  // Swapping background and text colour gives a light theme with the same accent, so the tint
  // checks below can use the dark theme's accent.
  std::swap(light.window_bg, light.fg);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The second row is tinted as well, which shows that a translucent dark window stays clear even
  // with pane gaps. The row without a number expects the opaque fill.
  const struct {
    const char* what;
    const style::Theme* theme;
    float opacity;
    bool energy;
    bool tinted;
    std::optional<style::Rgba> bg;
  } kCases[] = {
      {"translucent dark", &dark, 0.9f, false, false, std::nullopt},
      {"a negative opacity is 0", &dark, -1, false, true, std::nullopt},
      {"opaque dark", &dark, 1, false, false, dark.window_bg},
      {"energy mode", &dark, 0.9f, true, false, dark.window_bg},
      {"no number", &dark, nan, false, false, dark.window_bg},
      {"translucent light", &light, 0.5f, false, false, light.window_bg},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tab_bar_background(*c.theme, c.opacity, c.energy, c.tinted), c.bg);
  }
  const auto tinted = tab_bar_background(light, 1, false, true);
  ASSERT_TRUE(tinted);
  // The tint goes 12% of the way to the accent. In blue that is 0.941 + (1 − 0.941) × 0.12, about
  // 0.948.
  EXPECT_NEAR(tinted->b, light.window_bg.b + (dark.accent.b - light.window_bg.b) * 0.12f, 1e-5);
  style::Theme clear_accent = light;
  clear_accent.accent = style::Rgba{};
  const auto borrowed = tab_bar_background(clear_accent, 1, false, true);
  ASSERT_TRUE(borrowed);
  EXPECT_FLOAT_EQ(borrowed->r, light.window_bg.r) << "a transparent accent borrows the hue";
  // Alpha is still mixed when the hue is borrowed: 1 + (0 − 1) × 0.12 = 0.88.
  EXPECT_NEAR(borrowed->a, 0.88f, 1e-5);
}

}  // namespace
}  // namespace korvo::gui
