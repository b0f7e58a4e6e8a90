/*
 * Tests the main area through a real window built on the shell fixture. The tests set flags and
 * records on the view directly, redraw, and then look up elements by id to see what was laid out,
 * with which text, bounds and opacity. Time comes from the fixture's clock, which moves only when
 * a test advances it, so fades can be checked at an exact moment. Besides the page order they
 * cover the split, the window's regions, the daemon setup page and the opening of the overview.
 */
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/view/page_navigation.h"

#include <gtest/gtest.h>

#include "korvo/gui/database/database_window_state.h"
#include "korvo/gui/github/github_page.h"
#include "korvo/gui/jobs/daemon_messages.h"
#include "korvo/gui/jobs/snapshot_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/mission/mission_window_state.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_window_state.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/session_view/chat_summary.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/tasks_window_state.h"
#include "korvo/gui/tolka_chat/chat_window_state.h"
#include "korvo/gui/window/session/window_workers.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_openers.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::RootWindow;
using testing::ShellFixture;

// Each case opens pages that compete and names the one that must win. Moving a page in the parts'
// list can change these results, so the table pins the order pair by pair.
TEST(PageRouter, TheFirstOpenPageInOrderWins) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  KorvoView& v = *w.view;
  const struct {
    const char* name;
    void (*set)(KorvoView&);
    std::string_view page;
  } kCases[] = {
      {"nothing open", [](KorvoView&) {}, ""},
      {"a missing daemon beats every flag",
       [](KorvoView& v) {
         // Three pages are open besides the missing daemon, so the install page has to win by
         // precedence and not because nothing else is there.
         v.daemon_missing = true;
         v.pages.get<overview::OverviewWindow>().open = v.pages.get<tasks::TasksWindow>().open =
             v.pages.get<settings_page::SettingsWindow>().open = true;
       },
       "korvo-page-install-dasko"},
      {"an attached session hides the install page",
       [](KorvoView& v) {
         // The daemon is still marked missing here; the attached session alone makes the install
         // page step back, and the open Settings page shows through.
         v.daemon_missing = v.session_attached = true;
         v.pages.get<settings_page::SettingsWindow>().open = true;
       },
       "korvo-page-settings"},
      {"so does a remote endpoint",
       [](KorvoView& v) {
         // No page flag is set, so once the endpoint rules out the install page nothing is left
         // and the expected id is empty, meaning the panes.
         v.daemon_missing = true;
         v.endpoint = "box";
       },
       ""},
      {"overview with home draws the overview",
       [](KorvoView& v) {
         v.pages.get<overview::OverviewWindow>().open = v.pages.get<HomeState>().open = true;
       },
       "korvo-page-overview"},
      {"home before tasks",
       [](KorvoView& v) {
         v.pages.get<HomeState>().open = v.pages.get<tasks::TasksWindow>().open = true;
       },
       "korvo-page-home"},
      {"tasks with the board",
       [](KorvoView& v) {
         // The board gives the tasks page another id, though the page itself is opened by the same
         // flag.
         v.pages.get<tasks::TasksWindow>().open = v.pages.get<tasks::TasksWindow>().board = true;
       },
       "korvo-page-orchestration"},
      {"mission before chat",
       [](KorvoView& v) {
         v.pages.get<mission::MissionWindow>().open = v.pages.get<tolka_chat::ChatWindow>().open =
             true;
       },
       "korvo-page-mission"},
      {"github before search",
       [](KorvoView& v) {
         v.pages.get<github::GithubPage>().open = v.pages.get<search::SearchWindow>().open = true;
       },
       "korvo-page-github"},
      {"database before settings",
       [](KorvoView& v) {
         v.pages.get<database::DatabaseWindow>().open =
             v.pages.get<settings_page::SettingsWindow>().open = true;
       },
       "korvo-page-database"},
  };
  // Checks apart from the table that closing the pages also clears records that are not page
  // flags: an open composer and its list of dependencies.
  v.pages.get<tasks::TasksPageState>().compose_open = true;
  v.pages.get<tasks::ComposeState>().deps = {"t1"};
  close_transient_ui(v);
  EXPECT_FALSE(v.pages.get<tasks::TasksPageState>().compose_open);
  EXPECT_TRUE(v.pages.get<tasks::ComposeState>().deps.empty())
      << "the composer is cleared with the pages";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // These three fields belong to the view, not to a page, so they are put back by hand before
    // each case. Without this the missing daemon of one case would decide the next.
    v.daemon_missing = v.session_attached = false;
    v.endpoint.reset();
    close_transient_ui(v);
    c.set(v);
    // The choice is checked first as a plain function of the view, then as a drawn element, so a
    // failure tells whether the order or the rendering is at fault.
    EXPECT_EQ(shown_page_id(v), c.page);
    w.redraw();
    const std::string id(c.page);
    // The panes have no page id to look up, so the cases that expect them end with the comparison
    // above.
    if (!id.empty()) {
      EXPECT_TRUE(w.window.bounds(id)) << id;
    }
  }
}

