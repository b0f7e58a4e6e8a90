// The window's answers to `korvo ctl` on a recording web-view host: which tabs agents may use,
// the person's Allow and Deny, the quiet periods, release, the tab limit, load waiters, the
// viewport, page requests, and the window's state, sidebar and tab requests.
#include "korvo/gui/window/ctl_requests.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <future>
#include <string>
#include <vector>

#include "korvo/ctl/client.h"
#include "korvo/ctl/reply.h"
#include "korvo/gui/window/app_shell.h"

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_test_support.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/web_view_host.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/browser_upkeep.h"
#include "korvo/gui/window/ctl_browser.h"
#include "korvo/gui/window/feed_lists.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/tab_strip.h"
#include "korvo/gui/window/window_test_support.h"
#include "korvo_client/json.h"
#include "korvo_ui/harness.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using browser::BrowserTab;
using browser::testing::RecordingWebView;
using browser::testing::SlotProbe;
namespace cmd = ctl::cmd;

// Records the agent-side calls the handler makes of the host.
class AgentHost final : public browser::WebViewHost {
 public:
  // Builds nothing, so a tab opened by a request has no view until a test gives it one. That keeps
  // the still opening state in reach.
  void build(BrowserTab&, std::string, korvo_ui::Window&) override {}
  void set_zoom(BrowserTab&, double) override {}
  void round_corners(BrowserTab&, float, bool) override {}
  void set_shield(BrowserTab&, bool) override {}
  // Leaves the call registered and unanswered, so a page request that gets this far reads as
  // "later". The log holds the operation's position in the PageOp variant, not its name.
  void start_page_call(BrowserTab& tab, const ctl::PageOp& op,
                       std::shared_ptr<ctl::ReplySlot> slot) override {
    log.push_back("call " + std::to_string(op.index()));
    tab.inspect->register_call(std::move(slot));
  }
  void reload(BrowserTab&) override { log.push_back("reload"); }
  void set_lent(BrowserTab&, bool lent) override { log.push_back(lent ? "lend" : "unlend"); }
  // Calls in the order they came, over all tabs; an entry does not tell which tab it was for.
  std::vector<std::string> log;
};

// A main window whose web views are played by an AgentHost. The host is declared before the shell,
// because the lambda given to the shell reads it; it must be built by the time that lambda runs.
struct AgentWindow {
  std::shared_ptr<AgentHost> host = std::make_shared<AgentHost>();
  testing::ShellFixture shell{[this](AppPorts& ports) { ports.web_views = host; }};
  korvo_ui::TestWindow window{shell.ui(), QSizeF(1200, 800)};
  korvo_ui::Entity<KorvoView> view = KorvoView::open(*shell.shell, window.window(), {});

  // Waits here, while the members that background work may use are still alive.
  ~AgentWindow() { korvo_ui::App::wait_for_background(); }

  KorvoView& v() {
    return *view.update([](KorvoView& v, korvo_ui::Context&) { return &v; });
  }
  // The window's live list, not a copy, so tests can change tabs between requests.
  browser::BrowserTabs& tabs() { return v().pages.browser; }

