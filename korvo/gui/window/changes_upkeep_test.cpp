// The Changes and History tabs' pump steps against a daemon on a real socket, driven by the
// window's tick on an injected clock: the refresh cadence, an endpoint switch while a request
// runs, the rescan after a command, the diff of the selected file, the History paging.
#include "korvo/gui/window/changes_upkeep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <thread>

#include "korvo/gui/jobs/changes_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/changes_actions.h"
#include "korvo/gui/window/changes_view_state.h"
#include "korvo/gui/window/feed_lists.h"
#include "korvo/gui/window/history_tab_state.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/window_test_support.h"
#include "korvo_client/agent_feed.h"
#include "korvo_client/json.h"
#include "testing/json_line_server.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_client::Json;
using korvo_testing::JsonLineServer;
using korvo_testing::Reply;
using korvo_testing::Request;
using testing::ShellFixture;

// Both files are in the worktree layer and a.txt comes first; the selection test expects to find
// a.txt selected without choosing it.
constexpr char kTwoFiles[] = R"({"repo":"/nowhere/app","branch":"main","files":[
    {"path":"a.txt","layer":"worktree","status":"M","fingerprint":"f1"},
    {"path":"b.txt","layer":"worktree","status":"M","fingerprint":"f2"}]})";

// A daemon whose History log holds `commits` commits; "diff.get" fails for b.txt. A request
// whose method is in `held` waits until release().
class SidebarDaemon {
 public:
  explicit SidebarDaemon(std::filesystem::path socket, std::size_t commits = 50)
      : commits_(commits),
        server_(prepared(std::move(socket)), [this](const Request& r) { return answer(r); }) {}
  // server_ is destroyed after this body runs, so a handler still blocked on the gate is let go
  // first.
  ~SidebarDaemon() { release(); }

  // One method is held at a time: a second call replaces the first. Call it before the tick that
  // sends the request, because a request compares itself with held_ once, on arrival. The gate
  // stays open after release(), so a held method no longer waits from then on.
  void hold(std::string method) {
    std::scoped_lock lock(mu_);
    held_ = std::move(method);
  }
  void release() {
    std::scoped_lock lock(mu_);
    // A test, ~SidebarWindow and ~SidebarDaemon may each call this on the same daemon, and a
    // second set_value() on one promise throws std::future_error.
    if (!released_) {
      released_ = true;
      gate_.set_value();
    }
  }
  // The methods asked so far; "git.log" with its count, as "git.log 50".
  std::vector<std::string> asked() const {
    std::vector<std::string> out;
    for (const auto& line : server_.lines()) {
      // A connection that closed before its request came (a probe of the socket) logs no JSON.
      const Json request = korvo_client::parse_json_or_discarded(line);
      if (!request.is_object() || !request.contains("method") || !request["method"].is_string()) {
        continue;
      }
      std::string method = request["method"].get<std::string>();
      if (method == "git.log") method += " " + std::to_string(request["params"]["n"].get<int>());
      out.push_back(std::move(method));
    }
    return out;
  }
  // Compares whole entries, so "git.log 100" can match while a bare "git.log" cannot, since
  // asked() appends the count to it.
  std::size_t count(std::string_view method) const {
    const auto all = asked();
    return static_cast<std::size_t>(std::ranges::count(all, method));
  }

