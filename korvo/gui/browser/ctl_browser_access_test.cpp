// The window's answers to an agent's `korvo ctl browser` requests for the person's tabs: the ask,
// the person's Allow and Deny, the quiet minute after a Deny, the cleaned reasons and taking a
// lent tab back.
#include "korvo/gui/browser/ctl_browser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_test_support.h"
#include "korvo/gui/browser/ctl_test_support.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using browser::testing::SlotProbe;
using testing::AgentWindow;
namespace cmd = ctl::cmd;

// Tests the permission flow from ask to answer, quiet period and take-back by sending requests to
// an AgentWindow and comparing the reply text exactly. A send that returns "later" left its slot
// waiting, and a SlotProbe shows what that slot received, or "open" while it has no answer. The
// person's side is played by w.answer, time moves only through w.clock(), and w.host->log records
// the calls that reach the web view host.
constexpr std::string_view kPersonsTabReply =
    R"({"ok":false,"error":"Browser tab 1: that tab was opened by the person, and an agent uses only the tabs it opened; ask for it with `korvo ctl browser request <tab> [why]`, or open your own with `korvo ctl browser new URL`"})";
constexpr std::string_view kGranted = R"({"ok":true,"data":{"granted":true,"tab":1}})";

TEST(CtlBrowser, AnAgentAsksForThePersonsTabAndEveryAskerHearsTheAllow) {
  AgentWindow w;
  w.person_page(0, "http://127.0.0.1/a");
  // Before anything is lent, a page request is turned down with the advice to ask.
  EXPECT_EQ(w.send(cmd::BrowserPage{.tab = 1}), kPersonsTabReply);

  SlotProbe first = SlotProbe::make();
  SlotProbe second = SlotProbe::make();
  EXPECT_EQ(w.send(cmd::BrowserBorrow{.tab = 1, .reason = "why"}, first), "later");
  // The second ask joins the one already waiting: it adds a slot, and its own reason is dropped.
  EXPECT_EQ(w.send(cmd::BrowserBorrow{.tab = 1, .reason = "other"}, second), "later");
  ASSERT_TRUE(w.tabs().tabs[0].ask);
  EXPECT_EQ(w.tabs().tabs[0].ask->reason, "why") << "the first reason stays";
  EXPECT_TRUE(w.v().layout_motion.open) << "asking reveals the Browser";
  EXPECT_EQ(first.answer(), "open");

  w.answer(0, true);
  EXPECT_EQ(first.answer(), kGranted);
  EXPECT_EQ(second.answer(), kGranted);
  EXPECT_FALSE(w.tabs().tabs[0].ask);
  EXPECT_TRUE(w.tabs().tabs[0].access.held && w.tabs().tabs[0].access.lent);
  // Two askers were answered, yet the host is told once, because lending belongs to the tab and
  // not to a waiter.
  EXPECT_EQ(w.host->log, std::vector<std::string>{"lend"});

  EXPECT_EQ(w.send(cmd::BrowserBorrow{.tab = 1}), kGranted) << "a lent tab is granted at once";
  EXPECT_EQ(w.send(cmd::BrowserPage{.tab = 1, .op = ctl::op::Click{.selector = "#go"}}), "later");
  // The log names an operation by its position in the PageOp variant. Computing it from a Click
  // keeps the test right if the alternatives are reordered.
  EXPECT_EQ(w.host->log.back(), "call " + std::to_string(ctl::PageOp(ctl::op::Click{}).index()));

  w.answer(0, false);  // no ask waits: nothing happens
  // A Deny with no ask waiting returns early, so it does not take back a tab that is already lent.
  EXPECT_TRUE(w.tabs().tabs[0].access.lent);
}

TEST(CtlBrowser, AfterDenyEveryRequestOnTheTabIsRefusedForAMinute) {
  AgentWindow w;
  w.person_page(0, "http://127.0.0.1/a");
  SlotProbe asker = SlotProbe::make();
  ASSERT_EQ(w.send(cmd::BrowserBorrow{.tab = 1}, asker), "later");
  w.answer(0, false);
  const std::string declined = std::string(browser::kDeclined);
  EXPECT_EQ(asker.answer(), R"({"ok":false,"error":")" + declined + R"("})");

  // BrowserBorrow returns the stored refusal as it is, while the requests that go through
  // browser_agent_tab put "Browser tab 1: " before it; hence two expected texts.
  const std::string wrapped = R"({"ok":false,"error":"Browser tab 1: )" + declined + R"("})";
  // The open request names its tab on purpose: without a number a refusal would lead to a new
  // agent tab instead of an error.
  const std::vector<std::pair<const char*, ctl::Request>> requests = {
      {"request", cmd::BrowserBorrow{.tab = 1}},
      {"open", cmd::BrowserOpen{.url = "http://127.0.0.1/b", .tab = 1}},
      {"page", cmd::BrowserPage{.tab = 1}},
  };
  for (const auto& [what, request] : requests) {
    const std::string expected = std::string_view(what) == "request"
                                     ? R"({"ok":false,"error":")" + declined + R"("})"
                                     : wrapped;
    EXPECT_EQ(w.send(request), expected) << what;
  }
  // The period is 60 s from the Deny: at 59 s the request is still refused, and at exactly 60 s
  // `now < quiet_until` is false, so a new ask starts.
  w.clock().advance(59s);
  EXPECT_EQ(w.send(cmd::BrowserPage{.tab = 1}), wrapped) << "still quiet at 59 s";
  w.clock().advance(1s);
  EXPECT_EQ(w.send(cmd::BrowserBorrow{.tab = 1}), "later") << "the minute is over: it asks again";
}

TEST(CtlBrowser, ReasonsAreCleanedBeforeThePersonSeesThem) {
  const std::string long_reason(200, 'r');
  // The cases cover the cut after 160 characters, runs of mixed white space and control bytes that
  // become one space, trimmed ends, a two-byte control character next to a two-byte letter that
  // must survive, empty text, and text that stops inside a character.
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
  for (const auto& c : cases) EXPECT_EQ(browser::clean_reason(c.given), c.shown) << c.given;
}

TEST(CtlBrowser, TakingALentTabBackOrReleasingItStopsTheAgentScript) {
  AgentWindow w;
  w.person_page(0, "http://127.0.0.1/a");
  SlotProbe asker = SlotProbe::make();
  w.send(cmd::BrowserBorrow{.tab = 1}, asker);
  w.answer(0, true);
  // With `touched` set on a lent tab, the next tick takes the tab back: it returns true, the host
  // logs "unlend" after "lend", and the lent flag is cleared.
  w.tabs().tabs[0].inspect->touched = true;
  EXPECT_TRUE(w.tick());
  EXPECT_EQ(w.host->log, (std::vector<std::string>{"lend", "unlend"}));
  EXPECT_FALSE(w.tabs().tabs[0].access.lent);
}

}  // namespace
}  // namespace korvo::gui
