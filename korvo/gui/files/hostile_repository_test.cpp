// A repository anyone could have filled: file names with a line feed, a tab, quotes and a byte
// that is not UTF-8, and a file of one 20 MB line. The Files tab, the Changes view and the History
// tab each open it: every name shows as git quotes it, the long line is cut with the notice the
// view gives, and nothing else breaks.
#include <gtest/gtest.h>

#include <QtCore/QSizeF>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "korvo/gui/diff/changes_page.h"
#include "korvo/gui/diff/changes_test_support.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/diff/file_body.h"
#include "korvo/gui/files/files_document.h"
#include "korvo/gui/files/files_documents_test_support.h"
#include "korvo/gui/files/files_drain.h"
#include "korvo/gui/files/files_tab_view.h"
#include "korvo/gui/history/history_state.h"
#include "korvo/gui/jobs/git_test_support.h"
#include "korvo/gui/jobs/history_jobs.h"
#include "korvo/gui/jobs/history_messages.h"
#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/commit.h"
#include "korvo_client/git.h"
#include "korvo_client/git_paths.h"
#include "korvo_client/json.h"
#include "korvo_ui/harness.h"
#include "testing/scripted_api.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

namespace fs = std::filesystem;
using korvo_client::Json;

// Each name as the repository holds it, as a daemon reports it (text: a byte that is not UTF-8
// reads as U+FFFD), and as the views show it.
struct Name {
  std::string on_disk, reported, shown;
};
// The raw strings hold a backslash and a letter as two characters, as git writes them. The name
// with the bad byte is shown without quotes, its byte replaced by U+FFFD.
const std::vector<Name> kNames = {
    {"new\nline.txt", "new\nline.txt", R"("new\nline.txt")"},
    {"tab\there.txt", "tab\there.txt", R"("tab\there.txt")"},
    {"say \"hi\".txt", "say \"hi\".txt", R"("say \"hi\".txt")"},
    {"bad\xffname.txt", "bad\uFFFDname.txt", "bad\uFFFDname.txt"},
};
// 20,000,000 bytes without a line feed, built once and used by all three tests.
const std::string kLongLine(20'000'000, 'w');

// Draws a frame before searching, so the answer reflects the state of the view now and not that of
// an earlier frame.
bool shows(korvo_ui::TestWindow& window, const std::string& text) {
  window.draw();
  return style::internal::text_node(window.window(), text) != nullptr;
}

using Docs = testing::FilesDocs;

// The files are written to disk under their raw names, while the tree comes from a scripted reply.
// The tree part therefore tests how names are displayed; opening a file tests how it is read.
TEST_F(Docs, TheFilesTabShowsNamesAsGitQuotesThemAndCutsTheLongLine) {
  Json rows = Json::array();
  for (const Name& n : kNames) {
    put(n.on_disk, "x\n");
    // The row carries the reported form in its path as well, because JSON text cannot hold the
    // lone byte 0xff.
    rows.push_back({{"path", root_ + "/" + n.reported}, {"name", n.reported}, {"depth", 0}});
  }
  const std::string long_file = put("one line.txt", kLongLine);
  rows.push_back({{"path", long_file}, {"name", "one line.txt"}, {"depth", 0}});
  w.script->set_tree({{"root", root_}, {"rows", rows}});
  w.act([](KorvoView& v, korvo_ui::Context& cx) { files_refresh(v, cx, files::RefreshPlain{}); });
  // The refresh is answered later, so the test drains until the tree has arrived: four odd names
  // and the long file make five rows.
  ASSERT_TRUE(w.drain_until([](testing::FilesWindow& f) {
    return f.tab().tree && f.tab().tree->rows.size() == kNames.size() + 1;
  }));

  korvo_ui::TestWindow tab(w.f.ui(), QSizeF(400, 600));
  tab.set_root_render(
      [&](korvo_ui::Window& window) { return files::render_files_tab(*w.view, window); });
  for (const Name& n : kNames) EXPECT_TRUE(shows(tab, n.shown)) << n.shown;

  // Checked in two steps: the loaded text must be flagged as cut, and the document view must then
  // turn that flag into its notice.
  ASSERT_TRUE(open(long_file));
  ASSERT_TRUE(doc()->text());
  EXPECT_TRUE(doc()->text()->cut);
  korvo_ui::TestWindow document(w.f.ui(), QSizeF(900, 600));
  document.set_root_render(
      [&](korvo_ui::Window& window) { return files::render_files_document(*w.view, window); });
  EXPECT_TRUE(shows(document, "TRUNCATED: only the start of this file is shown"));

  // Uses the name with the line feed, whose on-disk and reported forms are equal. The `document`
  // window is reused: its callback renders from w.view on each draw, so the next shows() sees the
  // newly opened file.
  ASSERT_TRUE(open(root_ + "/" + kNames[0].on_disk));
  EXPECT_TRUE(shows(document, kNames[0].shown));
}

