// What the History tab reads through its workers in a window: a machine without an SSH profile,
// a commit that arrives with its colours, and a logged id that is an option of git's.
#include "korvo/gui/history/history_upkeep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "korvo/gui/history/history_sidebar_test_support.h"
#include "korvo/gui/history/history_tab_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/commit_test_support.h"
#include "korvo_client/json.h"
#include "korvo_client/machines.h"
#include "testing/json_line_server.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using history::HistoryState;
using testing::HistorySidebar;
using testing::list_of;

TEST(HistoryReads, AMachineWithoutAnSshProfileListsCommitsButReadsNone) {
  HistorySidebar s;
  s.w.view.update([](KorvoView& v, korvo_ui::Context&) {
    korvo_client::machines::MachineInfo box;
    box.id = "box";
    v.machines = {box};
    v.endpoint = "box";
  });
  HistoryState& state = s.state();
  // The endpoint is a nested optional: the inner one holds the machine's id, and an unset outer
  // one would mean that no upkeep has run yet.
  state.endpoint = std::optional<std::string>("box");
  // Puts c0, c1 and c2 in directly, so this test needs no daemon to answer for the log.
  history::apply_commit_list(state, list_of(3));
  s.w.view.update(
      [](KorvoView& v, korvo_ui::Context& cx) { history::history_load_commit(v, cx, "c1"); });
  s.tick_until([](HistoryState& h) { return std::holds_alternative<std::string>(h.detail); });
  s.w.redraw();
  // The list and the detail are separate parts of the state, so a commit that can't be read still
  // keeps its row.
  EXPECT_TRUE(s.shows("korvo-git-commit-c1"));
  EXPECT_TRUE(s.w.window.text("korvo-git-tab")
                  ->contains("Could not read commit: Commit contents are only available on this "
                             "computer and on SSH machines"));
}

// A daemon on the window's socket whose log is the one commit `sha` of the checkout at `repo`.
std::unique_ptr<korvo_testing::JsonLineServer> serve_log(HistorySidebar& s,
                                                         std::filesystem::path repo,
                                                         std::string sha) {
  using korvo_client::Json;
  using korvo_testing::Reply;
  // The handler outlives this call, so it holds its own copies of `repo` and `sha`. The caller
  // must keep the returned server for as long as the window is to get answers.
  return std::make_unique<korvo_testing::JsonLineServer>(
      s.w.view->api_socket(), [repo, sha](const korvo_testing::Request& r) {
        if (r.method == "git.status") return Reply::result({{"branch", "main"}});
        if (r.method == "git.log") {
          return Reply::result({{"commits", Json::array({{{"sha", sha}, {"subject", "one"}}})}});
        }
        // Of these replies only this one names the checkout's directory; its file list is empty
        // because the tests look at commits alone.
        if (r.method == "diff.list") {
          return Reply::result({{"repo", repo.string()}, {"files", Json::array()}});
        }
        return Reply::result(nullptr);
      });
}

// The test never selects a commit itself: it only ticks, and the log's single entry has to be
// listed, selected and read from the real repository on the way to a LoadedCommit.
TEST(HistoryReads, ACommitArrivesWithItsColoursFromTheWorker) {
  korvo_client::commit_fixture::IsolatedGit git_env;
  korvo_testing::TempDir dir;
  const auto repo = dir.path() / "repo";
  std::filesystem::create_directories(repo);
  korvo_client::commit_fixture::git(repo, {"init", "-q", "-b", "main"});
  korvo_testing::write_file(repo / "app.py", "def main():\n    return \"text\"\n");
  const std::string sha = korvo_client::commit_fixture::commit_all(repo, "first");

  HistorySidebar s;
  const auto daemon = serve_log(s, repo, sha);
  s.tick_until([](HistoryState& h) { return std::holds_alternative<history::LoadedCommit>(h.detail); });
  // This refers into the state's variant, so it holds only while no later tick replaces the
  // detail.
  const auto& loaded = std::get<history::LoadedCommit>(s.state().detail);
  ASSERT_EQ(loaded.colours.size(), 1u);
  bool coloured = false;
  // Rows are a variant and only Line rows are looked at here; one line with spans is enough.
  for (const auto& row : loaded.rows) {
    if (const auto* line = std::get_if<history::commit_row::Line>(&row)) {
      coloured |= !line->spans.empty();
    }
  }
  EXPECT_TRUE(coloured) << "the Python lines carry their spans";
}

// Git would take `--output=x` as an option that writes to a file x, so the id must be refused
// before it reaches a command line.
TEST(HistoryReads, ALoggedHashThatIsAnOptionRunsNoGit) {
  korvo_testing::TempDir dir;
  const auto repo = dir.path() / "repo";
  const auto bin = dir.path() / "bin";
  std::filesystem::create_directories(repo);
  std::filesystem::create_directories(bin);
  const auto log = dir.path() / "git.log";
  // The wrapper appends its arguments to the log, then `exec` replaces the shell with the real
  // git, which keeps git's own output and exit status.
  korvo_testing::write_file(bin / "git", "#!/bin/sh\necho \"$@\" >>'" + log.string() +
                                             "'\nexec /usr/bin/git \"$@\"\n");
  std::filesystem::permissions(bin / "git", std::filesystem::perms::owner_all);
  // The wrapper's directory comes first, so a `git` looked up by name finds it. It is set before
  // the sidebar exists, so that whatever the window starts sees it.
  korvo_testing::ScopedEnv path({{"PATH", bin.string() + ":/usr/bin:/bin"}});

  HistorySidebar s;
  const auto daemon = serve_log(s, repo, "--output=x");
  s.tick_until([](HistoryState& h) { return std::holds_alternative<std::string>(h.detail); });
  EXPECT_EQ(std::get<std::string>(s.state().detail), "`--output=x` is not a commit hash")
      << "the pane's reason (drawn as the failures' table shows)";
  // Git calls for other purposes may be logged. If none ran there is no log file, the stream fails
  // to open and the loop body is skipped.
  std::ifstream logged(log);
  for (std::string line; std::getline(logged, line);) EXPECT_FALSE(line.contains("--output"));
  // A relative output path lands in the directory git runs in, so both the checkout and the test's
  // own directory are looked at.
  EXPECT_FALSE(std::filesystem::exists(repo / "x"));
  EXPECT_FALSE(std::filesystem::exists("x"));
}

}  // namespace
}  // namespace korvo::gui
