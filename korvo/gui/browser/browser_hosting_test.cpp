// The browser tabs' web views as the render keeps them, on a recording web-view host: which tab
// gets a view and when, the preset zoom, corners, shield, agent cursor and visibility sent only
// on change.
#include "korvo/gui/browser/browser_hosting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/browser/browser_hosting_test_support.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using browser::Viewport;
using testing::HostedBrowser;

// HostedView logs a script as "script " and its text, so these must match the constants in
// browser_hosting.cpp letter for letter.
constexpr std::string_view kCursorOn = "script window.__korvo&&window.__korvo.cursor(true)";
constexpr std::string_view kCursorOff = "script window.__korvo&&window.__korvo.cursor(false)";

// Follows one tab from hidden to shown to a second address. The log tells a build from a load, and
// the tab's url shows whether an address is still waiting.
TEST(BrowserHosting, TheActiveTabGetsItsViewWhileTheBrowserShowsAndLoadsLaterAddressesInIt) {
  HostedBrowser b;
  b.tabs().active_tab_mut().url = "http://127.0.0.1/a";
  b.v().layout_motion.open = false;
  b.render();
  EXPECT_TRUE(b.host->log.empty()) << "hidden: nothing is built and the address waits";
  EXPECT_TRUE(b.tabs().active_tab().url);

  b.v().layout_motion.open = true;
  b.render();
  // The first render took the address out of the tab, so this one must not build again.
  b.render();
  EXPECT_EQ(b.count("build http://127.0.0.1/a"), 1u);
  EXPECT_FALSE(b.tabs().active_tab().url);
  EXPECT_TRUE(b.hosted(0).visible());

  b.tabs().active_tab_mut().url = "http://127.0.0.1/b";
  b.render();
  EXPECT_EQ(b.count("load http://127.0.0.1/b"), 1u);
  EXPECT_EQ(b.count("build http://127.0.0.1/b"), 0u) << "never a second web view";
}

// With fail set the recorder logs the build but leaves the tab's view null. The first render has
// already taken the address, so the second finds nothing to build and the count stays at 1.
TEST(BrowserHosting, AViewThatCannotBeBuiltLeavesTheTabEmptyWithoutRetrying) {
  HostedBrowser b;
  b.host->fail = true;
  b.tabs().active_tab_mut().url = "bad";
  b.render();
  b.render();
  EXPECT_EQ(b.count("build bad"), 1u);
  EXPECT_FALSE(b.tabs().active_tab().view);
}

TEST(BrowserHosting, TheBrowserCountsAsHiddenWhileAnythingCoversOrMovesIt) {
  // Each case gets a fresh window and applies one cover to it, so a failure points to that cover
  // alone.
  struct Case {
    const char* what;
    void (*cover)(KorvoView&, Instant);
  };
  const Case cases[] = {
      {"another sidebar tab", [](KorvoView& v, Instant) { v.right_sidebar.tab = RightSidebarTab::Files; }},
      {"the open spring runs", [](KorvoView& v, Instant now) {
         v.layout_motion.open_spring = LayoutSpring{now, 0, 1};
       }},
      {"the width spring runs", [](KorvoView& v, Instant now) {
         v.layout_motion.width_spring = LayoutSpring{now, 300, 400};
       }},
      {"the palette", [](KorvoView& v, Instant) { v.overlays.palette_open = true; }},
      {"a popover menu", [](KorvoView& v, Instant) { v.overlays.context_menu_open = true; }},
      {"a confirm prompt", [](KorvoView& v, Instant) {
         v.menu_prompt = InlineDialog{GoToLine{}, "Go to line", "", ""};
       }},
  };
  for (const Case& c : cases) {
    HostedBrowser b;
    const Instant now = b.window.window().frame_time();
    // Without this check, a window that was hidden from the start would pass each case for the
    // wrong reason.
    ASSERT_TRUE(browser::browser_tab_visible(b.v(), now));
    c.cover(b.v(), now);
    EXPECT_FALSE(browser::browser_tab_visible(b.v(), now)) << c.what;
  }
  HostedBrowser b;
  const Instant now = b.window.window().frame_time();
  // The spring started exactly kLayoutSpringTime ago, which is the boundary: running needs an
  // elapsed time below that limit.
  b.v().layout_motion.open_spring = LayoutSpring{now - kLayoutSpringTime, 0, 1};
  EXPECT_TRUE(browser::browser_tab_visible(b.v(), now)) << "a spring past its time is at rest";
}

