// korvo/gui/overview/overview_page_test.cpp — the overview page in a main window: the Home link's
// page with its header, the workspace rows and what their clicks do, the recent sessions read
// from an index.db that a refresh of fixture transcripts made, the chat block with the chat
// port's snapshot, and what the close button drops.
#include "korvo/gui/overview/overview_page.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/overview/overview_actions.h"
#include "korvo/gui/overview/overview_header.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_sections.h"
#include "korvo/gui/overview/overview_window_inputs.h"
#include "korvo/gui/overview/overview_window_state.h"
#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/session_view/session_window_state.h"
#include "korvo/gui/session_view/person_test_support.h"
#include "korvo/gui/tolka_chat/chat_window_state.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/tab_bar/pinned_workspace_test_support.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/page_openers.h"
#include "korvo_client/machines.h"
#include "korvo_index/scan_test_fixture.h"
#include "testing/captured_log.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using settings::SavedWorkspace;
using testing::AttachFixture;
using testing::has_toast;
using testing::RootWindow;
using testing::ShellFixture;

// A window on the overview, its ticks on the fixture's clock.
struct OverviewWindow {
  // The initialisers read the parameter `f`, which hides the member of the same name. The fixture
  // is held by reference and must outlive this struct.
  explicit OverviewWindow(ShellFixture& f) : f(f), w(f, QSizeF(1400, 2400)) {}
  KorvoView& v() { return *w.view; }
  void open() {
    // Opening changes the view's state; the redraw is what makes the page's elements available to
    // `shows` and `text`.
    w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_overview_page(v, cx); });
    w.redraw();
  }
  bool shows(std::string_view id) { return w.window.bounds(id).has_value(); }
  // An element that is not drawn and one without text both give "", so a check for absence has to
  // use `shows`.
  std::string text(std::string_view id) { return w.window.text(id).value_or(""); }
  // One tick of the pump. The fixture has no daemon binary, so the pump would put its install
  // page over the main area: the overview is what these tests look at.
  void tick() {
    f.tick(w.view);
    v().daemon_missing = false;
  }
  // Ticks (the fixture's clock stands still) until `done` holds, for at most 20 s of real time:
  // an index update on a loaded machine takes a while.
  template <class P>
  bool tick_until(P done) {
    // The deadline uses the real clock, because the fixture's stands still and would never reach
    // it.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      tick();
      // Tested after a tick, so a condition that already holds still costs one.
      if (done(v())) return true;
      std::this_thread::sleep_for(5ms);
    }
    // Running out of time is reported as false, so callers need an ASSERT to stop there.
    return false;
  }
  ShellFixture& f;
  RootWindow w;
};

TEST(OverviewPage, OpeningShowsTheHeaderAndTheCloseButtonLeavesIt) {
  ShellFixture f;
  OverviewWindow o(f);
  o.open();
  EXPECT_TRUE(o.shows("korvo-page-overview"));
  EXPECT_TRUE(o.shows("korvo-overview-scroll"));
  EXPECT_EQ(o.text("korvo-overview-heading"), "Welcome back");
  EXPECT_EQ(o.text("korvo-overview-summary"), "All quiet. Open a workspace to start something.");
  EXPECT_TRUE(o.shows("korvo-home-prompt")) << "the composer is on the page";
  // Asserted before use, since the height below is read through the optional.
  const auto header = o.w.window.bounds("korvo-overview-header");
  ASSERT_TRUE(header);
  EXPECT_EQ(header->height(), 232);
  EXPECT_NE(overview::banner_image(), nullptr) << "the built-in picture decodes";
  EXPECT_EQ(overview::banner_image()->size(), QSize(1200, 437));

  o.w.window.click("korvo-overview-close");
  // The click changes state only; the old tree would still hold the page without this redraw.
  o.w.redraw();
  EXPECT_FALSE(o.shows("korvo-page-overview"));
  // Checks the state as well as the drawing, so a page that is merely hidden does not pass.
  EXPECT_FALSE(o.v().pages.get<overview::OverviewWindow>().open);
}

