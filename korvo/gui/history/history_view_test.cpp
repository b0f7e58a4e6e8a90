// The History tab in a window's right sidebar: the commit list's first show, pages and refs, what
// each failure shows, the commit view's folds and scroll, and the divider's height.
#include "korvo/gui/history/history_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "korvo/gui/history/history_tab_state.h"
#include "korvo/gui/history/history_upkeep.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/testing/shell_workspace_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo/gui/window/view/splitter_state.h"
#include "korvo_client/commit_test_support.h"
#include "korvo_client/json.h"
#include "korvo_client/machines.h"
#include "korvo_client/surface.h"
#include "korvo_db/db.h"
#include "testing/json_line_server.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using history::HistoryState;
using history::HistoryTab;
using korvo_client::commit::CommitFile;
using korvo_client::commit::CommitView;
using korvo_client::git_status::GitCommit;
using korvo_client::git_status::GitRef;
using korvo_client::git_status::RefKind;
using korvo_ui::MouseButton;
using testing::RootWindow;
using testing::ShellFixture;

// A window whose right sidebar shows History for a workspace on "main".
struct HistorySidebar {
  HistorySidebar() : w(f, QSizeF(1200, 800)) {
    korvo_client::ShellWorkspace workspace = testing::workspace("w1", "/src/app", true);
    workspace.branch = "main";
    w.view->screen.emplace();
    w.view->screen->workspaces = {workspace};
    w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
      v.right_sidebar.tab = RightSidebarTab::History;
      toggle_right_sidebar(v, cx);
    });
    f.clock.advance(std::chrono::seconds(1));
    w.redraw();
  }
  HistoryState& state() { return w.view->pages.get<HistoryTab>().state; }
  HistoryTab& tab() { return w.view->pages.get<HistoryTab>(); }
  bool shows(std::string_view id) { return w.window.bounds(id).has_value(); }
  void tick_until(const std::function<bool(HistoryState&)>& done) {
    for (int i = 0; i < 1000; ++i) {
      f.tick(w.view);
      if (done(state())) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "the tab never got there";
  }

  ShellFixture f;
  RootWindow w;
};

history::CommitList list_of(std::size_t n, std::uint32_t limit = history::kPageSize) {
  history::CommitList list;
  list.identity.status.branch = "main";
  list.identity.limit = limit;
  for (std::size_t i = 0; i < n; ++i) {
    list.commits.push_back(GitCommit{.sha = "c" + std::to_string(i), .subject = "commit"});
  }
  return list;
}

// Files of `lines` added lines each, named f0.txt, f1.txt, …
CommitView commit_of(std::string hash, std::size_t files, std::size_t lines) {
  CommitView view;
  view.hash = std::move(hash);
  view.message = "Subject\n\nBody";
  for (std::size_t f = 0; f < files; ++f) {
    CommitFile& file = view.files.emplace_back();
    file.path = file.old_path = "f" + std::to_string(f) + ".txt";
    file.status = "A";
    auto& hunk = file.hunks.emplace_back();
    hunk.header = "@@ -0,0 +1 @@";
    for (std::size_t i = 0; i < lines; ++i) {
      hunk.lines.push_back({"line", std::nullopt, static_cast<std::uint32_t>(i + 1),
                            korvo_client::commit::LineKind::Added});
    }
    file.additions = static_cast<std::uint32_t>(lines);
  }
  return view;
}

TEST(HistoryTabView, FirstShowThenTheListWithItsPagesAndRefs) {
  HistorySidebar s;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(s.shows("korvo-git-history-skeleton-" + std::to_string(i)));
  }
  EXPECT_EQ(s.w.window.text("korvo-git-commit"), std::nullopt);
  EXPECT_TRUE(s.w.window.text("korvo-git-tab")->contains("Select a commit to see what it changed"));

  const struct {
    std::size_t commits;
    bool more;
  } kPages[] = {{50, true}, {49, false}};
  for (const auto& c : kPages) {
    SCOPED_TRACE(c.commits);
    history::apply_commit_list(s.state(), list_of(c.commits));
    s.w.redraw();
    EXPECT_EQ(s.shows("korvo-git-more"), c.more);
    EXPECT_TRUE(s.shows("korvo-git-commit-c0"));
  }

  history::CommitList refs = list_of(1);
  refs.identity.status.ahead = 2;
  refs.identity.status.behind = 1;
  refs.commits[0].refs = {GitRef{"main", RefKind::Head}, GitRef{"origin/main", RefKind::Branch},
                          GitRef{"v1", RefKind::Tag}};
  history::apply_commit_list(s.state(), refs);
  s.state().selected = "c0";
  s.state().detail = history::DetailLoading{};
  s.w.redraw();
  EXPECT_EQ(s.w.window.text("korvo-git-commit-c0"), "commitmainorigin/main+1c0");
  EXPECT_EQ(s.w.window.text("korvo-git-header"), "main\u21912 \u21931");
  EXPECT_TRUE(s.w.window.text("korvo-git-tab")->contains("Reading commit\u2026"));
}

