// korvo/gui/search/index_outcomes_test.cpp — what the window makes of the index topic: each
// machine's outcome of an update (an error line, or a search when sessions changed) and the
// update's end; and Continue and Fork of a found session, from the failures that stop at the
// window to a fork on a saved machine that moves the window there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/index_upkeep.h"
#include "korvo/gui/search/search_test_support.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/search/session_resume.h"
#include "korvo/gui/session_view/session_page_slot.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/session_view/session_window_state.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"
#include "korvo_index/scan_test_fixture.h"
#include "testing/json_line_server.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::has_toast;
using testing::indexed;
using testing::rows_of;
using testing::SearchTestWindow;

// Found sessions in the resume tests carry this id. The fork test spells it out again in the
// command line it expects, so the two must change together.
constexpr char kId[] = "3f2a9c1d-77aa-4b1e-9d00-0123456789ab";

TEST(IndexOutcomes, AnUnreachableMachineGetsOneLineWhileThisComputersRowsAreWritten) {
  korvo_testing::TempDir ssh_dir;
  korvo_index::testing::SshStandIn ssh(
      ssh_dir.path(), ssh_dir.path(), "sh",
      korvo_index::testing::SshFailure{255, "ssh: connect to host box port 22: No route to host"});
  korvo_testing::ScopedEnv env({{"DASKO_SSH", ssh.program().string()}});
  SearchTestWindow w;
  korvo_index::testing::write_fixture_home(w.home.path());
  korvo_client::machines::MachineInfo box;
  box.id = "box";
  box.destination = "box";
  box.remote_binary = "/opt/dasko";
  w.v().machines.push_back(box);
  // Both machines are ticked before allow(), so the one update covers a machine that works and one
  // that does not.
  w.run([](KorvoView& v, korvo_ui::Context&) { v.settings.index_machines = {"local", "box"}; });
  w.allow();
  w.finish_update();
  EXPECT_FALSE(w.page().index_update_running);
  // The error lines are gathered so that a wrong count below prints what they said.
  std::string lines;
  for (const auto& [machine, error] : w.page().index_errors) lines += machine + ": " + error + "\n";
  ASSERT_EQ(w.page().index_errors.size(), 1u) << lines;
  ASSERT_TRUE(w.page().index_errors.contains("box"));
  EXPECT_GT(rows_of(w.f.config_dir(), "local"), 0);
  EXPECT_EQ(w.page().results.size(), 3u) << "this computer's titled sessions";
  const std::string results = w.text("korvo-search-results");
  // The page shows the failure next to the results, as the machine's name, a colon and the stored
  // error.
  EXPECT_NE(results.find("box: " + w.page().index_errors.at("box")), std::string::npos) << results;
}

TEST(IndexOutcomes, AnUpdateWithoutChangesSearchesOnceAtItsEndARemovalAtOnce) {
  SearchTestWindow w;
  const auto written = korvo_index::testing::write_fixture_home(w.home.path());
  w.allow();
  // This first update fills the index, so the updates measured below start from rows that already
  // match the transcripts.
  w.finish_update();
  std::string lines;
  for (const auto& [machine, error] : w.page().index_errors) lines += machine + ": " + error + "\n";
  ASSERT_EQ(w.page().results.size(), 3u) << lines;
  // Runs one whole update and returns how many searches it caused, as the difference of the page's
  // counter. Searches made earlier in the test therefore don't count.
  const auto update_searches = [&] {
    const std::uint64_t before = w.page().searches;
    w.run([](KorvoView& v, korvo_ui::Context&) { search::spawn_index_update(v); });
    w.finish_update();
    return w.page().searches - before;
  };
  EXPECT_EQ(update_searches(), 1u) << "nothing changed: the end's search only";
  // One of the three titled transcripts goes, so the results drop from 3 to 2. Its machine's
  // report causes one search and the update's end the other, which makes 2.
  std::filesystem::remove(written[2]);
  EXPECT_EQ(update_searches(), 2u) << "a removed transcript searches when its machine reports";
  EXPECT_EQ(w.page().results.size(), 2u);
}