 private:
  static std::filesystem::path prepared(std::filesystem::path socket) {
    std::filesystem::create_directories(socket.parent_path());
    return socket;
  }
  Reply answer(const Request& r) {
    std::shared_future<void> wait;
    {
      std::scoped_lock lock(mu_);
      // The future is copied under the lock but waited on after the lock is dropped. Waiting with
      // mu_ held would deadlock, because release() needs mu_ to open the gate.
      if (r.method == held_) wait = gate_future_;
    }
    if (wait.valid()) wait.wait();
    if (r.method == "diff.list") return Reply::result(korvo_client::parse_json(kTwoFiles).value());
    if (r.method == "diff.note.list") return Reply::result({{"notes", Json::array()}});
    if (r.method == "diff.get") {
      if (r.params["path"] == "b.txt") return Reply::error("not_found", "no such file");
      return Reply::result({{"file", {{"path", r.params["path"]}, {"layer", "worktree"}}},
                            {"hunks", Json::array()}});
    }
    if (r.method == "git.status") return Reply::result({{"branch", "main"}});
    if (r.method == "git.log") {
      // Asking for more than the log holds gives the whole log: with 50 commits, n = 100 yields c0
      // to c49.
      const std::size_t n = std::min<std::size_t>(r.params["n"].get<std::size_t>(), commits_);
      Json commits = Json::array();
      for (std::size_t i = 0; i < n; ++i) {
        commits.push_back({{"sha", "c" + std::to_string(i)}, {"subject", "commit"}});
      }
      return Reply::result({{"commits", commits}});
    }
    return Reply::result(nullptr);
  }

  std::size_t commits_;
  mutable std::mutex mu_;
  std::string held_;  // guarded by mu_
  std::promise<void> gate_;
  std::shared_future<void> gate_future_ = gate_.get_future().share();
  bool released_ = false;  // guarded by mu_
  // Declared last because its handler reads the members above: they are built before the server
  // exists and outlive it on destruction.
  JsonLineServer server_;
};

// An open window whose control socket is served by a SidebarDaemon, with one active session tab
// and the sidebar open at `tab`. Member order matters: the view comes from the fixture and the
// daemon needs the view's socket path, while on destruction the daemon goes first.
struct SidebarWindow {
  explicit SidebarWindow(RightSidebarTab tab, std::size_t commits = 50)
      : view(f.open_window()), daemon(view->api_socket(), commits) {
    view.update([tab](KorvoView& v, korvo_ui::Context&) {
      v.agent_feed.reset();  // its tab lists would replace the one set here
      v.layout_motion.open = true;
      v.right_sidebar.tab = tab;
      korvo_client::control::Tab shown;
      shown.active = true;
      shown.cwd = "/w";
      v.lists.tabs = {shown};
    });
  }
  // Workers still running would outlive the daemon and read the environment the next test sets.
  ~SidebarWindow() {
    // A held request has to be let go first, or its worker could not finish and the loop would use
    // up its 1000 rounds of 5 ms, about 5 s. The loop takes in results directly until neither tab
    // has a list request running.
    daemon.release();
    for (int i = 0; i < 1000 && (changes().refresh_pending || history().list_in_flight); ++i) {
      view.update([](KorvoView& v, korvo_ui::Context& cx) {
        changes_results(v, cx);
        changes_and_history_upkeep(v, cx);
      });
      std::this_thread::sleep_for(5ms);
    }
  }

  void tick() { f.tick(view); }
  // Ticks until `done` holds (the workers answer on their own threads).
  template <class Done>
  void tick_until(Done done) {
    // At least one tick runs before `done` is asked, so a predicate that already holds, such as
    // changes_idle on a fresh window, still lets that tick start work. The sleeps are real time,
    // about 5 s in all, and are separate from the fixture's clock. Running out records a non-fatal
    // failure, so the test goes on.
    for (int i = 0; i < 1000; ++i) {
      tick();
      if (done(*view)) return;
      std::this_thread::sleep_for(5ms);
    }
    ADD_FAILURE() << "the window never got there";
  }
  diff_model::DiffState& changes() { return view->pages.changes.diff; }
  history::HistoryState& history() { return view->pages.history.state; }
  std::vector<std::string> toasts() {
    std::vector<std::string> out;
    for (const auto& toast : view->toasts.entries()) out.push_back(toast.message);
    return out;
  }

  ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
  SidebarDaemon daemon;
};

// Covers both the list refresh and the fetch of the selected file's diff, as the second can still
// run once the first is done.
bool changes_idle(KorvoView& v) {
  return !v.pages.changes.diff.refresh_pending && !v.pages.changes.diff.fetching;
}

