// korvo/gui/window/work_pages_poll_test.cpp — the work pages' refresh in a window (Mission
// Control's poll step and the automations page's cycle): what they ask a stand-in daemon on the
// window's request socket and when, on the shell fixture's clock; a machine switch; stale
// answers; and a machine without a control connection.
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "korvo/gui/automations/page_state.h"
#include "korvo/gui/jobs/automation_messages.h"
#include "korvo/gui/jobs/mission_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/mission/page_state.h"
#include "korvo/gui/window/automations_view.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/mission_view.h"
#include "korvo/gui/window/window_test_support.h"
#include "korvo_client/json.h"
#include "testing/json_line_server.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using automations::AutomationRow;
using korvo_testing::JsonLineServer;
using korvo_testing::Reply;
using korvo_testing::Request;
using testing::ShellFixture;

// Answers mission control's reads and logs their methods; `refreshing` goes into every snapshot.
class SnapshotDaemon {
 public:
  // The callback keeps `this`, so the daemon must stay where it was built; the tests hold it as a
  // member of a window struct.
  explicit SnapshotDaemon(const std::filesystem::path& socket)
      : server_(prepare(socket), [this](const Request& r) { return answer(r); }) {}

  // Hands over the methods logged since the previous call and leaves the log empty, so each caller
  // sees only the requests made in between.
  std::vector<std::string> take_log() {
    std::scoped_lock lock(mu_);
    return std::exchange(log_, {});
  }
  void set_refreshing(bool refreshing) {
    std::scoped_lock lock(mu_);
    refreshing_ = refreshing;
  }

 private:
  // Runs inside the initialiser of `server_`, so the socket's folder exists before the server is
  // given the path.
  static const std::filesystem::path& prepare(const std::filesystem::path& socket) {
    std::filesystem::create_directories(socket.parent_path());
    return socket;
  }
  Reply answer(const Request& r) {
    static const std::set<std::string> kLogged = {"mission.refresh", "mission.snapshot",
                                                  "config.get", "agent.read"};
    std::scoped_lock lock(mu_);
    // Other requests of the window still get an answer, an empty object, but stay out of the log,
    // so exact comparisons of it don't depend on them.
    if (kLogged.contains(r.method)) log_.push_back(r.method);
    if (r.method == "config.get") {
      // `PollWindow::settle` waits until the page has a budget, so this answer has to carry one.
      return Reply::result(korvo_client::parse_json(R"({"config":{"mission_budget":20}})").value());
    }
    if (r.method == "mission.snapshot") {
      // The blocked agent in pane 7 is what leads to an `agent.read`; the single automation row is
      // the one the automations tests look for.
      auto json = korvo_client::parse_json(R"({"rows":[
          {"agent":"claude","state":"blocked","pane":"7"}],
          "automation":{"rows":[{"id":"a","name":"Nightly","state":"scheduled"}]}})").value();
      json["refreshing"] = refreshing_;
      return Reply::result(json);
    }
    if (r.method == "agent.read") {
      return Reply::result(korvo_client::parse_json(R"({"text":"> Allow write?\n"})").value());
    }
    return Reply::result(korvo_client::Json::object());
  }

  std::mutex mu_;
  std::vector<std::string> log_;
  bool refreshing_ = false;
  // Declared last, so that the lock, the log and the flag its callback uses are built before it
  // and destroyed after it.
  JsonLineServer server_;
};