TEST(OverviewPage, TheHeadingReadsTheChatNameAndTheSummaryTheWorkingAgents) {
  ShellFixture f;
  OverviewWindow o(f);
  o.open();
  auto social = std::make_shared<ChatSocial>();
  social->own_name = "  Ana ";
  // Put straight into the view, with no tick in between that could take another snapshot from the
  // port.
  o.v().chat_social = social;
  korvo_client::control::AgentInfo working;
  working.pane = "3";
  working.name = "claude";
  working.status = "working";
  // Copied from `working` with another pane and status; both agents are named "claude", so the
  // pane tells them apart.
  korvo_client::control::AgentInfo idle = working;
  idle.pane = "4";
  idle.status = "idle";
  o.v().lists.agents = {working, idle};
  o.w.redraw();
  EXPECT_EQ(o.text("korvo-overview-heading"), "Welcome back, Ana");
  // Two agents are listed but only one has the status "working", so the count is 1.
  EXPECT_EQ(o.text("korvo-overview-summary"), "1 agent working");
  EXPECT_TRUE(o.shows("korvo-overview-WORKING NOW-0"));
  EXPECT_TRUE(o.shows("korvo-overview-IDLE AGENTS-0"));
  // Dropping the idle agent must remove its panel altogether, not leave an empty one.
  o.v().lists.agents = {working};
  o.w.redraw();
  EXPECT_FALSE(o.shows("korvo-overview-IDLE AGENTS-0")) << "no idle agent: no panel";
}

TEST(OverviewPage, WorkspaceRowsNameTheirMachineAndHideOtherMachinesPins) {
  // A fixed HOME keeps the paths on the page independent of the account that runs the test.
  korvo_testing::ScopedEnv home({{"HOME", "/home/tester"}});
  ShellFixture f;
  OverviewWindow o(f);
  o.open();
  // The two panels differ when empty: pins stay with a hint, recents disappear.
  EXPECT_NE(o.text("korvo-overview-pinned").find("Nothing pinned"), std::string::npos);
  EXPECT_FALSE(o.shows("korvo-overview-recents"));

  korvo_client::machines::MachineInfo m1;
  m1.id = "m1";
  m1.label = "Build box";
  o.v().machines = {m1};
  // The window's machine is this computer: entries of "m1" and "m2" are other machines'.
  o.v().settings.pinned_workspaces = {{std::nullopt, "local", "/srv/app", ""},
                                      {std::nullopt, "m1", "/srv/db", ""},
                                      {std::nullopt, "local", "/", ""}};
  // Differs from the first pin by its trailing slash only, so it matches that pin and leaves the
  // recents empty.
  o.v().settings.recent_workspaces = {{std::nullopt, "local", "/srv/app/", ""}};
  o.w.redraw();
  // Row ids count the rows shown, not the places in the settings: "/" is the third pin there but
  // becomes pin-1 once m1's is filtered out.
  EXPECT_TRUE(o.shows("korvo-overview-pin-1"));
  EXPECT_FALSE(o.shows("korvo-overview-pin-2")) << "m1's pin is not this machine's";
  // The text runs the name and the path together. The pin has no label, so its name is the last
  // part of the path: "app", then "/srv/app".
  EXPECT_EQ(o.text("korvo-overview-pin-0"), "app/srv/app");
  EXPECT_EQ(o.text("korvo-overview-pin-1"), "//") << "the path \"/\" is named \"/\"";
  EXPECT_FALSE(o.shows("korvo-overview-pin-0-machine")) << "this computer: no badge";
  EXPECT_FALSE(o.shows("korvo-overview-recents")) << "the recent entry is a pin with a slash";

  // A window on m1 shows m1's entries with the server icon and the machine's label.
  auto row = [&](std::string endpoint) {
    // Draws one row in a small window of its own, because the page would filter out entries of
    // other endpoints before they reached a row.
    korvo_ui::TestWindow t(f.ui(), QSizeF(600, 80));
    const SavedWorkspace entry{std::nullopt, std::move(endpoint), "/srv/db", ""};
    t.set_root_render([&](korvo_ui::Window&) {
      return overview::render_overview_workspace_row(overview::OverviewLook{o.v().theme, 13}, {},
                                                     "row", overview::workspace_row(o.v(), entry));
    });
    t.draw();
    // The optional is returned as it is, so a badge that is not drawn (none) stays distinct from
    // one with empty text.
    return t.text("row-machine");
  };
  EXPECT_EQ(row("m1"), "Build box");
  EXPECT_EQ(row("m9"), "m9") << "a machine no longer saved shows its bare name";
  EXPECT_EQ(row("local"), std::nullopt);
}