  // The reply line at once, or "later" with the slot left in `probe`.
  std::string send(const ctl::Request& request, SlotProbe& probe) {
    // The handler and the caller's probe share the slot, so an answer given after this call can be
    // read from the probe.
    auto outcome = view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      return handle_ctl_request(v, request, probe.slot, cx);
    });
    return outcome ? ctl::write_reply(*outcome) : "later";
  }
  // For replies that come at once, or where only "later" matters: the probe is gone on return.
  std::string send(const ctl::Request& request) {
    SlotProbe probe = SlotProbe::make();
    return send(request, probe);
  }
  // The person's tab with a page in it, at `i`.
  BrowserTab& person_page(std::size_t i, std::string location) {
    // Growing the list can move its tabs, so a reference taken earlier must not be used after this
    // call adds one.
    if (tabs().tabs.size() <= i) tabs().tabs.resize(i + 1);
    BrowserTab& tab = tabs().tabs[i];
    // The view is set directly and the access flags are left alone, so the tab counts as the
    // person's and as having a page.
    tab.view = std::make_shared<RecordingWebView>();
    tab.location = std::move(location);
    return tab;
  }
  // Takes the position in the list, from 0, while requests number tabs from 1: answer(0, true)
  // allows a request for tab 1.
  void answer(std::size_t i, bool allow) {
    view.update(
        [&](KorvoView& v, korvo_ui::Context& cx) { browser_answer_agent(v, i, allow, cx); });
  }
  // Runs one upkeep pass by hand, so a test decides when the window notices a change.
  bool tick() {
    return view.update(
        [](KorvoView& v, korvo_ui::Context& cx) { return browser_tab_upkeep(v, cx); });
  }
};

// The whole reply for tab 1, prefix included, as a page request gets it before the tab is lent.
constexpr std::string_view kPersonsTabReply =
    R"({"ok":false,"error":"Browser tab 1: that tab was opened by the person, and an agent uses only the tabs it opened; ask for it with `korvo ctl browser request <tab> [why]`, or open your own with `korvo ctl browser new URL`"})";
constexpr std::string_view kGranted = R"({"ok":true,"data":{"granted":true,"tab":1}})";

// Follows tab 1 from refusal through two askers and one Allow to use by the agent.
TEST(CtlBrowser, AnAgentAsksForThePersonsTabAndEveryAskerHearsTheAllow) {
  AgentWindow w;
  w.person_page(0, "http://127.0.0.1/a");
  EXPECT_EQ(w.send(cmd::BrowserPage{.tab = 1}), kPersonsTabReply);

  SlotProbe first = SlotProbe::make();
  SlotProbe second = SlotProbe::make();
  // Both requests wait on the one ask of the tab; the second joins it and does not replace its
  // reason.
  EXPECT_EQ(w.send(cmd::BrowserBorrow{.tab = 1, .reason = "why"}, first), "later");
  EXPECT_EQ(w.send(cmd::BrowserBorrow{.tab = 1, .reason = "other"}, second), "later");
  ASSERT_TRUE(w.tabs().tabs[0].ask);
  EXPECT_EQ(w.tabs().tabs[0].ask->reason, "why") << "the first reason stays";
  EXPECT_TRUE(w.v().layout_motion.open) << "asking reveals the Browser";
  // The probe says "open" while its slot has no answer.
  EXPECT_EQ(first.answer(), "open");

  // One Allow answers both slots, clears the ask and lends the tab once: the host's log has a
  // single "lend", not one for each asker.
  w.answer(0, true);
  EXPECT_EQ(first.answer(), kGranted);
  EXPECT_EQ(second.answer(), kGranted);
  EXPECT_FALSE(w.tabs().tabs[0].ask);
  EXPECT_TRUE(w.tabs().tabs[0].access.held && w.tabs().tabs[0].access.lent);
  EXPECT_EQ(w.host->log, std::vector<std::string>{"lend"});

  EXPECT_EQ(w.send(cmd::BrowserBorrow{.tab = 1}), kGranted) << "a lent tab is granted at once";
  EXPECT_EQ(w.send(cmd::BrowserPage{.tab = 1, .op = ctl::op::Click{.selector = "#go"}}), "later");
  // The expected number is taken from the variant itself, so reordering the page operations does
  // not break the test.
  EXPECT_EQ(w.host->log.back(), "call " + std::to_string(ctl::PageOp(ctl::op::Click{}).index()));

  w.answer(0, false);  // no ask waits: nothing happens
  EXPECT_TRUE(w.tabs().tabs[0].access.lent);
}

