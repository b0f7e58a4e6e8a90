// The browser tabs' web views as the render and the tick keep them, on a recording web-view
// host: which tab gets a view and when, the preset zoom, corners, shield, agent cursor and
// visibility sent only on change; and the tick's taking a tab back, tab events and new windows.
#include "korvo/gui/window/browser_hosting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_test_support.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/tab_events.h"
#include "korvo/gui/browser/web_view.h"
#include "korvo/gui/browser/web_view_host.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/browser_upkeep.h"
#include "korvo/gui/window/inline_dialog.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/pane_state.h"
#include "korvo/gui/window/window_test_support.h"
#include "korvo_ui/harness.h"

namespace korvo::gui {
namespace {

using browser::BrowserTab;
using browser::Viewport;

// A web view that records what the render asked of it.
class HostedView final : public browser::WebView {
 public:
  // Holds a reference to the host's log, so builds, loads and scripts from all views land in one
  // list in call order. The host has to outlive its views.
  explicit HostedView(std::vector<std::string>& log) : log_(log) {}
  void load(std::string_view address) override { log_.push_back("load " + std::string(address)); }
  void run_script(std::string_view script) override {
    log_.push_back("script " + std::string(script));
  }
  void release_keyboard() override {}
  bool has_keyboard() const override { return keyboard; }
  void edit(browser::EditAction) override {}
  // Visibility is kept as a plain flag and not logged, so tests that expect an empty log are not
  // disturbed by it.
  void set_visible(bool visible) override { visible_ = visible; }
  bool visible() const { return visible_; }
  bool keyboard = false;

 private:
  std::vector<std::string>& log_;
  bool visible_ = false;
};

class RecordingHost final : public browser::WebViewHost {
 public:
  void build(BrowserTab& tab, std::string address, korvo_ui::Window&) override {
    // Logged before the failure check, so a build that fails still counts as an attempt; the tab's
    // view then stays null.
    log.push_back("build " + address);
    if (!fail) tab.view = std::make_shared<HostedView>(log);
  }
  void set_zoom(BrowserTab&, double zoom) override { zooms.push_back(zoom); }
  void round_corners(BrowserTab&, float radius, bool all_corners) override {
    log.push_back("corners " + std::to_string(static_cast<int>(radius)) + (all_corners ? " all" : " one"));
  }
  // Keyed by the tab's address and holding the last value sent. Growing the tab list can move the
  // tabs, so lookups are valid only while the list keeps its size.
  void set_shield(BrowserTab& tab, bool on) override { shields[&tab] = on; }

  std::vector<std::string> log;
  std::vector<double> zooms;
  std::map<const BrowserTab*, bool> shields;
  bool fail = false;
};

// Entries are compared whole, so these must equal the recorded text exactly, including the "script
// " prefix the view adds.
constexpr std::string_view kCursorOn = "script window.__korvo&&window.__korvo.cursor(true)";
constexpr std::string_view kCursorOff = "script window.__korvo&&window.__korvo.cursor(false)";

// A main window whose right sidebar rests open at the Browser, on a recording host.
struct HostedBrowser {
  // Member order matters here: the shell's port setup reads the host, the window needs the shell's
  // UI, and the view needs both the shell and the window.
  std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
  testing::ShellFixture shell{[this](AppPorts& ports) { ports.web_views = host; }};
  korvo_ui::TestWindow window{shell.ui(), QSizeF(1200, 800)};
  korvo_ui::Entity<KorvoView> view = KorvoView::open(*shell.shell, window.window(), {});

  HostedBrowser() {
    // The corner style is global, so each fixture sets it to a known value instead of inheriting
    // what an earlier test left.
    style::set_corner_radius(8, false);
    view.update([](KorvoView& v, korvo_ui::Context&) {
      v.layout_motion.open = true;
      v.right_sidebar.tab = RightSidebarTab::Browser;
    });
  }
  // Runs before any member is destroyed, so background work ends while the shell, window and view
  // still exist.
  ~HostedBrowser() { korvo_ui::App::wait_for_background(); }