// The fade is tied to the element id, so a page that turns from one id to another starts from
// transparent although its open flag never changed.
TEST(PageRouter, SwitchingTheBoardOffChangesThePageIdSoItFadesInAgain) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  w.view->pages.get<tasks::TasksWindow>().open = w.view->pages.get<tasks::TasksWindow>().board =
      true;
  w.redraw();
  // The first redraw starts the fade at the clock's current time; 500 ms later it has to be over,
  // which the opacity of 1 confirms before the board is switched off.
  f.clock.advance(500ms);
  w.redraw();
  EXPECT_FLOAT_EQ(w.style_of("korvo-page-orchestration")->opacity_factor, 1);
  w.view->pages.get<tasks::TasksWindow>().board = false;
  w.redraw();
  EXPECT_FALSE(w.window.bounds("korvo-page-orchestration"));
  // The clock has not moved since the last redraw, so a fade that has just begun is at exactly 0,
  // while one carried over from the board would read 1.
  EXPECT_FLOAT_EQ(w.style_of("korvo-page-tasks")->opacity_factor, 0) << "a new fade starts";
}

// Walks one window through the three axes with the tasks page open, then closes the page. Each
// step changes the view and redraws, since bounds describe the last drawn frame.
TEST(PageRouter, AStackedSplitPutsThePanesUnderTheWorkPageAndNoSplitDropsThem) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  w.view->pages.get<tasks::TasksWindow>().open = true;
  w.view->split_axis = SplitAxis::Stacked;
  w.redraw();
  const auto page = w.window.bounds("korvo-work-page");
  const auto panes = w.window.bounds("korvo-pane-area");
  ASSERT_TRUE(page && panes);
  // The panes begin exactly where the page ends, and equal widths show that both halves span the
  // whole area.
  EXPECT_DOUBLE_EQ(panes->top(), page->bottom());
  EXPECT_DOUBLE_EQ(panes->width(), page->width());

  w.view->split_axis = SplitAxis::SideBySide;
  w.redraw();
  EXPECT_DOUBLE_EQ(w.window.bounds("korvo-pane-area")->left(),
                   w.window.bounds("korvo-work-page")->right());

  w.view->split_axis = SplitAxis::None;
  w.redraw();
  // The work page is still open, so without an axis it takes the whole area and the panes are not
  // drawn at all.
  EXPECT_FALSE(w.window.bounds("korvo-pane-area"));
  EXPECT_TRUE(w.window.bounds("korvo-page-tasks"));

  // The axis is set again before the pages close, so that the None expected after the redraw is a
  // change and not a leftover from the step above.
  w.view->split_axis = SplitAxis::Stacked;
  close_transient_ui(*w.view);
  w.redraw();
  EXPECT_EQ(w.view->split_axis, SplitAxis::None) << "no work page, no split";
  EXPECT_TRUE(w.window.bounds("korvo-pane-area"));
}

// An id that has bounds was laid out in the last frame, and one without was left out; the test
// uses this to tell which regions exist in the normal window, with the right sidebar open, and
// with the daemon missing.
TEST(RootRender, RegionsInPaintingOrderAndTheInstallPageAlone) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  for (const char* id : {"korvo-root", "korvo-window-bg", "korvo-splitter-tracker",
                         "korvo-header-drag", "korvo-main-area", "korvo-pane-area",
                         "korvo-sidebar", "korvo-tab-bar"}) {
    EXPECT_TRUE(w.window.bounds(id)) << id;
  }
  EXPECT_FALSE(w.window.bounds("korvo-right-sidebar")) << "closed";
  // Set directly instead of through the toggle, so no spring is started and the sidebar is simply
  // there on the next redraw.
  w.view->layout_motion.open = true;
  w.redraw();
  EXPECT_TRUE(w.window.bounds("korvo-right-sidebar"));

  w.view->daemon_missing = true;
  w.redraw();
  // The right sidebar's state is still open at this point, so its absence comes from the install
  // page and not from a closed sidebar.
  for (const char* id : {"korvo-sidebar", "korvo-tab-bar", "korvo-right-sidebar"}) {
    EXPECT_FALSE(w.window.bounds(id)) << id;
  }
  // The drag area of the header has to remain, since the window must still be movable while the
  // install page is up.
  EXPECT_TRUE(w.window.bounds("korvo-header-drag"));
  EXPECT_TRUE(w.window.bounds("korvo-page-install-dasko"));
  EXPECT_EQ(w.window.text("korvo-dasko-setup-title"), "Dasko is not installed");
  for (const char* id :
       {"korvo-install-dasko", "korvo-recheck-dasko", "korvo-install-dasko-manually"}) {
    EXPECT_TRUE(w.window.bounds(id)) << id;
  }
}

