// The window's answers to `korvo ctl browser` requests for tabs of an agent's own: opening,
// numbering, the tab list, the limit of eight, release, load waiters and the viewport.
#include "korvo/gui/window/ctl/ctl_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_test_support.h"
#include "korvo/gui/browser/browser_window_state.h"
#include "korvo/gui/browser/ctl_test_support.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"

namespace korvo::gui {
namespace {

using browser::BrowserTab;
using browser::testing::RecordingWebView;
using browser::testing::SlotProbe;
using testing::AgentWindow;
namespace cmd = ctl::cmd;

// The steps share one window and build on each other: tab 1 is the person's, tab 2 the agent's,
// and later requests rely on which of them was left active.
TEST(CtlBrowser, TabsNumbersLimitsAndRelease) {
  AgentWindow w;
  w.person_page(0, "http://127.0.0.1/a");
  // A refused scheme must leave no trace: the list still holds the single tab that person_page
  // filled.
  EXPECT_NE(w.send(cmd::BrowserOpen{.url = "file:///etc/passwd", .wait = false})
                .find("the Browser opens only http and https URLs"),
            std::string::npos);
  EXPECT_EQ(w.tabs().tabs.size(), 1u);

  // Without a tab while the person's tab is active: a new agent tab.
  const std::string opened = w.send(cmd::BrowserOpen{.url = "http://127.0.0.1/b", .wait = false});
  // The person's page is not navigated away; the agent gets a second tab, which also becomes the
  // active one.
  ASSERT_EQ(w.tabs().tabs.size(), 2u);
  EXPECT_EQ(w.tabs().active_index(), 1u);
  const BrowserTab& agents = w.tabs().tabs[1];
  EXPECT_TRUE(agents.access.opened_by_agent && agents.access.held && !agents.access.lent);
  auto json = korvo_client::parse_json(opened);
  ASSERT_TRUE(json);
  // The tab is still pending because AgentHost::build does nothing, so no web view ever appears in
  // it.
  EXPECT_EQ((*json)["data"]["state"], "pending");
  EXPECT_EQ((*json)["data"]["opened_by"], "agent");
  EXPECT_EQ(w.v().pages.get<browser::BrowserWindow>().address->shared_text->text(),
            "http://127.0.0.1/b");

  auto tabs = korvo_client::parse_json(w.send(cmd::BrowserTabs{}));
  ASSERT_TRUE(tabs);
  std::vector<std::string> keys;
  // Keys are gathered in the order the reply holds them, so the comparison fixes the field order
  // as well as the names.
  for (const auto& [key, value] : (*tabs)["data"]["tabs"][0].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"tab", "active", "url", "title", "state", "inspectable",
                                            "opened_by", "held", "lent", "asking"}));
  // person_page gave tab 1 a view and an address, which is why it reads as ready while the agent's
  // own tab does not.
  EXPECT_EQ((*tabs)["data"]["tabs"][0]["state"], "ready");
  EXPECT_EQ((*tabs)["data"]["tabs"][0]["inspectable"], false) << "the person's tab";