  // Hands the view out of the update call so that tests can change its state directly between
  // renders and ticks.
  KorvoView& v() { return *view.update([](KorvoView& v, korvo_ui::Context&) { return &v; }); }
  browser::BrowserTabs& tabs() { return v().pages.browser; }
  void render() { host_browser_tabs(v(), window.window()); }
  bool tick() {
    return view.update([](KorvoView& v, korvo_ui::Context& cx) { return browser_tab_upkeep(v, cx); });
  }
  // The cast holds because every view in these tests is made by the recording host or by
  // with_views, and both make this type. The tab must already have a view.
  HostedView& hosted(std::size_t i) { return static_cast<HostedView&>(*tabs().tabs[i].view); }
  // A tab with a view already built, as the render builds one.
  void with_views(std::size_t count) {
    // Views are attached directly, so no "build" entry appears in the log, and the count includes
    // the tab that was already there.
    tabs().tabs.resize(count);
    for (BrowserTab& tab : tabs().tabs) tab.view = std::make_shared<HostedView>(host->log);
  }
  std::size_t count(std::string_view entry) const {
    return static_cast<std::size_t>(std::count(host->log.begin(), host->log.end(), entry));
  }
};

TEST(BrowserHosting, TheActiveTabGetsItsViewWhileTheBrowserShowsAndLoadsLaterAddressesInIt) {
  HostedBrowser b;
  b.tabs().active_tab_mut().url = "http://127.0.0.1/a";
  b.v().layout_motion.open = false;
  b.render();
  EXPECT_TRUE(b.host->log.empty()) << "hidden: nothing is built and the address waits";
  EXPECT_TRUE(b.tabs().active_tab().url);

  b.v().layout_motion.open = true;
  b.render();
  // The second render finds the address already taken from the tab, so the build count stays at
  // one.
  b.render();
  EXPECT_EQ(b.count("build http://127.0.0.1/a"), 1u);
  EXPECT_FALSE(b.tabs().active_tab().url);
  EXPECT_TRUE(b.hosted(0).visible());

  // The tab has a view by now, so a new address goes to that view as a load.
  b.tabs().active_tab_mut().url = "http://127.0.0.1/b";
  b.render();
  EXPECT_EQ(b.count("load http://127.0.0.1/b"), 1u);
  EXPECT_EQ(b.count("build http://127.0.0.1/b"), 0u) << "never a second web view";
}

TEST(BrowserHosting, AViewThatCannotBeBuiltLeavesTheTabEmptyWithoutRetrying) {
  HostedBrowser b;
  b.host->fail = true;
  b.tabs().active_tab_mut().url = "bad";
  b.render();
  // A second render after the failure must add no further "build bad" entry.
  b.render();
  EXPECT_EQ(b.count("build bad"), 1u);
  EXPECT_FALSE(b.tabs().active_tab().view);
}

TEST(BrowserHosting, TheBrowserCountsAsHiddenWhileAnythingCoversOrMovesIt) {
  struct Case {
    const char* what;
    void (*cover)(KorvoView&, Instant);
  };
  // Each entry changes one thing on its own. The two springs start at the current frame time, so
  // they are still running when visibility is asked for.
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
    // Checked before covering, so the false result afterwards can only come from this case's
    // change.
    ASSERT_TRUE(browser_tab_visible(b.v(), now));
    c.cover(b.v(), now);
    EXPECT_FALSE(browser_tab_visible(b.v(), now)) << c.what;
  }
  HostedBrowser b;
  const Instant now = b.window.window().frame_time();
  // Started exactly one full spring time ago, which is the boundary: at that moment the spring
  // already counts as finished.
  b.v().layout_motion.open_spring = LayoutSpring{now - kLayoutSpringTime, 0, 1};
  EXPECT_TRUE(browser_tab_visible(b.v(), now)) << "a spring past its time is at rest";
}

TEST(BrowserHosting, APresetFitsItsZoomIntoThePageAreaAndSendsOnlyChanges) {
  struct Case {
    float width, height;
    std::optional<double> sent;  // none: nothing sent
    double kept;
  };
  // The page is 390 wide. At 301.5 the fraction is dropped, giving 301 / 390 = 0.7718. At 200 by
  // 300 the width alone would allow 200 / 390 = 0.513, but the height brings it down to 138 / 390.
  // An area of zero width leaves the zoom at 1.
  const Case cases[] = {
      {200, 300, 138.0 / 390, 138.0 / 390},  // height-bound: 0.353846
      {301.5, 900, 301.0 / 390, 301.0 / 390},
      {500, 1000, std::nullopt, 1},  // a preset never enlarges the page
      {0, 900, std::nullopt, 1},
      {90, 844, kMinPageZoom, 90.0 / 390},  // the engine's limit; the computed zoom is kept
  };
  for (const Case& c : cases) {
    HostedBrowser b;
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
    // The 90 px case shows why the computed zoom is kept: 90 / 390 = 0.2308 comes out the same on
    // the next render and nothing is sent. If the engine's limit were kept instead, the two would
    // differ on each render.
    b.render();
    EXPECT_EQ(b.host->zooms.size(), c.sent ? 1u : 0u) << at << ": sent again";
  }

  HostedBrowser b;
  b.with_views(1);
  b.tabs().active_tab_mut().viewport = Viewport{Viewport::Kind::Mobile};
  *b.tabs().stage_size = {200, 300};
  // Starts the tab a hair away from the zoom that 200 by 300 gives, so the render finds a
  // difference too small to send.
  b.tabs().active_tab_mut().zoom = 138.0 / 390 + 0.00005;
  b.render();
  EXPECT_TRUE(b.host->zooms.empty()) << "a change of 0.00005";
}

TEST(BrowserHosting, APresetPageAreaThatResizesAsksForAnotherFrame) {
  HostedBrowser b;
  b.with_views(1);
  b.tabs().active_tab_mut().viewport = Viewport{Viewport::Kind::Mobile};
  *b.tabs().stage_size = {200, 300};
  b.window.draw();
  b.render();
  EXPECT_TRUE(b.window.window().frame_requested());
  // This draw uses up the request made by the first render; without it the check below would still
  // see the old one.
  b.window.draw();
  b.render();
  EXPECT_FALSE(b.window.window().frame_requested()) << "the size did not change again";
}

TEST(BrowserHosting, CornersAreRoundedOnceForEachRadiusAndMode) {
  HostedBrowser b;
  b.with_views(1);
  b.render();
  b.render();
  // The style radius of 8 reaches the host as 7. Without a preset the all-corners flag is off, and
  // the Tablet preset below turns it on, which is a change and is sent even though the radius is
  // the same.
  EXPECT_EQ(b.count("corners 7 one"), 1u);
  b.tabs().active_tab_mut().viewport = Viewport{Viewport::Kind::Tablet};
  b.render();
  EXPECT_EQ(b.count("corners 7 all"), 1u);
  style::set_corner_radius(8, true);  // energy mode
  b.render();
  EXPECT_EQ(b.count("corners 0 all"), 1u);
  // Puts the global style back for tests that do not set it themselves.
  style::set_corner_radius(8, false);
}

TEST(BrowserHosting, TheAgentCursorFollowsTheShieldAndComesBackAfterAReload) {
  HostedBrowser b;
  b.with_views(2);
  b.tabs().tabs[0].access.held = true;
  b.render();
  b.render();
  // Two renders, one script: the cursor is sent when its state changes, not on every render.
  EXPECT_EQ(b.count(kCursorOn), 1u);
  EXPECT_TRUE(b.host->shields[&b.tabs().tabs[0]]);

  // A fresh document has lost the cursor script's effect, so the cursor is sent again although the
  // shield did not change.
  b.tabs().tabs[0].inspect->ready = true;  // a new document
  b.render();
  EXPECT_EQ(b.count(kCursorOn), 2u);

  // Tab 0 is still held after the switch. Its shield and cursor go off because it is no longer the
  // active tab, so being held is not enough by itself.
  b.tabs().active = 1;
  b.render();
  b.render();
  EXPECT_EQ(b.count(kCursorOff), 1u);
  EXPECT_FALSE(b.host->shields[&b.tabs().tabs[0]]);
  EXPECT_FALSE(b.hosted(0).visible());
  EXPECT_TRUE(b.hosted(1).visible());
}

TEST(BrowserHosting, AHeldTabThatThePersonTouchesIsTakenBack) {
  HostedBrowser b;
  b.with_views(2);
  BrowserTab& held = b.tabs().tabs[0];
  held.access.held = held.access.lent = true;
  auto probe = browser::testing::SlotProbe::make();
  // Leaves a call of the agent's waiting on the tab, to show that taking the tab back answers it
  // instead of leaving it open.
  held.inspect->register_call(probe.slot);
  b.tabs().tabs[1].inspect->touched = true;  // not held: only the flag goes
  // The take-over signal comes from the shield here, while the other tab uses the page's touched
  // flag; one tick handles both.
  held.shield.take_over->store(true);

  EXPECT_TRUE(b.tick());
  EXPECT_FALSE(held.access.held || held.access.lent);
  EXPECT_EQ(held.access.refusal, kTakenBack);
  // The fixture's clock does not move during the tick, so the 15 second quiet period can be
  // compared exactly. Until it ends the agent may not use the tab.
  EXPECT_EQ(held.access.quiet_until, b.shell.clock.now() + std::chrono::seconds(15));
  EXPECT_FALSE(held.access.agent_may_use(b.shell.clock.now()));
  EXPECT_NE(probe.answer().find(kTookOver), std::string::npos) << probe.answer();
  EXPECT_FALSE(b.tabs().tabs[1].inspect->touched.load());
  // Two tabs were touched but only one was held, so there is a single toast.
  ASSERT_EQ(b.v().toasts.entries().size(), 1u);
  EXPECT_EQ(b.v().toasts.entries()[0].message, kYouHaveTheTab);

  held.inspect->touched = true;
  EXPECT_FALSE(b.tick()) << "a tab no agent holds is not taken twice";
  EXPECT_EQ(b.v().toasts.entries().size(), 1u);
}

TEST(BrowserHosting, TabEventsRenameTheTabAndPutTheLastAddressInTheField) {
  HostedBrowser b;
  b.with_views(2);
  auto& first = *b.tabs().tabs[0].events;
  // All four events are waiting when the tick runs. They are applied in order, so the second
  // address replaces the first before anything is checked.
  first.push(browser::tab_event::Url{"http://127.0.0.1/one"});
  first.push(browser::tab_event::Loaded{});
  first.push(browser::tab_event::Url{"http://127.0.0.1/two"});
  first.push(browser::tab_event::Title{"Two"});
  b.tabs().tabs[1].events->push(browser::tab_event::Title{"Other"});

  EXPECT_TRUE(b.tick());
  EXPECT_EQ(b.tabs().tabs[0].location, "http://127.0.0.1/two");
  EXPECT_EQ(b.tabs().tabs[0].label(), "Two");
  EXPECT_EQ(b.tabs().tabs[1].title, "Other");
  // The address field follows the active tab, which is tab 0; the other tab's title was still
  // taken in the same tick.
  EXPECT_EQ(b.v().fields.address->shared_text->text(), "http://127.0.0.1/two");

  // The tick's result tells whether something changed, so an event that repeats the current title
  // must give false.
  b.tabs().tabs[0].events->push(browser::tab_event::Title{"Two"});
  EXPECT_FALSE(b.tick()) << "the same title again";
}

TEST(BrowserHosting, APickEndsPickingAndOneForATabThatStoppedPickingIsDropped) {
  HostedBrowser b;
  b.with_views(2);
  b.tabs().tabs[0].picking = true;
  b.tabs().tabs[0].inspect->on_message(R"({"t":"pick","selector":"#go"})");
  // Tab 1 is not picking, so its message stands for one that arrives after picking has ended.
  b.tabs().tabs[1].inspect->on_message(R"({"t":"pick","selector":"#late"})");
  EXPECT_TRUE(b.tick());
  EXPECT_FALSE(b.tabs().tabs[0].picking);
  ASSERT_TRUE(b.tabs().tabs[0].picked);
  EXPECT_EQ(b.tabs().tabs[0].picked->selector, "#go");
  EXPECT_FALSE(b.tabs().tabs[1].picked);
}

TEST(BrowserHosting, AClickIntoThePageTakesTheKeyboardFromAnAddressBeingEdited) {
  struct Case {
    const char* what;
    bool editing, picked, page_has_keyboard, handed;
  };
  // The keyboard passes to the page only if the page already has it and there is an address edit
  // or a pick to leave. The last two cases each lack one of these conditions.
  const Case cases[] = {
      {"editing the address", true, false, true, true},
      {"the note composer of a pick", false, true, true, true},
      {"the browser's controls without an edit or a pick", false, false, true, false},
      {"the page has not got the keyboard", true, false, false, false},
  };
  for (const Case& c : cases) {
    HostedBrowser b;
    b.with_views(1);
    browser::BrowserTabs& tabs = b.tabs();
    tabs.active_tab_mut().location = "http://127.0.0.1/page";
    tabs.chrome_focused = true;
    tabs.editing_address = c.editing;
    if (c.picked) tabs.active_tab_mut().picked = browser::PickedElement{"#go"};
    b.hosted(0).keyboard = c.page_has_keyboard;
    b.view.update([](KorvoView& v, korvo_ui::Context& cx) {
      // Half-typed text makes the outcome visible: a hand-over puts the tab's own location back in
      // the field, and otherwise the typing stays.
      v.fields.address.update(
          [](text_input::TextInput& f, korvo_ui::Context& fcx) { f.set_text("half typ", fcx); });
      (void)cx;
    });
    EXPECT_EQ(b.tick(), c.handed) << c.what;
    EXPECT_EQ(tabs.chrome_focused, !c.handed) << c.what;
    EXPECT_EQ(b.v().fields.address->shared_text->text(),
              c.handed ? "http://127.0.0.1/page" : "half typ")
        << c.what;
  }
}

TEST(BrowserHosting, APageAsksForANewWindow) {
  struct Case {
    std::size_t tabs, opener, active;
    bool held;
    std::size_t want_tabs, want_active;
  };
  // The new tab goes right after its opener, at index 3. An active index of 5 therefore becomes 6
  // to stay on the same tab, while 1 is not affected. With eight tabs there is no room, and the
  // count and active index stay as they are.
  const Case cases[] = {
      {7, 2, 5, true, 8, 6},   // behind the opener: the active index moves
      {7, 2, 1, false, 8, 1},  // before it: stays
      {8, 2, 5, true, 8, 5},   // full: the opener loads it
  };
  for (const Case& c : cases) {
    HostedBrowser b;
    b.with_views(c.tabs);
    b.tabs().active = c.active;
    b.tabs().tabs[c.opener].access.held = c.held;
    b.tabs().tabs[c.opener].events->push(browser::tab_event::OpenTab{"http://127.0.0.1/new"});
    EXPECT_TRUE(b.tick());
    ASSERT_EQ(b.tabs().tabs.size(), c.want_tabs);
    EXPECT_EQ(b.tabs().active, c.want_active);
    if (c.tabs < browser::kMaxTabs) {
      const BrowserTab& opened = b.tabs().tabs[c.opener + 1];
      EXPECT_EQ(opened.url, "http://127.0.0.1/new");
      // The tick only adds the tab and leaves the address waiting in it; building a view is the
      // render's work.
      EXPECT_FALSE(opened.view);
      // The new tab takes over the opener's held state, so an agent's hold carries on into a
      // window its page opens, with no quiet period set.
      EXPECT_EQ(opened.access.held, c.held);
      EXPECT_FALSE(opened.access.quiet_until);
    } else {
      // The opener already has a view, so on a render that shows it this address is loaded there.
      EXPECT_EQ(b.tabs().tabs[c.opener].url, "http://127.0.0.1/new");
    }
  }
}

}  // namespace
}  // namespace korvo::gui