// Goes through the setup states with the daemon missing. A null status stands for a state that
// waits for the user, where the install button must be present; the other states show a status
// line in its place.
TEST(DaemonSetupPage, TextsFollowTheSetUpState) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  w.view->daemon_missing = true;
  const struct {
    DaemonSetup::State state;
    const char* title;
    const char* status;  // none: the buttons show
  } kCases[] = {
      {DaemonSetup::State::NotInstalled, "Dasko is not installed", nullptr},
      {DaemonSetup::State::Failed, "korvo couldn't finish setting up", nullptr},
      {DaemonSetup::State::Installing, "Setting up korvo", "Installing Dasko…"},
      {DaemonSetup::State::Starting, "Setting up korvo", "Starting Dasko…"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.title);
    w.view->daemon_setup.state = c.state;
    w.redraw();
    EXPECT_EQ(w.window.text("korvo-dasko-setup-title"), c.title);
    // Compares two truth values, so it checks both directions: the button exists when there is no
    // status, and is gone when there is one.
    EXPECT_EQ(w.window.bounds("korvo-install-dasko").has_value(), c.status == nullptr);
    if (c.status) {
      EXPECT_EQ(w.window.text("korvo-dasko-setup-status"), c.status);
    }
  }
  // Adds a running connection to the local endpoint on top of a failed setup: the two buttons
  // follow different state, so install offers another try while the recheck button reports that it
  // is busy.
  w.view->daemon_setup.state = DaemonSetup::State::Failed;
  w.view->connecting_endpoints.insert(kLocalEndpoint);
  w.redraw();
  EXPECT_EQ(w.window.text("korvo-install-dasko"), "Try again");
  EXPECT_EQ(w.window.text("korvo-recheck-dasko"), "Checking…");
}

// The second press comes without a redraw in between, so the button is still on the drawn frame
// and can be hit; the state set by the first press has to stop the second.
TEST(DaemonSetupPage, InstallClickedTwiceStartsOneInstall) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  w.view->daemon_missing = true;
  w.redraw();
  const QPointF button = w.window.center_of("korvo-install-dasko");
  // The clock stands still, so the page's fade holds the frame: both presses land on the button.
  w.window.click_at(button);
  w.window.click_at(button);
  EXPECT_EQ(w.view->daemon_setup.state, DaemonSetup::State::Installing);
  // The install reports from a worker, so the test waits up to 5 seconds for one outcome. The
  // shorter wait that follows is expected to run out, as a second outcome would mean a second
  // install.
  EXPECT_TRUE(w.view->results->daemon.rx.recv_timeout(5s)) << "the install's outcome";
  EXPECT_FALSE(w.view->results->daemon.rx.recv_timeout(200ms)) << "a second install ran";
  // The test took the outcome off the channel itself, so the view has not acted on it and still
  // shows the install as running.
  w.redraw();
  EXPECT_EQ(w.window.text("korvo-dasko-setup-status"), "Installing Dasko…");
}

// A chat whose session view has two threads with lines.
class SummariesChat final : public Chat {
 public:
  void start_worker(const settings::Settings&) override {}
  std::shared_ptr<const ChatSocial> snapshot() override { return nullptr; }
  void remove_contact(const std::string&) override {}
  std::vector<session_view::ChatSummary> chat_summaries() override {
    // Counted so that a test can tell one request from several, which the returned list alone
    // would not show.
    ++asked;
    return summaries;
  }
  // A person and a channel with every text field but the empty one filled in, so that comparing
  // whole lists also covers the fields.
  std::vector<session_view::ChatSummary> summaries{
      {session_view::ChatSummary::Kind::Person, "p1", {}, "Ann", "you", "hi", 5},
      {session_view::ChatSummary::Kind::Channel, "c1", {}, "#ops", "bot", "done", 9}};
  int asked = 0;
};

// The test keeps its own pointer to the chat that it puts into the ports, and reads the summaries
// and the request count from it afterwards.
TEST(ShowOverview, ReplacesTheShownChatSummariesWithTheSessionViewsFreshOnes) {
  auto chat = std::make_shared<SummariesChat>();
  ShellFixture f([&](AppPorts& ports) { ports.chat = chat; });
  RootWindow w(f, QSizeF(1200, 800));
  // An entry the chat does not know: if opening the page merged the lists instead of replacing
  // them, it would survive and the comparison would fail.
  w.view->pages.get<overview::OverviewPage>().chats = {
      {session_view::ChatSummary::Kind::Person, "gone", {}, "Old", "", "stale", 1}};
  // Goes through the entity's update because the opener needs a context as well as the view.
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_overview_page(v, cx); });
  EXPECT_EQ(w.view->pages.get<overview::OverviewPage>().chats, chat->summaries);
  EXPECT_EQ(chat->asked, 1);
  EXPECT_TRUE(w.view->pages.get<overview::OverviewWindow>().open);
}

}  // namespace
}  // namespace korvo::gui