TEST(HistoryTabView, EachFailureShowsWhereThePartSays) {
  const struct {
    std::string_view name;
    bool list;
    std::optional<std::string> error;
    history::CommitDetail detail;
    bool history_shown;
    std::string_view banner;
    std::string_view shown;
  } kCases[] = {
      {"no daemon, nothing loaded", false, "Could not reach the daemon", std::monostate{}, false,
       "", "Could not reach the daemon"},
      {"a status error after a success", true, "git status failed", std::monostate{}, true,
       "git status failed", "Select a commit to see what it changed"},
      {"no repository", true, std::nullopt, std::string("The daemon reported no repository"),
       true, "", "Could not read commit: The daemon reported no repository"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    HistorySidebar s;
    if (c.list) history::apply_commit_list(s.state(), list_of(3));
    s.state().error = c.error;
    s.state().detail = c.detail;
    s.w.redraw();
    EXPECT_EQ(s.shows("korvo-git-history"), c.history_shown);
    EXPECT_EQ(s.w.window.text("korvo-git-banner").value_or(""), c.banner);
    EXPECT_TRUE(s.w.window.text("korvo-git-tab")->contains(c.shown))
        << *s.w.window.text("korvo-git-tab");
  }
}

TEST(HistoryTabView, AMachineWithoutAnSshProfileListsCommitsButReadsNone) {
  HistorySidebar s;
  s.w.view.update([](KorvoView& v, korvo_ui::Context&) {
    korvo_client::machines::MachineInfo box;
    box.id = "box";
    v.machines = {box};
    v.endpoint = "box";
  });
  HistoryState& state = s.state();
  state.endpoint = std::optional<std::string>("box");
  history::apply_commit_list(state, list_of(3));
  s.w.view.update(
      [](KorvoView& v, korvo_ui::Context& cx) { history::history_load_commit(v, cx, "c1"); });
  s.tick_until([](HistoryState& h) { return std::holds_alternative<std::string>(h.detail); });
  s.w.redraw();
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
  return std::make_unique<korvo_testing::JsonLineServer>(
      s.w.view->api_socket(), [repo, sha](const korvo_testing::Request& r) {
        if (r.method == "git.status") return Reply::result({{"branch", "main"}});
        if (r.method == "git.log") {
          return Reply::result({{"commits", Json::array({{{"sha", sha}, {"subject", "one"}}})}});
        }
        if (r.method == "diff.list") {
          return Reply::result({{"repo", repo.string()}, {"files", Json::array()}});
        }
        return Reply::result(nullptr);
      });
}

TEST(HistoryTabView, ACommitArrivesWithItsColoursFromTheWorker) {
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
  const auto& loaded = std::get<history::LoadedCommit>(s.state().detail);
  ASSERT_EQ(loaded.colours.size(), 1u);
  bool coloured = false;
  for (const auto& row : loaded.rows) {
    if (const auto* line = std::get_if<history::commit_row::Line>(&row)) {
      coloured |= !line->spans.empty();
    }
  }
  EXPECT_TRUE(coloured) << "the Python lines carry their spans";
}

TEST(HistoryTabView, ALoggedHashThatIsAnOptionRunsNoGit) {
  korvo_testing::TempDir dir;
  const auto repo = dir.path() / "repo";
  const auto bin = dir.path() / "bin";
  std::filesystem::create_directories(repo);
  std::filesystem::create_directories(bin);
  const auto log = dir.path() / "git.log";
  korvo_testing::write_file(bin / "git", "#!/bin/sh\necho \"$@\" >>'" + log.string() +
                                             "'\nexec /usr/bin/git \"$@\"\n");
  std::filesystem::permissions(bin / "git", std::filesystem::perms::owner_all);
  korvo_testing::ScopedEnv path({{"PATH", bin.string() + ":/usr/bin:/bin"}});

  HistorySidebar s;
  const auto daemon = serve_log(s, repo, "--output=x");
  s.tick_until([](HistoryState& h) { return std::holds_alternative<std::string>(h.detail); });
  EXPECT_EQ(std::get<std::string>(s.state().detail), "`--output=x` is not a commit hash")
      << "the pane's reason (drawn as the failures' table shows)";
  std::ifstream logged(log);
  for (std::string line; std::getline(logged, line);) EXPECT_FALSE(line.contains("--output"));
  EXPECT_FALSE(std::filesystem::exists(repo / "x"));
  EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST(CommitViewFolds, AFoldKeepsTheHeaderAndTheScrollAnotherCommitStartsUnfoldedAtTheTop) {
  HistorySidebar s;
  history::apply_commit_list(s.state(), list_of(2));
  s.state().selected = "c0";
  history::apply_commit_detail(s.state(), "c0", commit_of("c0", 3, 60));
  s.w.redraw();
  EXPECT_EQ(s.w.window.text("korvo-git-file-0"), "Af0.txt+60\u22120");
  // Rows: the header, then per file its header, its hunk and 60 lines; file 1's header is 63.
  s.tab().rows_list.scroll_to_item(50);
  s.w.redraw();
  ASSERT_TRUE(s.shows("korvo-git-file-1"));
  ASSERT_TRUE(s.shows("korvo-git-line-66"));
  const auto top = s.tab().rows_list.scroll_top();
  const auto header = s.w.window.bounds("korvo-git-file-1");

  s.w.window.click("korvo-git-file-1");
  s.w.redraw();
  EXPECT_EQ(s.state().folded, (std::set<std::size_t>{1}));
  EXPECT_EQ(s.state().focused_file, 1u);
  EXPECT_EQ(s.w.window.bounds("korvo-git-file-1"), header) << "its header stays in place";
  ASSERT_TRUE(s.shows("korvo-git-file-2"));
  EXPECT_EQ(s.w.window.bounds("korvo-git-file-2")->top(), header->bottom())
      << "the next file follows its header";
  EXPECT_EQ(s.tab().rows_list.scroll_top().item, top.item);
  EXPECT_EQ(s.tab().rows_list.scroll_top().offset, top.offset);

  s.w.view.update(
      [](KorvoView& v, korvo_ui::Context& cx) { history::history_load_commit(v, cx, "c1"); });
  history::apply_commit_detail(s.state(), "c1", commit_of("c1", 3, 60));
  s.w.redraw();
  EXPECT_TRUE(s.state().folded.empty());
  EXPECT_EQ(s.tab().rows_list.scroll_top().item, 0u) << "a new commit starts at its top";
  EXPECT_EQ(s.tab().rows_list.item_count(), 1u + 3u * 62u);
}

// The commit list's height as the ui_state document of korvo.db holds it.
std::optional<double> stored_list_height(const std::filesystem::path& dir) {
  auto db = korvo_db::Db::at(dir);
  auto held = db.conn();
  auto doc = korvo_db::get_text(held.connection(), "ui_state");
  if (!doc || !doc->has_value()) return std::nullopt;
  const auto json = korvo_client::parse_json_or_discarded(**doc);
  if (!json.contains("layout")) return std::nullopt;
  return json["layout"].value("git_list_height", -1.0);
}

TEST(HistoryDivider, StartsAt240StopsAt64AndSixtyPercentAndSavesOnMouseUp) {
  HistorySidebar s;
  history::apply_commit_list(s.state(), list_of(50));
  s.w.redraw();
  EXPECT_EQ(s.w.window.bounds("korvo-git-history")->height(), 240) << "no saved height";

  const struct {
    float by, height;
  } kDrags[] = {{100, 340}, {-1000, 64}, {2000, 480}};
  for (const auto& c : kDrags) {
    SCOPED_TRACE(c.by);
    const QPointF from = s.w.window.center_of("korvo-git-divider");
    const auto before = stored_list_height(s.f.config_dir());
    s.w.window.mouse_down_at(from);
    s.w.window.mouse_move_to(from + QPointF(0, c.by), MouseButton::Left);
    s.w.redraw();
    EXPECT_FLOAT_EQ(s.w.view->splitters.git_list_height, c.height);
    EXPECT_EQ(stored_list_height(s.f.config_dir()), before) << "nothing saved while dragging";
    s.w.window.mouse_up_at(from + QPointF(0, c.by));
    EXPECT_NEAR(stored_list_height(s.f.config_dir()).value_or(-1), c.height, 0.01);
  }
  s.w.redraw();
  EXPECT_NEAR(s.w.window.bounds("korvo-git-history")->height(), 480, 0.01) << "60 % of 800";

  RootWindow other(s.f, QSizeF(1200, 800));
  EXPECT_FLOAT_EQ(other.view->splitters.git_list_height, 480) << "a new window restores it";
}

}  // namespace
}  // namespace korvo::gui