TEST(CtlBrowser, AfterDenyEveryRequestOnTheTabIsRefusedForAMinute) {
  AgentWindow w;
  w.person_page(0, "http://127.0.0.1/a");
  SlotProbe asker = SlotProbe::make();
  ASSERT_EQ(w.send(cmd::BrowserBorrow{.tab = 1}, asker), "later");
  w.answer(0, false);
  const std::string declined = std::string(kDeclined);
  // The asker gets the bare text, while open and page requests get it behind the tab's number.
  EXPECT_EQ(asker.answer(), R"({"ok":false,"error":")" + declined + R"("})");

  const std::string wrapped = R"({"ok":false,"error":"Browser tab 1: )" + declined + R"("})";
  const std::vector<std::pair<const char*, ctl::Request>> requests = {
      {"request", cmd::BrowserBorrow{.tab = 1}},
      {"open", cmd::BrowserOpen{.url = "http://127.0.0.1/b", .tab = 1}},
      {"page", cmd::BrowserPage{.tab = 1}},
  };
  for (const auto& [what, request] : requests) {
    // The name is wrapped in a string_view because comparing two char pointers would compare
    // addresses, not text.
    const std::string expected = std::string_view(what) == "request"
                                     ? R"({"ok":false,"error":")" + declined + R"("})"
                                     : wrapped;
    EXPECT_EQ(w.send(request), expected) << what;
  }
  // Moves the fixture's clock, so nothing really waits. The refused requests do not extend the
  // quiet period: it counts from the Deny, still refuses at 59 s and is over at 60 s.
  w.shell.clock.advance(59s);
  EXPECT_EQ(w.send(cmd::BrowserPage{.tab = 1}), wrapped) << "still quiet at 59 s";
  w.shell.clock.advance(1s);
  EXPECT_EQ(w.send(cmd::BrowserBorrow{.tab = 1}), "later") << "the minute is over: it asks again";
}

TEST(CtlBrowser, ReasonsAreCleanedBeforeThePersonSeesThem) {
  const std::string long_reason(200, 'r');
  // The 200 letters are cut to 160 and an ellipsis is added. Each run of blanks and control
  // characters becomes one space, so "\r\n" gives a single space, and the ends are trimmed. The
  // bytes C2 85 are one control character, U+0085, and turn into a space, while C3 A9 is a letter
  // and stays: the cleaning must go by whole characters, not bytes.
  const struct {
    std::string given;
    std::string shown;
  } cases[] = {
      {long_reason, std::string(160, 'r') + "…"},
      {"fix\tthe\nlogin\r\nform", "fix the login form"},
      {"  a \x7f\x01  b  ", "a b"},
      {"c1\xC2\x85here \xC3\xA9", "c1 here \xC3\xA9"},
      {"", ""},
      {"cut \xE2\x80", "cut \xE2\x80"},  // a sequence the text ends inside is not read past
  };
  for (const auto& c : cases) EXPECT_EQ(clean_reason(c.given), c.shown) << c.given;
}