// A window with Mission Control open and a daemon on its request socket. The order of the fields
// matters: the fixture opens the window, and the window names the socket the daemon listens on.
// The page is opened last, when the daemon is already there.
struct PollWindow {
  PollWindow() : view(f.open_window()), daemon(view->api_socket()) {
    run([](KorvoView& v, korvo_ui::Context& cx) { open_mission_page(v, cx); });
  }
  // Keeps ticking while a machine refresh is in flight, so that it can finish before the daemon
  // and the window are destroyed. After 500 rounds of 5 ms, about 2.5 s, it stops waiting.
  ~PollWindow() {
    for (int i = 0; i < 500 && view->machine_refresh_in_flight; ++i) {
      f.tick(view);
      std::this_thread::sleep_for(5ms);
    }
  }
  template <class F>
  void run(F step) {
    view.update([&](KorvoView& v, korvo_ui::Context& cx) { step(v, cx); });
  }
  // Ticks until the running fetch has answered (the clock stands still meanwhile).
  void settle() {
    for (int i = 0; i < 500; ++i) {
      f.tick(view);
      // The budget is read beside the fetch and may arrive after it, so the first call waits for
      // both. Later calls find the budget already set and wait for the fetch alone.
      if (!page().in_flight && page().budget) return;
      std::this_thread::sleep_for(5ms);
    }
    ADD_FAILURE() << "the fetch never answered";
  }
  // Advances the clock by `d`, ticks once and says whether a snapshot was asked for.
  bool fetches_after(std::chrono::milliseconds d) {
    // Steps add up on the fixture's clock: 1900 ms and then 100 ms is 2 s after the last fetch,
    // because the real sleeps in `settle` don't move it. Taking the log here also empties it for
    // the next step.
    f.clock.advance(d);
    f.tick(view);
    settle();
    const auto log = daemon.take_log();
    return std::ranges::count(log, std::string("mission.snapshot")) > 0;
  }
  mission::MissionPageState& page() { return view->pages.mission; }

  ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
  SnapshotDaemon daemon;
};

TEST(MissionPoll, TheFirstFetchRefreshesFirstReadsTheBudgetAndTheQuestions) {
  PollWindow w;
  w.f.tick(w.view);
  w.settle();
  auto log = w.daemon.take_log();
  std::ranges::sort(log);  // the budget read runs beside the fetch
  // In sorted order, so this checks that each method was asked exactly once, not the order in
  // which they arrived.
  EXPECT_EQ(log, (std::vector<std::string>{"agent.read", "config.get", "mission.refresh",
                                           "mission.snapshot"}));
  EXPECT_EQ(w.page().budget, 20.0);
  ASSERT_TRUE(w.page().snapshot);
  // The daemon's text was "> Allow write?" and a line break; the page keeps the question without
  // the marker.
  EXPECT_EQ(w.page().prompts.at("7"), "Allow write?");
  EXPECT_FALSE(w.page().refresh_requested);
}

TEST(MissionPoll, FetchesEveryTwoSecondsActiveTenInactiveAndFastWhileRefreshing) {
  PollWindow w;
  w.f.tick(w.view);
  w.settle();
  // Throws away the first fetch's entries, which the next check would otherwise count as its own.
  w.daemon.take_log();
  EXPECT_FALSE(w.fetches_after(1900ms));
  EXPECT_TRUE(w.fetches_after(100ms));

  w.f.activity = 0;
  w.f.tick(w.view);  // the tick takes the application's activity after its pump
  // 9.9 s without a fetch and then 0.1 s more brings the inactive wait to its full 10 s.
  EXPECT_FALSE(w.fetches_after(9900ms));
  EXPECT_TRUE(w.fetches_after(100ms));

  w.daemon.set_refreshing(true);
  // The flag reaches the page only inside a snapshot, so one fetch at the slow 10 s pace has to
  // come first. The short wait counts from that answer: nothing at 500 ms, a fetch at 600 ms.
  EXPECT_TRUE(w.fetches_after(10s));  // this answer says the daemon is refreshing
  EXPECT_FALSE(w.fetches_after(500ms));
  EXPECT_TRUE(w.fetches_after(100ms)) << "0.6 s while refreshing, also when inactive";
}

TEST(MissionPoll, StaleAnswersAreDroppedAndAMachineWithoutControlSaysSo) {
  PollWindow w;
  w.f.tick(w.view);
  w.settle();
  const auto generation = w.page().generation;
  // An answer without rows, sent straight into the window's result channel. Had the page taken it,
  // the row count below would be 0 instead of 1.
  jobs::MissionFetch stale;
  stale.snapshot.rows = {};
  w.view->results->mission.tx.send(jobs::MissionFetched{generation - 1, stale});
  w.f.tick(w.view);
  ASSERT_TRUE(w.page().snapshot);
  EXPECT_EQ(w.page().snapshot->rows.size(), 1u) << "an answer of an older generation";

  // Gives the machine switch something to clear; the key itself is never looked up here.
  w.page().dismissed = {"resume:claude:w1:0"};
  w.run([](KorvoView& v, korvo_ui::Context&) { v.endpoint = "elsewhere"; });
  w.f.tick(w.view);
  // The tick notices the changed endpoint and moves to the next generation, so answers still under
  // way for the old machine no longer match.
  EXPECT_EQ(w.page().generation, generation + 1);
  EXPECT_FALSE(w.page().snapshot);
  EXPECT_TRUE(w.page().dismissed.empty());
  EXPECT_EQ(w.page().error, "No control connection to this machine");
  EXPECT_FALSE(w.page().in_flight);
  EXPECT_TRUE(w.page().refresh_requested) << "kept for the first fetch that can run";
  w.run([](KorvoView& v, korvo_ui::Context&) { v.endpoint.reset(); });
}