TEST(OverviewPage, APinOfAnotherSessionIsRefusedWithAToast) {
  ShellFixture f;
  OverviewWindow o(f);
  // The pins are filtered by endpoint and not by session, so this one is on the page and the
  // refusal has to come from the click.
  o.v().settings.pinned_workspaces = {{"work", "local", "/srv/app", "app"}};
  // "work-2" begins with "work", so a comparison by prefix would wrongly let the click through.
  o.v().session_name = "work-2";
  o.open();
  o.w.window.click("korvo-overview-pin-0");
  EXPECT_TRUE(has_toast(o.v(), "app belongs to another session"));
}

// The window of this computer's fake daemon, with m1 reached through the fake ssh: a click on
// m1's pinned "~/app" asks m1's daemon to open it at m1's home.
TEST(OverviewPage, AClickOnAPinOfM1OpensItExpandedOnM1) {
  // The fake ssh is expected in the same folder as the fake daemon's binary.
  const auto fake_ssh = std::filesystem::path(FAKE_DASKO_PATH).parent_path() / "fake-ssh";
  // Declared before the fixture, so the variable is in place when the fixture is built and is
  // destroyed after it.
  korvo_testing::ScopedEnv ssh({{"DASKO_SSH", fake_ssh.string()}});
  AttachFixture f;
  // Gives the fake daemon an answer for the request the click will send.
  f.script(R"({"api": {"replies": {"workspace.open": {"result": {}}}}})");
  f.start_server("default");
  RootWindow w(f.shell(), QSizeF(1400, 2400));
  // The window attaches and its machine lists settle before m1 is added by hand, so the test does
  // not edit lists that are still being filled.
  ASSERT_TRUE(f.tick_until(w.view, [](const KorvoView& v) { return v.session_attached; }));
  ASSERT_TRUE(f.settle_machine_lists(w.view));
  korvo_client::machines::MachineInfo m1;
  m1.id = "m1";
  m1.destination = "box";
  m1.remote_binary = FAKE_DASKO_PATH;
  m1.enabled = true;
  w.view->machines.push_back(m1);
  // The home that "~" stands for on m1: "~/app" becomes "/home/box/app".
  w.view->machine_homes["m1"] = "/home/box";
  w.view->endpoint = "m1";  // the window shows m1, so m1's pins are on the page
  w.view->settings.pinned_workspaces = {{std::nullopt, "m1", "~/app", "app"}};
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_overview_page(v, cx); });
  w.redraw();
  ASSERT_TRUE(w.window.bounds("korvo-overview-pin-0"));
  EXPECT_EQ(w.window.text("korvo-overview-pin-0-machine"), "m1");
  w.window.click("korvo-overview-pin-0");
  // The request leaves some ticks after the click, so the test waits for it to be recorded and
  // shows the status text if it is not.
  ASSERT_TRUE(f.tick_until(w.view, [&](const KorvoView&) {
    return !testing::requests_for(f, "workspace.open").empty();
  })) << w.view->status_text;
  const auto sent = testing::requests_for(f, "workspace.open");
  // Exactly one, so a single click must not ask twice.
  ASSERT_EQ(sent.size(), 1u);
  // The path must arrive already expanded with m1's home and not this computer's.
  EXPECT_NE(sent[0].find(R"("params":{"path":"/home/box/app"})"), std::string::npos) << sent[0];
}

// Twelve titled Claude sessions in a fixture home, one a minute apart, the newest last.
void write_sessions(const std::filesystem::path& home, int count) {
  using namespace korvo_index::testing;
  // A minute in the past, so the newest session's age reads "1m".
  const long newest = static_cast<long>(std::time(nullptr)) - 60;
  for (int i = 0; i < count; ++i) {
    // The number is padded to two digits, so the file names sort in the same order as the times.
    const auto path = home / ".claude/projects/-work-app" / fmt::format("s{:02}.jsonl", i);
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of this statement. The time set below would
    // be overwritten if the text were still waiting to be flushed.
    std::ofstream(path) << lines({claude_user(fmt::format("Task number {}", i), "/work/app"),
                                  claude_assistant(fmt::format("m{}", i), 10, 1)});
    // The last file gets `newest` and each earlier one is 60 s older: with 12 files, number 0 lies
    // 660 s before number 11.
    set_mtime(path, newest - (count - 1 - i) * 60);
  }
}

