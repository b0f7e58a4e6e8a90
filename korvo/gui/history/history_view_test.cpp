// The History tab in a window's right sidebar: the commit list's first show, pages and refs, what
// each failure shows, the commit view's folds and scroll, and the divider's height.
#include "korvo/gui/history/history_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "korvo/gui/history/history_sidebar_test_support.h"
#include "korvo/gui/history/history_tab_state.h"
#include "korvo/gui/history/history_upkeep.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/splitter_state.h"
#include "korvo_client/json.h"
#include "korvo_db/db.h"

namespace korvo::gui {
namespace {

using history::HistoryState;
using korvo_client::git_status::GitRef;
using korvo_client::git_status::RefKind;
using korvo_ui::MouseButton;
using testing::commit_of;
using testing::HistorySidebar;
using testing::list_of;
using testing::RootWindow;

// A fresh sidebar has no list applied yet, so it draws three skeleton rows, no commit pane (`text`
// gives nullopt for it) and the prompt to pick a commit. The rest fills the state by hand and
// redraws, because the elements only reflect the state as of the last frame.
TEST(HistoryTabView, FirstShowThenTheListWithItsPagesAndRefs) {
  HistorySidebar s;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(s.shows("korvo-git-history-skeleton-" + std::to_string(i)));
  }
  EXPECT_EQ(s.w.window.text("korvo-git-commit"), std::nullopt);
  EXPECT_TRUE(s.w.window.text("korvo-git-tab")->contains("Select a commit to see what it changed"));

  // Show more depends on whether the list came back full: 50 commits fill the first page, so more
  // may exist, while 49 fall short of it and must be the end.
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

  // Three refs on one commit exercise the row's limit: the first two are named and the third is
  // folded into "+1", which gives "commit", "main", "origin/main", "+1" and the id "c0" run
  // together.
  history::CommitList refs = list_of(1);
  refs.identity.status.ahead = 2;
  refs.identity.status.behind = 1;
  refs.commits[0].refs = {GitRef{"main", RefKind::Head}, GitRef{"origin/main", RefKind::Branch},
                          GitRef{"v1", RefKind::Tag}};
  history::apply_commit_list(s.state(), refs);
  s.state().selected = "c0";
  // Setting the state directly shows the loading text without starting a read that could finish
  // during the test.
  s.state().detail = history::DetailLoading{};
  s.w.redraw();
  EXPECT_EQ(s.w.window.text("korvo-git-commit-c0"), "commitmainorigin/main+1c0");
  EXPECT_EQ(s.w.window.text("korvo-git-header"), "main\u21912 \u21931");
  EXPECT_TRUE(s.w.window.text("korvo-git-tab")->contains("Reading commit\u2026"));
}

TEST(HistoryTabView, TheListRecordsItsScrollForThePaging) {
  HistorySidebar s;
  history::apply_commit_list(s.state(), list_of(50));
  s.w.redraw();
  // The paging relies on measurements from a layout that already held these commits. After the
  // first redraw they do not exist yet, and reporting the end here would ask for another page for
  // no reason.
  EXPECT_FALSE(history::near_list_end(s.state())) << "not measured with its commits yet";
  s.w.redraw();
  EXPECT_FALSE(history::near_list_end(s.state())) << "fifty commits overflow 240 px";
  EXPECT_GT(s.state().scroll.overflow, 240);
  // The distance is far beyond the list's length, so the test does not depend on row heights. Two
  // redraws follow, since the recorded scroll can lag the layout by a frame.
  s.w.window.scroll("korvo-git-history", QPointF(0, -100000));
  s.w.redraw();
  s.w.redraw();
  EXPECT_TRUE(history::near_list_end(s.state())) << "scrolled to its end";
  // Scrolling down makes the offset negative.
  EXPECT_LT(s.state().scroll.offset, 0);
}

TEST(HistoryTabView, EachFailureShowsInItsPlace) {
  // `list` tells whether commits were loaded before the failure. Without them the error takes the
  // list's place and there is no banner; with them the list stays and the error moves to the
  // banner. A string in `detail` is a failed commit read, which shows in the commit pane and
  // leaves the banner empty.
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
    // An absent banner gives nullopt, which value_or turns into the empty text that the table
    // expects.
    EXPECT_EQ(s.w.window.text("korvo-git-banner").value_or(""), c.banner);
    EXPECT_TRUE(s.w.window.text("korvo-git-tab")->contains(c.shown))
        << *s.w.window.text("korvo-git-tab");
  }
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
  // File 0 takes rows 1 to 62, file 1's header is row 63, its hunk 64 and its lines start at 65.
  // Scrolling to row 50 therefore leaves file 1's header and its first lines in view, with the
  // viewport's top inside file 0.
  s.w.redraw();
  ASSERT_TRUE(s.shows("korvo-git-file-1"));
  ASSERT_TRUE(s.shows("korvo-git-line-66"));
  const auto top = s.tab().rows_list.scroll_top();
  const auto header = s.w.window.bounds("korvo-git-file-1");