// The window's own session's request API, answering as the test says and logging the methods.
struct Daemon {
  explicit Daemon(const std::filesystem::path& socket)
      : server(socket, [this](const korvo_testing::Request& r) {
          // The handler runs on the server's thread while the test reads the log and changes the
          // reply, so both sides take the lock.
          std::lock_guard lock(mu);
          methods.push_back(r.method);
          if (r.method == "agent.resume") return resume;
          // These two methods get replies with the fields their callers read; other methods except
          // agent.resume are answered with an empty object.
          if (r.method == "pane.current") {
            return korvo_testing::Reply::result(korvo_client::Json{{"pane", "%7"}});
          }
          if (r.method == "agent.list") {
            return korvo_testing::Reply::result(
                korvo_client::Json{{"agents", korvo_client::Json::array()}});
          }
          return korvo_testing::Reply::result(korvo_client::Json::object());
        }) {}
  std::size_t count(std::string_view method) {
    std::lock_guard lock(mu);
    return static_cast<std::size_t>(std::count(methods.begin(), methods.end(), method));
  }

  std::mutex mu;
  std::vector<std::string> methods;  // guarded by mu
  korvo_testing::Reply resume = korvo_testing::Reply::result(korvo_client::Json::object());
  // Declared last, so that the lock, the log and the reply exist before the first request can
  // arrive and are destroyed after the server.
  korvo_testing::JsonLineServer server;
};

// The search page with a found session of `machine` open in it.
void open_found(SearchTestWindow& w, const std::string& machine) {
  w.run([&](KorvoView& v, korvo_ui::Context& cx) {
    v.pages.get<search::SearchWindow>().open = true;
    session_view::load_transcript(v, indexed(machine, kId, "Fix the login page"),
                                  session_view::PageOrigin::Search, cx);
  });
}

// Polls for at most 2000 times 5 ms, about 10 seconds of sleep, and ticks the window so that it
// can take in the finished job. A job that never ends fails the check at the end instead of
// hanging the test.
void wait_for_outcome(SearchTestWindow& w) {
  for (int i = 0; i < 2000 && w.v().pages.get<session_view::SessionWindow>().resume_pending; ++i) {
    std::this_thread::sleep_for(5ms);
    w.f.tick(w.w.view);
  }
  // Drawn again so that later lookups of styles and texts see the page after the outcome.
  w.redraw();
  EXPECT_FALSE(w.v().pages.get<session_view::SessionWindow>().resume_pending);
}

TEST(ResumeFailures, EachStopsAtTheWindowWithItsToast) {
  SearchTestWindow w;
  Daemon daemon(w.v().api_socket());
  {
    // The server is already running, so the reply is changed under its lock.
    std::lock_guard lock(daemon.mu);
    daemon.resume = korvo_testing::Reply::error("internal", "agent crashed");
  }
  open_found(w, "local");
  w.click("korvo-session-continue");
  EXPECT_TRUE(w.v().pages.get<session_view::SessionWindow>().resume_pending);
  w.click("korvo-session-continue");  // disabled while one runs
  // Calls the action directly, past the disabled button, to show that spawn_session_resume itself
  // turns down a second run while one is pending.
  w.run([](KorvoView& v, korvo_ui::Context& cx) {
    search::spawn_session_resume(v, cx, *v.pages.get<session_view::SessionView>().session, true);
  });
  wait_for_outcome(w);
  EXPECT_TRUE(has_toast(w.v(), "Couldn't resume: control API error: internal: agent crashed"));
  // workspace.open is counted because a run sends it before it fails, so a second run would show
  // as a second request.
  EXPECT_EQ(daemon.count("workspace.open"), 1u) << "one Continue at a time";
  // The error comes from agent.resume, and the run ends there without starting an agent.
  EXPECT_EQ(daemon.count("agent.start"), 0u);
  EXPECT_TRUE(w.v().pages.get<search::SearchWindow>().open) << "the window stays";
  EXPECT_TRUE(w.shows("korvo-session-page"));

  // A machine the window does not know: nothing starts.
  open_found(w, "gone");
  // There is no wait after this click: the unknown machine is noticed within it, before any job
  // starts.
  w.click("korvo-session-continue");
  EXPECT_TRUE(has_toast(w.v(), "Couldn't reach that machine's daemon"));
  EXPECT_FALSE(w.v().pages.get<session_view::SessionWindow>().resume_pending);

  // A refused thread: the toast, and Continue is enabled again.
  open_found(w, "local");
  {
    // Thread creation is refused only inside this block. The pending mark must be taken back when
    // the thread can't start, or Continue and Fork would stay disabled.
    jobs::RefuseThreadsForTesting refuse;
    w.click("korvo-session-fork");
  }
  EXPECT_TRUE(has_toast(w.v(), "failed to spawn thread"));
  EXPECT_FALSE(w.v().pages.get<session_view::SessionWindow>().resume_pending);
  EXPECT_EQ(w.w.style_of("korvo-session-continue")->opacity_factor, 1.0f);
}