// The member order matters: `env` needs the folder's path, the fixture must be built with HOME
// already set, and the window needs the fixture. The constructor's body runs after all four exist.
struct IndexedOverview {
  IndexedOverview() : o(f) {
    o.v().settings.index_agents = true;
    o.v().settings.index_machines = {"local"};
    o.v().push_settings();
  }
  // Waits only until no update is running. It does not tell whether an update found anything, so
  // tests that need rows wait for the rows themselves.
  bool index_settled() {
    return o.tick_until(
        [](const KorvoView& v) { return !v.pages.get<search::SearchPage>().index_update_running; });
  }
  korvo_testing::TempDir home;
  korvo_testing::ScopedEnv env{{"HOME", home.path().string()}};
  ShellFixture f;
  OverviewWindow o;
};

TEST(OverviewSessions, AnUpdatesEndReadsTheTenNewestWithTheirAgesAndARowOpensItsSession) {
  IndexedOverview t;
  t.o.open();
  // Read before any tick, while the page has no result to show.
  EXPECT_NE(t.o.text("korvo-overview-sessions").find("Reading your sessions…"), std::string::npos)
      << "the first update runs";
  ASSERT_TRUE(t.index_settled());
  t.o.w.redraw();
  // The home has no transcripts yet, so a finished update with nothing found must change the text.
  EXPECT_NE(t.o.text("korvo-overview-sessions").find("No sessions yet"), std::string::npos);

  // Written after the first update has ended, so the rows can only come from a second one.
  write_sessions(t.home.path(), 12);
  t.o.v().pages.get<search::SearchPage>().index_updated_at.reset();  // the next update is due
  // Waits for the rows and not for the running flag, which is also down before the next update has
  // started.
  ASSERT_TRUE(t.o.tick_until([](const KorvoView& v) {
    return v.pages.get<overview::OverviewPage>().sessions.size() == 10;
  })) << "the update's end reads the rows again";
  t.o.w.redraw();
  // Ten rows are numbered 0 to 9, so row 10 must be missing although twelve sessions are on disk.
  EXPECT_TRUE(t.o.shows("korvo-overview-session-9"));
  EXPECT_FALSE(t.o.shows("korvo-overview-session-10"));
  EXPECT_EQ(t.o.text("korvo-overview-session-0"), "Task number 11/work/app · main1m");
  // The sessions are numbered 0 to 11 and the ten newest are 11 down to 2, so the last row is
  // number 2.
  EXPECT_NE(t.o.text("korvo-overview-session-9").find("Task number 2"), std::string::npos);

  t.o.w.window.click("korvo-overview-session-0");
  t.o.w.redraw();
  EXPECT_TRUE(t.o.shows("korvo-session-page"));
  // The session page is drawn inside the overview's page, so both ids are present at once.
  EXPECT_TRUE(t.o.shows("korvo-page-overview")) << "in the overview's place";
  EXPECT_EQ(t.o.v().pages.get<session_view::SessionView>().origin, session_view::PageOrigin::Home);
}

TEST(OverviewSessions, AnUnreadableIndexKeepsTheRowsAndLogsWhy) {
  IndexedOverview t;
  // On disk before the page opens, so the first update already finds both.
  write_sessions(t.home.path(), 2);
  t.o.open();
  ASSERT_TRUE(t.index_settled());
  ASSERT_TRUE(t.o.tick_until([](const KorvoView& v) {
    return v.pages.get<overview::OverviewPage>().sessions.size() == 2;
  }));
  // index.db becomes a folder: the next read cannot open it.
  const auto index = t.f.config_dir() / "index.db";
  std::filesystem::remove(index);
  // SQLite's side files go with the database. Removing a file that does not exist returns false
  // and does not throw, so it does not matter whether they are there.
  std::filesystem::remove(t.f.config_dir() / "index.db-wal");
  std::filesystem::remove(t.f.config_dir() / "index.db-shm");
  std::filesystem::create_directory(index);
  // Captures from here on, so warnings from the setup are not counted.
  korvo_testing::CapturedLog log(spdlog::level::warn);
  // Called directly, so the failed read has happened by the next line and no tick is needed.
  overview::read_session_index(t.o.v());
  // The two rows read earlier must still be there; a failure is not the same as an index with no
  // sessions.
  EXPECT_EQ(t.o.v().pages.get<overview::OverviewPage>().sessions.size(), 2u);
  EXPECT_EQ(log.count("home: could not read the session index: "), 1u);
}