// Checks each interval on both sides of its edge: with activity 1, nothing starts at 1,499,999,999
// ns and a refresh starts at 1,500,000,000 ns. The clock stands still between the advances, so the
// second case counts its 7500 ms from the refresh that ended the first.
TEST(ChangesUpkeep, RefreshesEvery1500MsActiveAnd7500MsInactive) {
  SidebarWindow w(RightSidebarTab::Changes);
  w.tick_until(changes_idle);
  ASSERT_EQ(w.daemon.count("diff.list"), 1u);
  ASSERT_TRUE(w.changes().changes);

  const struct {
    int activity;
    std::chrono::nanoseconds interval;
  } kCadences[] = {{1, 1500ms}, {0, 7500ms}};
  for (const auto& c : kCadences) {
    SCOPED_TRACE(c.activity);
    w.f.activity = c.activity;
    w.tick();  // the tick records the application's activity for the next one
    // A baseline per case, since the count grows over the loop: it is 1 before the first case and
    // 2 before the second.
    const std::size_t before = w.daemon.count("diff.list");
    w.f.clock.advance(c.interval - 1ns);
    w.tick();
    EXPECT_FALSE(w.changes().refresh_pending) << "one nanosecond early";
    w.f.clock.advance(1ns);
    w.tick();
    EXPECT_TRUE(w.changes().refresh_pending);
    w.tick_until(changes_idle);
    EXPECT_EQ(w.daemon.count("diff.list"), before + 1);
  }
}

TEST(ChangesUpkeep, AnEndpointSwitchRefreshesAtOnceAndTheOldAnswerNeverLands) {
  SidebarWindow w(RightSidebarTab::Changes);
  w.daemon.hold("diff.list");
  w.tick();
  ASSERT_TRUE(w.changes().refresh_pending);
  // Waits up to about 2 s for the request to reach the daemon, so that the endpoint changes while
  // the answer is really outstanding and not before the worker has sent anything.
  for (int i = 0; i < 400 && w.daemon.count("diff.list") == 0; ++i)
    std::this_thread::sleep_for(5ms);

  // A machine the window does not know has no control target: its refresh fails at once.
  w.view.update([](KorvoView& v, korvo_ui::Context&) { v.endpoint = "box"; });
  w.tick();
  // The field is an optional inside an optional, so the expected value spells out both layers
  // around "box".
  EXPECT_EQ(w.changes().endpoint, std::optional<std::optional<std::string>>("box"));
  EXPECT_TRUE(w.changes().refresh_pending) << "the new refresh starts in the same tick";
  w.tick_until(changes_idle);
  EXPECT_EQ(w.changes().list_error, "Could not reach the daemon");

  w.daemon.release();
  // About 200 ms of ticks give the released answer time to come back, so an answer wrongly
  // accepted would show in the check below.
  for (int i = 0; i < 40; ++i) {
    w.tick();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_FALSE(w.changes().changes) << "the local list never arrived";
}

TEST(ChangesUpkeep, ACommandsResultRefreshesAtOnceWithARescanFirst) {
  SidebarWindow w(RightSidebarTab::Changes);
  w.tick_until(changes_idle);
  ASSERT_EQ(w.daemon.count("diff.refresh"), 0u);
  // Posts the outcome straight into the window's results, as if a stage command had just finished.
  // The clock is not advanced, so the refresh that follows cannot come from the cadence.
  jobs::post(w.view->results->changes.tx, jobs::StageOutcome{jobs::StageAction::Stage, {}});
  w.tick();
  w.tick_until(changes_idle);
  const auto asked = w.daemon.asked();
  const auto rescan = std::ranges::find(asked, "diff.refresh");
  ASSERT_NE(rescan, asked.end());
  // The rescan must come directly before the list; a list taken first would show the files as they
  // were before the command.
  EXPECT_EQ(*(rescan + 1), "diff.list");
}

TEST(ChangesUpkeep, TheSelectedFilesDiffIsFetchedAndAFailureToasted) {
  SidebarWindow w(RightSidebarTab::Changes);
  // Idle alone is not enough here: the list can be in while the diff has yet to load, so the
  // predicate asks for `loaded` too.
  w.tick_until([](KorvoView& v) { return changes_idle(v) && v.pages.changes.diff.loaded; });
  EXPECT_EQ(w.changes().selection, (diff_model::LayerPath{diff_model::Layer::Worktree, "a.txt"}));
  EXPECT_EQ(w.daemon.count("diff.get"), 1u);

  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    diff_select_file(v, cx, diff_model::LayerPath{diff_model::Layer::Worktree, "b.txt"});
  });
  w.tick_until(changes_idle);
  // Comparing the whole vector also proves that loading a.txt raised no toast and that the failure
  // raised one, not one per tick.
  EXPECT_EQ(w.toasts(), std::vector<std::string>{
                            "Could not load b.txt: control API error: not_found: no such file"});
}