TEST(ResumeOnAMachine, AForkThereToastsClosesSearchAndMovesTheWindowToIt) {
  korvo_testing::ScopedEnv ssh({{"DASKO_SSH", FAKE_SSH_PATH}});
  testing::AttachFixture f;
  // A script applies to the server started after it, so each script comes right before its
  // start_server: one for the window's own session, the next for m1.
  f.script(testing::kOneFrame);
  f.start_server("default");
  f.script(R"({"steps": [{"frame": {}}],
    "api": {"default": {"result": {}},
            "replies": {"pane.current": {"result": {"pane": "%3"}},
                        "agent.list": {"result": {"agents": []}}}}})");
  f.start_server("m1");
  auto view = f.open_window();
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.session_attached; }));
  // The lists from the daemon are waited for first, because m1 is then added by hand and a list
  // that came later could replace it.
  ASSERT_TRUE(f.settle_machine_lists(view));
  korvo_client::machines::MachineInfo m1;
  m1.id = "m1";
  m1.destination = "box";
  m1.remote_binary = FAKE_DASKO_PATH;
  // This is the name the second server was started under, so the resume finds that server.
  m1.preferred_session = "m1";
  m1.enabled = true;
  view->machines.push_back(m1);

  view.update([](KorvoView& v, korvo_ui::Context& cx) {
    v.pages.get<search::SearchWindow>().open = true;
    const auto session = indexed("m1", kId, "Fix the login page");
    session_view::load_transcript(v, session, session_view::PageOrigin::Search, cx);
    search::spawn_session_resume(v, cx, session, /*fork=*/true);
  });
  // The fork runs as a job, so the window is ticked until its pending mark falls; the checks after
  // it read the finished state.
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) {
    return !v.pages.get<session_view::SessionWindow>().resume_pending;
  }));
  EXPECT_TRUE(has_toast(*view, "Forked Fix the login page"));
  EXPECT_FALSE(view->pages.get<search::SearchWindow>().open);
  EXPECT_FALSE(view->pages.get<session_view::SessionView>().is_open());
  const auto started = f.log_lines_containing("agent.start");
  // The fixture's log shows what reached the servers. Exactly one agent.start means that the fork
  // was sent once.
  ASSERT_EQ(started.size(), 1u);
  // Only the fixed start of the new agent's name is checked, not what follows it.
  EXPECT_NE(started[0].find("claude-fork-"), std::string::npos) << started[0];
  // The arguments resume the found session by its id and ask for a fork, so the original session
  // is not continued.
  EXPECT_NE(
      started[0].find(R"(["--resume","3f2a9c1d-77aa-4b1e-9d00-0123456789ab","--fork-session"])"),
      std::string::npos)
      << started[0];
  // The window asks for m1's session (no session named, no pane); connecting there is the
  // session switch's own work.
  EXPECT_TRUE(view->endpoint == "m1" || view->status_text == "connecting to m1…" ||
              view->status_text == "switching to m1…")
      << view->status_text;
}

}  // namespace
}  // namespace korvo::gui