  // A page request needs a web view, and tab 2 has none yet, so the error names the command that
  // builds it.
  EXPECT_EQ(
      w.send(cmd::BrowserPage{.tab = 2}),
      R"({"ok":false,"error":"Browser tab 2 is still opening; `browser focus 2` builds it"})");
  // Three ways to name a tab: the person's unlent tab and a number past the end are errors, while
  // no number releases what the agent holds.
  EXPECT_EQ(w.send(cmd::BrowserRelease{.tab = 1}),
            R"({"ok":false,"error":"Browser tab 1 is the person's and was not lent to you"})");
  EXPECT_EQ(w.send(cmd::BrowserRelease{.tab = 9}),
            R"({"ok":false,"error":"there is no Browser tab 9; there are 2"})");
  EXPECT_EQ(w.send(cmd::BrowserRelease{}), R"({"ok":true,"data":{"released":1}})");
  EXPECT_TRUE(w.tabs().tabs[1].access.opened_by_agent) << "an agent's tab stays its own";
  // Releasing again is no error: nothing is held any more, so the count is 0.
  EXPECT_EQ(w.send(cmd::BrowserRelease{}), R"({"ok":true,"data":{"released":0}})");

  // A blank new tab answers at once even with wait; the ninth is refused.
  for (std::size_t n = w.tabs().tabs.size(); n < browser::kMaxTabs; ++n) {
    // With two tabs open and a limit of eight this runs six times, and each new tab becomes the
    // active one.
    EXPECT_NE(w.send(cmd::BrowserNew{.wait = true}), "later");
  }
  EXPECT_EQ(w.send(cmd::BrowserNew{}),
            R"({"ok":false,"error":"the Browser holds 8 tabs; close one first"})");
  // Eleven characters are exactly the length of the success prefix, so the check ignores the data
  // that follows. No tab is added, so the full list does not matter.
  EXPECT_EQ(w.send(cmd::BrowserOpen{.url = "http://127.0.0.1/c", .wait = false}).substr(0, 11),
            R"({"ok":true,)")
      << "the active tab is the agent's own: the address goes into it";
  // Set directly rather than by a request, so that only the choice of active tab differs from the
  // open that just succeeded.
  w.tabs().active = 0;
  EXPECT_EQ(w.send(cmd::BrowserOpen{.url = "http://127.0.0.1/c"}),
            R"({"ok":false,"error":"the Browser holds 8 tabs; close one first"})")
      << "the person's tab is active: a new tab is needed, and there is no room";
}

TEST(CtlBrowser, OpeningWithWaitAnswersOnceThePageHasLoaded) {
  AgentWindow w;
  SlotProbe probe = SlotProbe::make();
  // With an address and the default wait, the reply is held back in the probe's slot until the
  // load waiters are answered.
  ASSERT_EQ(w.send(cmd::BrowserNew{.url = "http://127.0.0.1/a.html"}, probe), "later");
  BrowserTab& tab = w.tabs().active_tab_mut();
  EXPECT_TRUE(tab.inspect->is_loading());
  tab.inspect->set_title("A");
  // The title has to be set first, since the waiting reply reports the title together with the
  // final address.
  tab.inspect->answer_load_waiters("http://127.0.0.1/a.html");
  EXPECT_EQ(
      probe.answer(),
      R"({"ok":true,"data":{"url":"http://127.0.0.1/a.html","title":"A","loading":false,"tab":2}})");

  // The host built no view, so the test supplies one; the reload below needs a page to act on.
  tab.view = std::make_shared<RecordingWebView>();
  SlotProbe reload = SlotProbe::make();
  EXPECT_EQ(w.send(cmd::BrowserPage{.op = ctl::op::Reload{}}, reload), "later");
  // The whole log is compared, so this also shows that the earlier open made no other recorded
  // call.
  EXPECT_EQ(w.host->log, std::vector<std::string>{"reload"});
  // Only the immediate result matters here: focusing a tab that is still loading waits like an
  // open does.
  EXPECT_EQ(w.send(cmd::BrowserFocus{.tab = 2}, probe), "later") << "the reload still runs";
}

TEST(CtlBrowser, TheViewportReplyNamesTheMeasuredSizes) {
  AgentWindow w;
  // Makes an agent tab that is active, which the viewport requests below act on without naming a
  // number.
  ASSERT_NE(w.send(cmd::BrowserNew{}), "later");
  *w.tabs().stage_size = browser::StageSize{800.6f, 600.4f};
  // The stage measures 800.6 by 600.4 and is reported as 800 by 600: fractions are dropped, as
  // rounding would give 801.
  EXPECT_EQ(
      w.send(cmd::BrowserViewport{.shape = "responsive"}),
      R"({"ok":true,"data":{"tab":2,"viewport":"responsive","width":800,"height":600,"scale":1.0}})");
  // A named device shape reports its own page size, not the stage's; only the scale depends on the
  // stage, computed from the unrounded measurements.
  auto mobile = korvo_client::parse_json(w.send(cmd::BrowserViewport{.shape = "mobile"}));
  ASSERT_TRUE(mobile);
  EXPECT_EQ((*mobile)["data"]["width"], 390);
  EXPECT_EQ((*mobile)["data"]["height"], 844);
  EXPECT_DOUBLE_EQ((*mobile)["data"]["scale"].get<double>(),
                   w.tabs().active_tab().viewport.fit_scale(800.6f, 600.4f));
  // One pixel under the smallest side allowed; the message names the offending side, not the whole
  // shape.
  EXPECT_EQ(w.send(cmd::BrowserViewport{.shape = "99x800"}),
            R"({"ok":false,"error":"a viewport side is 100 to 4096 pixels, not 99"})");
}

}  // namespace
}  // namespace korvo::gui