TEST(BrowserHosting, APresetFitsItsZoomIntoThePageAreaAndSendsOnlyChanges) {
  struct Case {
    float width, height;
    std::optional<double> sent;  // none: nothing sent
    double kept;
  };
  // The expected zooms are whole pixel widths over 390, so a width of 301.5 is cut to 301 and
  // gives 0.7718. Where the result is 1, it equals the zoom the tab starts with, and nothing is
  // sent.
  const Case cases[] = {
      {200, 300, 138.0 / 390, 138.0 / 390},  // height-bound: 0.353846
      {301.5, 900, 301.0 / 390, 301.0 / 390},
      {500, 1000, std::nullopt, 1},  // a preset never enlarges the page
      {0, 900, std::nullopt, 1},
      {90, 844, browser::kMinPageZoom,
       90.0 / 390},  // the engine's limit; the computed zoom is kept
  };
  for (const Case& c : cases) {
    HostedBrowser b;
    // The view is put in place directly, so the render has a view to send the zoom to without an
    // address to build from.
    b.with_views(1);
    b.tabs().active_tab_mut().viewport = Viewport{Viewport::Kind::Mobile};
    *b.tabs().stage_size = {c.width, c.height};
    b.render();
    const std::string at = std::to_string(c.width) + "x" + std::to_string(c.height);
    if (c.sent) {
      ASSERT_EQ(b.host->zooms.size(), 1u) << at;
      EXPECT_NEAR(b.host->zooms[0], *c.sent, 1e-6) << at;
    } else {
      EXPECT_TRUE(b.host->zooms.empty()) << at;
    }
    EXPECT_NEAR(b.tabs().active_tab().zoom, c.kept, 1e-6) << at;
    // Same area, same zoom: the count must not grow. For the 90 wide case this holds only because
    // the tab keeps 0.2308 and not the 0.25 that was sent.
    b.render();
    EXPECT_EQ(b.host->zooms.size(), c.sent ? 1u : 0u) << at << ": sent again";
  }

  HostedBrowser b;
  b.with_views(1);
  b.tabs().active_tab_mut().viewport = Viewport{Viewport::Kind::Mobile};
  *b.tabs().stage_size = {200, 300};
  // Puts the tab's zoom half a kHostedZoomStep away from the computed one, so the difference is
  // below the step that triggers a send.
  b.tabs().active_tab_mut().zoom = 138.0 / 390 + 0.00005;
  b.render();
  EXPECT_TRUE(b.host->zooms.empty()) << "a change of 0.00005";
}

// The first checked render finds an area that differs from the recorded rendered_stage and asks
// for a frame. The second finds the two equal, which ends the chain of requests.
TEST(BrowserHosting, APresetPageAreaThatResizesAsksForAnotherFrame) {
  HostedBrowser b;
  b.with_views(1);
  b.tabs().active_tab_mut().viewport = Viewport{Viewport::Kind::Mobile};
  *b.tabs().stage_size = {200, 300};
  b.window.draw();
  b.render();
  EXPECT_TRUE(b.window.window().frame_requested());
  b.window.draw();
  b.render();
  EXPECT_FALSE(b.window.window().frame_requested()) << "the size did not change again";
}

// The log shows 7 because HostedBrowser sets the style radius to 8 and hosting takes one off. A
// responsive tab logs "one" and a preset logs "all", so changing either the radius or the mode
// must give one new entry.
TEST(BrowserHosting, CornersAreRoundedOnceForEachRadiusAndMode) {
  HostedBrowser b;
  b.with_views(1);
  b.render();
  b.render();
  EXPECT_EQ(b.count("corners 7 one"), 1u);
  b.tabs().active_tab_mut().viewport = Viewport{Viewport::Kind::Tablet};
  b.render();
  EXPECT_EQ(b.count("corners 7 all"), 1u);
  // The style radius becomes 0 here, and hosting must send 0 and not -1.
  style::set_corner_radius(8, true);  // energy mode
  b.render();
  EXPECT_EQ(b.count("corners 0 all"), 1u);
  // The style radius is shared beyond this window, so it is put back for whatever runs next.
  style::set_corner_radius(8, false);
}

// Tab 0 is held throughout. What changes is first its document and then which tab is active, and
// the script counts show that each change sends one script however many renders follow.
TEST(BrowserHosting, TheAgentCursorFollowsTheShieldAndComesBackAfterAReload) {
  HostedBrowser b;
  b.with_views(2);
  b.tabs().tabs[0].access.held = true;
  b.render();
  b.render();
  EXPECT_EQ(b.count(kCursorOn), 1u);
  EXPECT_TRUE(b.host->shields[&b.tabs().tabs[0]]);

  // The shield has not changed, so only the ready flag can cause the second cursor script.
  b.tabs().tabs[0].inspect->ready = true;  // a new document
  b.render();
  EXPECT_EQ(b.count(kCursorOn), 2u);

  // Tab 0 is still held but no longer shown, so its shield drops and the cursor is switched off
  // once.
  b.tabs().active = 1;
  b.render();
  b.render();
  EXPECT_EQ(b.count(kCursorOff), 1u);
  EXPECT_FALSE(b.host->shields[&b.tabs().tabs[0]]);
  EXPECT_FALSE(b.hosted(0).visible());
  EXPECT_TRUE(b.hosted(1).visible());
}

}  // namespace
}  // namespace korvo::gui