// One long run on a growing list; each step relies on the tabs the earlier ones left.
TEST(CtlBrowser, TabsNumbersLimitsAndRelease) {
  AgentWindow w;
  w.person_page(0, "http://127.0.0.1/a");
  EXPECT_NE(w.send(cmd::BrowserOpen{.url = "file:///etc/passwd", .wait = false})
                .find("the Browser opens only http and https URLs"),
            std::string::npos);
  // The address is refused before a tab is made, so the list keeps its one tab.
  EXPECT_EQ(w.tabs().tabs.size(), 1u);

  // Without a tab while the person's tab is active: a new agent tab.
  const std::string opened = w.send(cmd::BrowserOpen{.url = "http://127.0.0.1/b", .wait = false});
  // Must stop the test on failure, since the second tab is read next.
  ASSERT_EQ(w.tabs().tabs.size(), 2u);
  EXPECT_EQ(w.tabs().active_index(), 1u);
  // Read only before further requests add tabs, which can move the ones in the list.
  const BrowserTab& agents = w.tabs().tabs[1];
  // The agent's own tab is held but not lent; lending is for tabs of the person.
  EXPECT_TRUE(agents.access.opened_by_agent && agents.access.held && !agents.access.lent);
  auto json = korvo_client::parse_json(opened);
  ASSERT_TRUE(json);
  // The host built no view, so the tab is pending, and without wait the reply does not hold out
  // for the page.
  EXPECT_EQ((*json)["data"]["state"], "pending");
  EXPECT_EQ((*json)["data"]["opened_by"], "agent");
  EXPECT_EQ(w.v().fields.address->shared_text->text(), "http://127.0.0.1/b");

  auto tabs = korvo_client::parse_json(w.send(cmd::BrowserTabs{}));
  ASSERT_TRUE(tabs);
  std::vector<std::string> keys;
  for (const auto& [key, value] : (*tabs)["data"]["tabs"][0].items()) keys.push_back(key);
  // The comparison covers the order as well, so a key that is added, dropped or moved fails here.
  EXPECT_EQ(keys, (std::vector<std::string>{"tab", "active", "url", "title", "state", "inspectable",
                                            "opened_by", "held", "lent", "asking"}));
  // The first tab is ready because it was given a view, but agents may not look into it until it
  // is lent.
  EXPECT_EQ((*tabs)["data"]["tabs"][0]["state"], "ready");
  EXPECT_EQ((*tabs)["data"]["tabs"][0]["inspectable"], false) << "the person's tab";

  // Tab 2 has an address but no view, so there is nothing a page operation could run on.
  EXPECT_EQ(
      w.send(cmd::BrowserPage{.tab = 2}),
      R"({"ok":false,"error":"Browser tab 2 is still opening; `browser focus 2` builds it"})");
  EXPECT_EQ(w.send(cmd::BrowserRelease{.tab = 1}),
            R"({"ok":false,"error":"Browser tab 1 is the person's and was not lent to you"})");
  EXPECT_EQ(w.send(cmd::BrowserRelease{.tab = 9}),
            R"({"ok":false,"error":"there is no Browser tab 9; there are 2"})");
  // Without a number the release covers the tabs the agents hold, here only tab 2. The second
  // release below finds none and still succeeds with 0.
  EXPECT_EQ(w.send(cmd::BrowserRelease{}), R"({"ok":true,"data":{"released":1}})");
  EXPECT_TRUE(w.tabs().tabs[1].access.opened_by_agent) << "an agent's tab stays its own";
  EXPECT_EQ(w.send(cmd::BrowserRelease{}), R"({"ok":true,"data":{"released":0}})");

  // A blank new tab answers at once even with wait; the ninth is refused.
  for (std::size_t n = w.tabs().tabs.size(); n < browser::kMaxTabs; ++n) {
    // Six new tabs take the list from 2 to the limit of 8.
    EXPECT_NE(w.send(cmd::BrowserNew{.wait = true}), "later");
  }
  EXPECT_EQ(w.send(cmd::BrowserNew{}),
            R"({"ok":false,"error":"the Browser holds 8 tabs; close one first"})");
  // The first 11 characters are enough to tell success; the data does not matter here.
  EXPECT_EQ(w.send(cmd::BrowserOpen{.url = "http://127.0.0.1/c", .wait = false}).substr(0, 11),
            R"({"ok":true,)")
      << "the active tab is the agent's own: the address goes into it";
  // Switches the active tab directly, as if the person had gone back to the first one.
  w.tabs().active = 0;
  EXPECT_EQ(w.send(cmd::BrowserOpen{.url = "http://127.0.0.1/c"}),
            R"({"ok":false,"error":"the Browser holds 8 tabs; close one first"})")
      << "the person's tab is active: a new tab is needed, and there is no room";
}

TEST(CtlBrowser, OpeningWithWaitAnswersOnceThePageHasLoaded) {
  AgentWindow w;
  SlotProbe probe = SlotProbe::make();
  // A new tab with an address waits for its page by default, and the window starts with one tab,
  // so this is tab 2.
  ASSERT_EQ(w.send(cmd::BrowserNew{.url = "http://127.0.0.1/a.html"}, probe), "later");
  BrowserTab& tab = w.tabs().active_tab_mut();
  // The tab counts as loading from the request on, although the host built no view.
  EXPECT_TRUE(tab.inspect->is_loading());
  // The title must be set before the waiters are answered, because the reply carries it.
  tab.inspect->set_title("A");
  tab.inspect->answer_load_waiters("http://127.0.0.1/a.html");
  EXPECT_EQ(
      probe.answer(),
      R"({"ok":true,"data":{"url":"http://127.0.0.1/a.html","title":"A","loading":false,"tab":2}})");

  // A page request on a tab without a view would be refused as still opening.
  tab.view = std::make_shared<RecordingWebView>();
  SlotProbe reload = SlotProbe::make();
  // No tab is named, so the active one is used. A reload goes to the host's reload, not to
  // start_page_call, and the slot waits for the load.
  EXPECT_EQ(w.send(cmd::BrowserPage{.op = ctl::op::Reload{}}, reload), "later");
  EXPECT_EQ(w.host->log, std::vector<std::string>{"reload"});
  EXPECT_EQ(w.send(cmd::BrowserFocus{.tab = 2}, probe), "later") << "the reload still runs";
}

TEST(CtlBrowser, TheViewportReplyNamesTheMeasuredSizes) {
  AgentWindow w;
  // A new tab without an address has no load to wait for and answers at once.
  ASSERT_NE(w.send(cmd::BrowserNew{}), "later");
  *w.tabs().stage_size = browser::StageSize{800.6f, 600.4f};
  // The stage measures 800.6 by 600.4 and the reply says 800 by 600: fractions are dropped, as
  // rounding would give 801.
  EXPECT_EQ(
      w.send(cmd::BrowserViewport{.shape = "responsive"}),
      R"({"ok":true,"data":{"tab":2,"viewport":"responsive","width":800,"height":600,"scale":1.0}})");
  auto mobile = korvo_client::parse_json(w.send(cmd::BrowserViewport{.shape = "mobile"}));
  ASSERT_TRUE(mobile);
  EXPECT_EQ((*mobile)["data"]["width"], 390);
  EXPECT_EQ((*mobile)["data"]["height"], 844);
  // The expected scale comes from the measured stage with its fractions, not from the whole
  // numbers in the reply. The width and height above are those of the mobile shape, not of the
  // stage.
  EXPECT_DOUBLE_EQ((*mobile)["data"]["scale"].get<double>(),
                   w.tabs().active_tab().viewport.fit_scale(800.6f, 600.4f));
  // 99 lies just under the lowest side allowed, and the reply names the side that is out of range.
  EXPECT_EQ(w.send(cmd::BrowserViewport{.shape = "99x800"}),
            R"({"ok":false,"error":"a viewport side is 100 to 4096 pixels, not 99"})");
}

TEST(CtlBrowser, TakingALentTabBackOrReleasingItStopsTheAgentScript) {
  AgentWindow w;
  w.person_page(0, "http://127.0.0.1/a");
  SlotProbe asker = SlotProbe::make();
  // Borrow and Allow are only the set-up, so the reply is not looked at; the log below shows that
  // the lending happened.
  w.send(cmd::BrowserBorrow{.tab = 1}, asker);
  w.answer(0, true);
  // Marks the page as touched by hand; the tab is taken back only when the upkeep pass sees the
  // flag.
  w.tabs().tabs[0].inspect->touched = true;
  EXPECT_TRUE(w.tick());
  EXPECT_EQ(w.host->log, (std::vector<std::string>{"lend", "unlend"}));
  EXPECT_FALSE(w.tabs().tabs[0].access.lent);
}

TEST(CtlWindow, StateSidebarAndSessionTabs) {
  AgentWindow w;
  // Sets the sidebar outright, so the expected reply does not hang on how a window opens.
  w.v().layout_motion.open = false;
  w.v().right_sidebar.tab = RightSidebarTab::Files;
  // A closed sidebar still names its tab, and the one blank browser tab counts in tabs but not in
  // agent_tabs.
  EXPECT_EQ(
      w.send(cmd::State{}),
      R"({"ok":true,"data":{"sidebar":{"visible":false,"tab":"files"},"browser":{"tabs":1,"url":"","agent_tabs":0,"held":0}}})");
  EXPECT_EQ(w.send(cmd::Ping{}), R"({"ok":true})");
  EXPECT_EQ(w.send(cmd::TabFocus{.index = 9}), R"({"ok":false,"error":"there is no tab 9"})");
  // The refused request must leave no focus waiting.
  EXPECT_FALSE(w.v().tab_strip.pending_tab_focus);
  korvo_client::control::Tab session_tab;
  // The only tab in the list has index 2, which shows that the lookup goes by index and not by
  // position.
  session_tab.index = 2;
  w.v().lists.tabs.push_back(session_tab);
  EXPECT_EQ(w.send(cmd::TabFocus{.index = 2}), R"({"ok":true})");
  // The reply says ok once the focus is noted as pending.
  EXPECT_EQ(w.v().tab_strip.pending_tab_focus, 2);

  // The sidebar starts closed, so this has to open it as well as select the tab; the close and the
  // toggle after it end with it open.
  EXPECT_EQ(w.send(cmd::SidebarOpen{.tab = ctl::SidebarTab::Browser}), R"({"ok":true})");
  EXPECT_TRUE(w.v().layout_motion.open);
  EXPECT_EQ(w.v().right_sidebar.tab, RightSidebarTab::Browser);
  w.send(cmd::SidebarClose{});
  EXPECT_FALSE(w.v().layout_motion.open);
  w.send(cmd::SidebarToggle{});
  EXPECT_TRUE(w.v().layout_motion.open);
}

// Through the control socket: the shell hands each request to its main window's handler.
TEST(CtlWindow, ARequestOverTheSocketReachesTheMainWindow) {
  testing::ShellFixture shell;
  korvo_ui::Entity<KorvoView> view = shell.open_window();
  shell.shell->serve_control_socket();
  const auto send = [&](ctl::Request request) {
    // The client blocks until it has a reply, so it runs on its own thread while this one handles
    // events. The shell is captured by reference, which holds because get() below waits for the
    // thread before the lambda returns.
    auto sent = std::async(std::launch::async, [&shell, request] {
      return ctl::send_request(shell.config_dir() / "korvo.sock", request, 20s);
    });
    // Longer than the client's own 20 s, so a missing reply shows up as the client's error and
    // get() does not hang.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // The short wait paces the loop; the events handled in between let the window serve the
    // request on this thread.
    while (sent.wait_for(5ms) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents();
    }
    auto reply = sent.get();
    return reply ? ctl::write_reply(*reply) : "failed: " + reply.error().display();
  };
  // Compares the first 31 characters, up to the start of the next key: tab 2 is there, and what
  // follows may vary.
  EXPECT_EQ(send(cmd::BrowserNew{}).substr(0, 31), R"({"ok":true,"data":{"tab":2,"act)");
  const std::string tabs = send(cmd::BrowserTabs{});
  EXPECT_NE(tabs.find(R"("tab":2,"active":true)"), std::string::npos) << tabs;
  // A failure reply crosses the socket with its text unchanged.
  EXPECT_EQ(send(cmd::TabFocus{.index = 9}), R"({"ok":false,"error":"there is no tab 9"})");
}

}  // namespace
}  // namespace korvo::gui