TEST(OverviewSessions, WithoutIndexingTheOfferShowsAndNoRowEvenWhenRowsAreHeld) {
  ShellFixture f;
  OverviewWindow o(f);
  o.open();
  korvo_index::IndexedSession held;
  held.title = "Held";
  // Put in by hand with indexing left at the fixture's settings, so it is the setting and not a
  // lack of rows that hides them.
  o.v().pages.get<overview::OverviewPage>().sessions = {held};
  o.w.redraw();
  EXPECT_NE(o.text("korvo-overview-sessions").find("Sessions aren't indexed"), std::string::npos);
  EXPECT_TRUE(o.shows("korvo-overview-allow"));
  EXPECT_FALSE(o.shows("korvo-overview-session-0"));
  o.w.window.click("korvo-overview-allow");
  o.w.redraw();
  EXPECT_TRUE(o.shows("korvo-page-search")) << "Open Search";
  // The one click both opens the search page and sets this computer as the machine to index.
  EXPECT_EQ(o.v().settings.index_machines, std::vector<std::string>{"local"});
}

// The chat port's fake: its snapshot and its threads' newest lines are the test's.
class SnapshotChat final : public Chat {
 public:
  void start_worker(const settings::Settings&) override {}
  // Hands out the test's own pointer, not a copy. A change through `social` would also reach a
  // snapshot the window already holds, so tests swap in a new object to imitate a new snapshot.
  std::shared_ptr<const ChatSocial> snapshot() override { return social; }
  void remove_contact(const std::string&) override {}
  std::vector<session_view::ChatSummary> chat_summaries() override { return summaries; }
  // The person side takes the threads the page opens.
  std::shared_ptr<session_view::PersonChat> person() override { return people.chat; }
  // Reads which thread the person side has open, which is how the tests see where a click led.
  chat_rows::OpenThread opened() const { return people.snap()->open; }
  session_view::testing::PersonFixture people;
  std::shared_ptr<ChatSocial> social = std::make_shared<ChatSocial>();
  std::vector<session_view::ChatSummary> summaries;
};

// The id given here ends up as the conversation in the row's thread.
korvo_client::tolka::Agent primary_agent(std::string id) {
  korvo_client::tolka::Agent agent;
  agent.id = std::move(id);
  agent.name = "main";
  return agent;
}

korvo_client::tolka::WorkItem work_item(std::string title, std::string state) {
  korvo_client::tolka::WorkItem w;
  w.title = std::move(title);
  w.state = std::move(state);
  return w;
}