  // Folding removes rows 64 to 124, which all lie below the clicked header. Nothing above it
  // changes, so the scroll position, held as a row and an offset, must stay exactly the same, and
  // file 2's header moves up from row 125 to 64.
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

  // The new commit goes through history_load_commit, as a click on its row would, and its detail
  // is then handed in directly.
  s.w.view.update(
      [](KorvoView& v, korvo_ui::Context& cx) { history::history_load_commit(v, cx, "c1"); });
  history::apply_commit_detail(s.state(), "c1", commit_of("c1", 3, 60));
  s.w.redraw();
  EXPECT_TRUE(s.state().folded.empty());
  EXPECT_EQ(s.tab().rows_list.scroll_top().item, 0u) << "a new commit starts at its top";
  // With no fold left, the rows are 1 + 3 * 62 = 187.
  EXPECT_EQ(s.tab().rows_list.item_count(), 1u + 3u * 62u);
}

// The commit list's height as the ui_state document of korvo.db holds it.
std::optional<double> stored_list_height(const std::filesystem::path& dir) {
  auto db = korvo_db::Db::at(dir);
  auto held = db.conn();
  auto doc = korvo_db::get_text(held.connection(), "ui_state");
  // The outer check covers a failed read, the inner one a document that was never stored.
  if (!doc || !doc->has_value()) return std::nullopt;
  const auto json = korvo_client::parse_json_or_discarded(**doc);
  if (!json.contains("layout")) return std::nullopt;
  // A layout without the height gives -1, which keeps it apart from the nullopt of a missing
  // layout.
  return json["layout"].value("git_list_height", -1.0);
}

TEST(HistoryDivider, StartsAt240StopsAt64AndSixtyPercentAndSavesOnMouseUp) {
  HistorySidebar s;
  history::apply_commit_list(s.state(), list_of(50));
  s.w.redraw();
  EXPECT_EQ(s.w.window.bounds("korvo-git-history")->height(), 240) << "no saved height";

  // Each drag starts from the height the one before left: 240 + 100 = 340, then 340 - 1000 is held
  // at 64, then 64 + 2000 is held at 480.
  const struct {
    float by, height;
  } kDrags[] = {{100, 340}, {-1000, 64}, {2000, 480}};
  for (const auto& c : kDrags) {
    SCOPED_TRACE(c.by);
    // The divider moves with the list's height, so its centre is looked up again for each drag.
    const QPointF from = s.w.window.center_of("korvo-git-divider");
    const auto before = stored_list_height(s.f.config_dir());
    s.w.window.mouse_down_at(from);
    s.w.window.mouse_move_to(from + QPointF(0, c.by), MouseButton::Left);
    s.w.redraw();
    EXPECT_FLOAT_EQ(s.w.view->splitters.git_list_height, c.height);
    EXPECT_EQ(stored_list_height(s.f.config_dir()), before) << "nothing saved while dragging";
    s.w.window.mouse_up_at(from + QPointF(0, c.by));
    // The -1 makes a missing height fail the check, and the tolerance allows for the float's trip
    // through the stored text.
    EXPECT_NEAR(stored_list_height(s.f.config_dir()).value_or(-1), c.height, 0.01);
  }
  s.w.redraw();
  EXPECT_NEAR(s.w.window.bounds("korvo-git-history")->height(), 480, 0.01) << "60 % of 800";

  // The second window shares the first one's fixture, so the only way it can learn 480 is from
  // what the mouse-up saved.
  RootWindow other(s.f, QSizeF(1200, 800));
  EXPECT_FLOAT_EQ(other.view->splitters.git_list_height, 480) << "a new window restores it";
}

}  // namespace
}  // namespace korvo::gui