// The same arrangement as `PollWindow`, with the same order of fields, for the automations page.
struct AutomationsPollWindow {
  AutomationsPollWindow() : view(f.open_window()), daemon(view->api_socket()) {
    run([](KorvoView& v, korvo_ui::Context& cx) { open_automations_page(v, cx); });
  }
  // Lets a machine refresh end before the members go, for at most about 2.5 s.
  ~AutomationsPollWindow() {
    for (int i = 0; i < 500 && view->machine_refresh_in_flight; ++i) {
      f.tick(view);
      std::this_thread::sleep_for(5ms);
    }
  }
  template <class F>
  void run(F step) {
    view.update([&](KorvoView& v, korvo_ui::Context& cx) { step(v, cx); });
  }
  void settle() {
    for (int i = 0; i < 500; ++i) {
      f.tick(view);
      // This page has no budget to wait for, so the end of the running refresh is enough.
      if (!page().in_flight) return;
      std::this_thread::sleep_for(5ms);
    }
    ADD_FAILURE() << "the refresh never answered";
  }
  bool refreshes_after(std::chrono::milliseconds d) {
    f.clock.advance(d);
    f.tick(view);
    settle();
    const auto log = daemon.take_log();
    // The automations page gets its rows from the same snapshot request as Mission Control, so
    // that is the method to count.
    return std::ranges::count(log, std::string("mission.snapshot")) > 0;
  }
  automations::AutomationsPage& page() { return view->pages.automations; }

  ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
  SnapshotDaemon daemon;
};

TEST(AutomationsPoll, RefreshesEveryThreeSecondsActiveAndFifteenInactive) {
  AutomationsPollWindow w;
  // With no time passed, the first tick after opening the page already refreshes.
  EXPECT_TRUE(w.refreshes_after(0ms));
  ASSERT_TRUE(w.page().rows);
  ASSERT_EQ(w.page().rows->size(), 1u);
  EXPECT_EQ(w.page().rows->front().name, "Nightly");
  EXPECT_FALSE(w.refreshes_after(2900ms));
  EXPECT_TRUE(w.refreshes_after(100ms));
  w.f.activity = 0;
  w.f.tick(w.view);
  // As with the active wait, the steps add up: 14.9 s is too early, and 0.1 s more makes 15 s.
  EXPECT_FALSE(w.refreshes_after(14900ms));
  EXPECT_TRUE(w.refreshes_after(100ms));
}

TEST(AutomationsPoll, AMachineSwitchDropsTheOldAnswersAndWithoutControlSaysSo) {
  AutomationsPollWindow w;
  // Only fills the page, so that the switch has rows to drop.
  w.refreshes_after(0ms);
  const auto generation = w.page().generation;
  w.run([](KorvoView& v, korvo_ui::Context&) { v.endpoint = "elsewhere"; });
  w.f.tick(w.view);
  EXPECT_EQ(w.page().generation, generation + 1);
  EXPECT_FALSE(w.page().rows);
  EXPECT_EQ(w.page().error, "No control connection to this machine");
  korvo_client::mission::MissionSnapshot old;
  old.automations = {AutomationRow{.state = "paused", .id = "z"}};
  // Carries the generation from before the switch, while the page is now one further. It has a row
  // on purpose: if it were accepted, `rows` would be set.
  w.view->results->automations.tx.send(jobs::AutomationsSnapshot{generation, old});
  w.f.tick(w.view);
  EXPECT_FALSE(w.page().rows) << "an answer for the machine shown before";
  w.run([](KorvoView& v, korvo_ui::Context&) { v.endpoint.reset(); });
}

}  // namespace
}  // namespace korvo::gui