TEST(OverviewChat, SevenItemsGiveSixRowsAndTheNewestLineOpensItsThread) {
  auto chat = std::make_shared<SnapshotChat>();
  chat_rows::AgentRow row;
  row.id = "d1";
  row.name = "Studio";
  row.agents = {primary_agent("a1")};
  row.work = korvo_client::tolka::WorkBoard{};
  for (int i = 0; i < 6; ++i) row.work->open.push_back(work_item(fmt::format("w{}", i), "doing"));
  // Appended last so that only the reordering can bring it to row 0. Then w0 to w4 fill rows 1 to
  // 5, and w5 is the one left for "1 more".
  row.work->open.push_back(work_item("last", "blocked"));
  chat->social->ready = true;
  chat->social->agents = {row};
  using Kind = session_view::ChatSummary::Kind;
  // Ann's line at second 5 is far older than Bo's, which is 180 s old and so reads "3m".
  chat->summaries = {{Kind::Person, "p1", {}, "Ann", "Ann", "hi", 5},
                     {Kind::Person,
                      "p2",
                      {},
                      "Bo",
                      "Bo",
                      "the build is green",
                      static_cast<std::uint64_t>(std::time(nullptr)) - 180}};
  // The port has to be replaced while the fixture is built, before the window exists.
  ShellFixture f([&](AppPorts& ports) { ports.chat = chat; });
  OverviewWindow o(f);
  o.tick();  // the pump takes the chat's snapshot
  o.open();
  EXPECT_TRUE(o.shows("korvo-overview-work-5"));
  EXPECT_FALSE(o.shows("korvo-overview-work-6"));
  // The title is followed directly by the agent's name and the state.
  EXPECT_EQ(o.text("korvo-overview-work-0"), "lastStudio · blocked") << "blocked first";
  EXPECT_EQ(o.text("korvo-overview-work-more"), "1 more on the boards");
  EXPECT_EQ(o.text("korvo-overview-latest"), "BoBo · 3m");

  o.w.window.click("korvo-overview-latest");
  o.w.redraw();
  EXPECT_TRUE(o.v().pages.get<tolka_chat::ChatWindow>().open);
  // The opened thread must be Bo's "p2", so the click follows the newest line and not the first
  // summary.
  EXPECT_EQ(chat->opened(), chat_rows::OpenThread(chat_rows::PersonThread{"p2"}));

  // A new object takes the place of the old one, so clearing the board below leaves the snapshot
  // the window holds untouched until the tick takes the new one.
  chat->social = std::make_shared<ChatSocial>(*chat->social);
  chat->social->agents[0].work->open.clear();
  o.tick();
  o.open();
  // The board was read and is empty, which keeps the section with its hint instead of leaving it
  // out.
  EXPECT_NE(o.text("korvo-overview-chat").find("Nothing open"), std::string::npos);
  // A fresh snapshot is neither ready nor has rows.
  chat->social = std::make_shared<ChatSocial>();
  o.tick();
  o.w.redraw();
  EXPECT_FALSE(o.shows("korvo-overview-chat")) << "the chat off: no block";
}

TEST(OverviewChat, AWorkRowHandsItsAgentsConversationToTheChatPage) {
  auto chat = std::make_shared<SnapshotChat>();
  chat_rows::AgentRow row;
  row.id = "d1";
  row.name = "Studio";
  row.agents = {primary_agent("a1")};
  row.work = korvo_client::tolka::WorkBoard{{work_item("ship", "waiting")}, {}};
  chat->social->ready = true;
  chat->social->agents = {row};
  ShellFixture f([&](AppPorts& ports) { ports.chat = chat; });
  OverviewWindow o(f);
  o.tick();
  o.open();
  // No summaries are set, so there is no newest line, yet the agent row is enough to show the
  // block.
  EXPECT_NE(o.text("korvo-overview-chat").find("No messages yet"), std::string::npos);
  o.w.window.click("korvo-overview-work-0");
  o.w.redraw();
  // Both ids must come through: the row's "d1" and its first agent's "a1".
  EXPECT_EQ(chat->opened(), chat_rows::OpenThread(chat_rows::AgentThread{"d1", "a1"}));
}

TEST(OverviewClose, DropsTheReplyTargetTheSessionsAndTheSessionPage) {
  ShellFixture f;
  OverviewWindow o(f);
  o.open();
  // Taken before the close and read after it, so the checks rely on the record being reset in
  // place and not replaced by another object.
  auto& page = o.v().pages.get<overview::OverviewPage>();
  page.reply.target = overview::OverviewReply{"claude", "7", std::nullopt, std::nullopt, {}};
  korvo_index::IndexedSession held;
  held.title = "Held";
  page.sessions = {held};
  // Gives the session page something to show, so the is_open check below has a change to detect.
  o.v().pages.get<session_view::SessionView>().session = held;
  o.v().pages.get<HomeState>().notice = "opening…";
  // Calls the close itself instead of clicking the button. The checks that follow read state, so
  // no redraw is needed.
  o.w.view.update([](KorvoView& v, korvo_ui::Context& cx) { overview::close_overview(v, cx); });
  EXPECT_FALSE(o.v().pages.get<overview::OverviewWindow>().open);
  EXPECT_FALSE(page.reply.target);
  EXPECT_TRUE(page.sessions.empty());
  EXPECT_FALSE(o.v().pages.get<session_view::SessionView>().is_open());
  EXPECT_TRUE(o.v().pages.get<HomeState>().notice.empty());
  EXPECT_FALSE(o.v().pages.get<HomeState>().open) << "the agent picker closes with it";
}

}  // namespace
}  // namespace korvo::gui
