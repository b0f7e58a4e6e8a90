// The tick's work on the browser tabs, on a recording web-view host: taking a held tab back,
// tab events, picks, the keyboard handed to the page, and pages that ask for a new window.
#include "korvo/gui/browser/browser_upkeep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "korvo/gui/browser/browser_hosting_test_support.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_test_support.h"
#include "korvo/gui/browser/browser_window_state.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/tab_events.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using browser::BrowserTab;
using testing::HostedBrowser;

TEST(BrowserHosting, AHeldTabThatThePersonTouchesIsTakenBack) {
  HostedBrowser b;
  b.with_views(2);
  BrowserTab& held = b.tabs().tabs[0];
  held.access.held = held.access.lent = true;
  auto probe = browser::testing::SlotProbe::make();
  held.inspect->register_call(probe.slot);
  b.tabs().tabs[1].inspect->touched = true;  // not held: only the flag goes
  held.shield.take_over->store(true);

  EXPECT_TRUE(b.tick());
  EXPECT_FALSE(held.access.held || held.access.lent);
  EXPECT_EQ(held.access.refusal, browser::kTakenBack);
  EXPECT_EQ(held.access.quiet_until, b.shell.clock.now() + std::chrono::seconds(15));
  EXPECT_FALSE(held.access.agent_may_use(b.shell.clock.now()));
  EXPECT_NE(probe.answer().find(browser::kTookOver), std::string::npos) << probe.answer();
  EXPECT_FALSE(b.tabs().tabs[1].inspect->touched.load());
  ASSERT_EQ(b.v().toasts.entries().size(), 1u);
  EXPECT_EQ(b.v().toasts.entries()[0].message, browser::kYouHaveTheTab);

  held.inspect->touched = true;
  EXPECT_FALSE(b.tick()) << "a tab no agent holds is not taken twice";
  EXPECT_EQ(b.v().toasts.entries().size(), 1u);
}

TEST(BrowserHosting, TabEventsRenameTheTabAndPutTheLastAddressInTheField) {
  HostedBrowser b;
  b.with_views(2);
  auto& first = *b.tabs().tabs[0].events;
  first.push(browser::tab_event::Url{"http://127.0.0.1/one"});
  first.push(browser::tab_event::Loaded{});
  first.push(browser::tab_event::Url{"http://127.0.0.1/two"});
  first.push(browser::tab_event::Title{"Two"});
  b.tabs().tabs[1].events->push(browser::tab_event::Title{"Other"});

  EXPECT_TRUE(b.tick());
  EXPECT_EQ(b.tabs().tabs[0].location, "http://127.0.0.1/two");
  EXPECT_EQ(b.tabs().tabs[0].label(), "Two");
  EXPECT_EQ(b.tabs().tabs[1].title, "Other");
  EXPECT_EQ(b.v().pages.get<browser::BrowserWindow>().address->shared_text->text(),
            "http://127.0.0.1/two");

  b.tabs().tabs[0].events->push(browser::tab_event::Title{"Two"});
  EXPECT_FALSE(b.tick()) << "the same title again";
}

TEST(BrowserHosting, APickEndsPickingAndOneForATabThatStoppedPickingIsDropped) {
  HostedBrowser b;
  b.with_views(2);
  b.tabs().tabs[0].picking = true;
  b.tabs().tabs[0].inspect->on_message(R"({"t":"pick","selector":"#go"})");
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
      v.pages.get<browser::BrowserWindow>().address.update(
          [](text_input::TextInput& f, korvo_ui::Context& fcx) { f.set_text("half typ", fcx); });
      (void)cx;
    });
    EXPECT_EQ(b.tick(), c.handed) << c.what;
    EXPECT_EQ(tabs.chrome_focused, !c.handed) << c.what;
    EXPECT_EQ(b.v().pages.get<browser::BrowserWindow>().address->shared_text->text(),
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
      EXPECT_FALSE(opened.view);
      EXPECT_EQ(opened.access.held, c.held);
      EXPECT_FALSE(opened.access.quiet_until);
    } else {
      EXPECT_EQ(b.tabs().tabs[c.opener].url, "http://127.0.0.1/new");
    }
  }
}

}  // namespace
}  // namespace korvo::gui