// Here nothing is on disk: the file list and the hunk are both scripted, and the whole long line
// arrives as the text of a single added line.
TEST(HostileRepository, TheChangesViewShowsNamesAsGitQuotesThemAndCutsTheLongLine) {
  testing::ChangesWindow w;
  Json files = Json::array();
  for (const Name& n : kNames) files.push_back(testing::listed("src/" + n.reported, "worktree"));
  files.push_back(testing::listed("one line.txt", "worktree"));
  const Json hunks = Json::array(
      {{{"header", "@@ -0,0 +1 @@"},
        {"lines", Json::array({{{"kind", "addition"}, {"new_line", 1}, {"text", kLongLine}}})}}});
  w.daemon.set(testing::files_list("/w", files), Json::array(), hunks);
  w.load();
  const auto& loaded = w.changes().loaded;
  ASSERT_TRUE(loaded);
  // One line in one hunk is enough to set the flag, so the limit must apply to a line's length and
  // not just to the number of lines.
  EXPECT_TRUE(loaded->diff.truncated);
  ASSERT_EQ(loaded->diff.hunks.at(0).lines.size(), 1u);
  // size() counts bytes: 2000 one-byte letters, plus the ellipsis, which takes three bytes in
  // UTF-8.
  EXPECT_EQ(loaded->diff.hunks[0].lines[0].text.size(), 2000u + 3u) << "2000 characters and …";

  korvo_ui::TestWindow page(w.f.ui(), QSizeF(900, 700));
  page.set_root_render([&](korvo_ui::Window& window) {
    return diff::render_diff(*w.view, window, static_cast<float>(window.size().width()));
  });
  for (const Name& n : kNames) EXPECT_TRUE(shows(page, n.shown)) << n.shown;
  // The expected notice is built from the loaded diff's own omitted_lines, so the test checks that
  // the page shows it without fixing the count.
  EXPECT_TRUE(shows(page, diff::patch_truncation_text(loaded->diff.omitted_lines)));
}

// Uses a real git repository, so the names pass through git's own output and back. Two commits
// keep the cases apart: HEAD~1 adds the odd names, HEAD adds just the long file.
TEST(HostileRepository, TheHistoryTabReadsTheNamesBackAndCutsTheLongCommit) {
  if (!jobs::git_support::git_installed()) GTEST_SKIP() << "git is not installed";
  korvo_testing::TempDir dir;
  const fs::path repo = fs::canonical(dir.path());
  jobs::git_support::IsolatedGit isolated(repo);
  ASSERT_TRUE(jobs::git_support::git(repo, {"init", "-q"}));
  for (const Name& n : kNames) korvo_testing::write_file(repo / n.on_disk, "x\n");
  ASSERT_TRUE(jobs::git_support::git(repo, {"add", "-A"}));
  ASSERT_TRUE(jobs::git_support::git(repo, {"commit", "-q", "-m", "names"}));
  korvo_testing::write_file(repo / "one line.txt", kLongLine + "\n");
  ASSERT_TRUE(jobs::git_support::git(repo, {"add", "-A"}));
  ASSERT_TRUE(jobs::git_support::git(repo, {"commit", "-q", "-m", "one long line"}));
  const auto commit_of = [&](const char* rev) {
    auto hash = korvo_client::git::run_in_dir(nullptr, repo.string(), {"rev-parse", rev});
    EXPECT_TRUE(hash.has_value());
    // rev-parse ends its output with a line feed, which is dropped here. If the command failed,
    // the expectation above records it and an empty hash is returned.
    return hash ? hash->substr(0, hash->size() - 1) : std::string();
  };

  korvo_testing::ScriptedApi api;
  // The reply names the repository but lists no changed files, so the names checked below must
  // come from the commit itself.
  api.answer("diff.list",
             korvo_testing::Reply::result(Json{{"repo", repo.string()}, {"files", Json::array()}}));
  const auto detail = [&](const std::string& hash) {
    auto shown =
        std::get<jobs::CommitShown>(jobs::commit_contents(api.client, jobs::HostTarget{}, hash));
    history::HistoryState state;
    // The commit is selected before its detail is applied, and the same hash is passed along with
    // the detail.
    state.selected = hash;
    EXPECT_TRUE(shown.commit.has_value());
    if (shown.commit) {
      EXPECT_TRUE(history::apply_commit_detail(state, hash, *shown.commit));
    }
    // An empty view stands in for a failed read, so the checks that follow report missing files
    // instead of dereferencing an empty optional.
    return shown.commit.value_or(korvo_client::commit::CommitView{});
  };

  const auto named = detail(commit_of("HEAD~1"));
  std::vector<std::string> shown;
  // Paths are turned into their display form before the comparison, and std::find makes the check
  // independent of the order in which the commit lists them.
  for (const auto& file : named.files) shown.push_back(korvo_client::git_paths::shown(file.path));
  for (const Name& n : kNames) {
    EXPECT_NE(std::find(shown.begin(), shown.end(), n.shown), shown.end()) << n.shown;
  }
  const auto long_one = detail(commit_of("HEAD"));
  // Cutting the content must not lose the file: the commit is flagged as truncated and still lists
  // its one path.
  EXPECT_TRUE(long_one.truncated);
  ASSERT_EQ(long_one.files.size(), 1u);
  EXPECT_EQ(long_one.files[0].path, "one line.txt");
}

}  // namespace
}  // namespace korvo::gui