// Needs a list as well as no request in flight, so it cannot hold before the first answer has
// arrived.
bool history_idle(KorvoView& v) {
  const auto& h = v.pages.history.state;
  return h.list && !h.list_in_flight;
}

TEST(HistoryUpkeep, FiftyCommitsScrolledToTheEndAskForAHundredOnce) {
  // A full page is what asks for more. With 50 commits the first page of 50 is full, so 100 are
  // asked for; 50 come back, short of 100, and 150 is never requested. With 49 the first page is
  // already short and the limit stays at 50.
  const struct {
    std::size_t commits;
    std::size_t hundreds;
  } kCases[] = {{50, 1}, {49, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.commits);
    SidebarWindow w(RightSidebarTab::History, c.commits);
    w.tick_until(history_idle);
    EXPECT_EQ(w.history().list->commits.size(), c.commits);
    // The list fits its view, so it stands at its end.
    for (int i = 0; i < 3; ++i) {
      // Further rounds give paging the chance to start and finish, and would expose a repeated
      // request for 100.
      w.tick_until(history_idle);
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(w.daemon.count("git.log 100"), c.hundreds);
    EXPECT_EQ(w.daemon.count("git.log 150"), 0u) << "the 50 commits of the log fill no page";
    EXPECT_EQ(w.history().page_limit, c.hundreds == 1 ? 100u : 50u);
  }
}

TEST(HistoryUpkeep, ASwitchWaitsForTheListInFlightBeforeAskingAgain) {
  SidebarWindow w(RightSidebarTab::History);
  // git.status is part of loading the History list, so holding it keeps the whole list in flight.
  w.daemon.hold("git.status");
  w.tick();
  ASSERT_TRUE(w.history().list_in_flight);
  w.view.update([](KorvoView& v, korvo_ui::Context&) { v.endpoint = "box"; });
  // Unlike the Changes tab, which starts its new refresh in the same tick, History leaves the
  // switch pending until the running list has ended.
  for (int i = 0; i < 20; ++i) w.tick();
  EXPECT_TRUE(w.history().list_in_flight) << "no second list while the first runs";
  EXPECT_FALSE(w.history().error);

  w.daemon.release();
  w.tick_until([](KorvoView& v) {
    return v.pages.history.state.error.has_value() && !v.pages.history.state.list_in_flight;
  });
  EXPECT_EQ(w.history().error, "Could not reach the daemon");
  EXPECT_FALSE(w.history().list) << "the local answer was dropped";
}

TEST(HistoryUpkeep, AListWithoutTheSelectedCommitLoadsTheFirstOnesDetail) {
  SidebarWindow w(RightSidebarTab::History, 3);
  w.view.update([](KorvoView& v, korvo_ui::Context&) { v.pages.history.state.selected = "gone"; });
  w.tick_until(history_idle);
  // The daemon's log is c0, c1 and c2, so "gone" is not in it and the selection falls back to the
  // first commit.
  EXPECT_EQ(w.history().selected, "c0");
  // Rules out the empty state alone; it does not tell a detail still loading from one that has
  // arrived.
  EXPECT_FALSE(std::holds_alternative<std::monostate>(w.history().detail));
}

}  // namespace
}  // namespace korvo::gui
