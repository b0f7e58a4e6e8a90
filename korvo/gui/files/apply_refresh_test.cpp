// Refresh answers: order by generation, folder switches, folded pruning and expansions.
#include "korvo/gui/files/apply_refresh.h"

#include <gtest/gtest.h>

namespace korvo::gui::files {
namespace {

TreeRow folder_row(std::string path, std::uint16_t depth, bool expanded) {
  return {path, "", depth, true, expanded};
}
TreeRow file_row(std::string path, std::uint16_t depth) { return {path, "", depth, false, false}; }

RefreshOutcome tree_of(std::string root, std::vector<TreeRow> rows) {
  return TreeWithChanges{FilesTree{std::move(root), std::move(rows)}, {}};
}

// Each call gets t0 or t0 plus an offset as its present time, so deadlines pass without waiting.
const Clock::time_point t0 = Clock::now();

TEST(ApplyRefresh, AnOlderAnswerIsDroppedAndAnErrorReplacesTheTree) {
  FilesTab tab;
  EXPECT_TRUE(apply_refresh(tab, 2, tree_of("/w", {file_row("/w/a", 0)}), t0));
  // Had generation 1 been applied after 2, its empty list would have removed the row checked next.
  EXPECT_FALSE(apply_refresh(tab, 1, tree_of("/w", {}), t0));
  EXPECT_EQ(tab.tree->rows.size(), 1u);
  EXPECT_FALSE(apply_refresh(tab, 2, tree_of("/w", {file_row("/w/a", 0)}), t0));  // the same
  // The expansion belongs to generation 3, so the failure of that very refresh ends it although
  // its deadline has not come.
  tab.expanding = PendingExpand{"/w/x", t0 + kExpandPatience, 3};
  EXPECT_TRUE(apply_refresh(tab, 3, std::unexpected(std::string("boom")), t0));
  EXPECT_EQ(tab.tree_error, "boom");
  EXPECT_FALSE(tab.expanding);
  // The same error text twice changes nothing on screen, so the newer generation asks for no
  // redraw.
  EXPECT_FALSE(apply_refresh(tab, 4, std::unexpected(std::string("boom")), t0));
  // The rows equal those kept through the errors; the redraw comes from clearing the error.
  EXPECT_TRUE(apply_refresh(tab, 5, tree_of("/w", {file_row("/w/a", 0)}), t0));
  EXPECT_FALSE(tab.tree_error);
}

TEST(ApplyRefresh, AnotherRootBringsBackItsFoldedSetAndClosesTheDocument) {
  FilesTab tab;
  tab.machine.emplace(Machine{});
  // Sets are stored by machine and then by root. The "devbox" entry shares the root "/w" with this
  // tab but must not reach it, as the tab's own label is "local".
  tab.restore({{"local", {{"/other", {"/other/x"}}}}, {"devbox", {{"/w", {"/w/remote"}}}}});
  ASSERT_TRUE(apply_refresh(tab, 1, tree_of("/w", {folder_row("/w/a", 0, true)}), t0));
  EXPECT_TRUE(tab.folded.empty());  // the remote machine's set for /w stays apart
  tab.folded = {"/w/a"};
  tab.doc = OpenDoc{"/w/a/b.txt"};
  // "/other/x" is listed as expanded on purpose: the set is brought back and pruned within the
  // same call, and a closed row would drop the path again.
  ASSERT_TRUE(apply_refresh(tab, 2, tree_of("/other", {folder_row("/other/x", 0, true)}), t0));
  EXPECT_EQ(tab.folded, FoldedSet{"/other/x"});
  EXPECT_FALSE(tab.doc);
  EXPECT_EQ(tab.folded_by_folder.at({"local", "/w"}), FoldedSet{"/w/a"});
  EXPECT_EQ(tab.folded_for_settings().at("local").at("/other"),
            std::vector<std::string>{"/other/x"});
}

TEST(ApplyRefresh, FoldedFoldersTheDaemonNoLongerOpensLeaveTheSet) {
  struct Case {
    const char* name;
    std::string folded;
    bool kept;
  };
  // "/w/open" has a child row below it, while "/w/empty" is open with none, which separates a
  // parent that can prove a path gone from one that cannot.
  const std::vector<TreeRow> rows = {folder_row("/w/open", 0, true), file_row("/w/open/f", 1),
                                     folder_row("/w/shut", 0, false),
                                     folder_row("/w/empty", 0, true)};
  const std::vector<Case> cases = {
      {"listed and open", "/w/open", true},
      {"listed without expanded", "/w/shut", false},
      {"unlisted under the root", "/w/gone", false},
      {"unlisted under a parent with children", "/w/open/sub", false},
      {"unlisted under an open parent without children", "/w/empty/sub/", true},
      {"unlisted under an unlisted parent", "/w/far/sub", true},
      {"no slash", "plain", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FilesTab tab;
    // The tab already holds this root, so the call does not take it for a folder switch and
    // exchange the folded set. The trailing slash checks that roots are compared trimmed: the
    // parent of "/w/gone" is "/w".
    tab.tree = FilesTree{"/w/", {}};
    tab.folded = {c.folded};
    apply_refresh(tab, 1, tree_of("/w/", rows), t0);
    EXPECT_EQ(tab.folded.contains(c.folded), c.kept);
    // The dirty mark follows the pruning exactly: set when the path left, untouched when it was
    // kept.
    EXPECT_EQ(tab.folded_dirty, !c.kept);
  }
  FilesTab empty;
  empty.tree = FilesTree{"/w", {}};
  empty.folded = {"/w/gone"};
  apply_refresh(empty, 1, tree_of("/w", {}), t0);
  EXPECT_TRUE(empty.folded.contains("/w/gone"));  // an empty tree keeps what it cannot judge
}

TEST(ApplyRefresh, AnExpansionEndsWhenItsChildrenArriveItsRowClosesOrItsTimeIsUp) {
  struct Case {
    const char* name;
    std::vector<TreeRow> rows;
    std::uint32_t asked_by;
    Clock::time_point now;
    bool ended;
  };
  // In the waiting case "/w/f" follows at the same depth 0, so it is a sibling and not a child.
  // The deadline case has an open row without children, so the time alone ends it; this relies on
  // kExpandPatience being under four seconds. The last case was asked for by refresh 2, so answer
  // 1 leaves it pending even with the row closed.
  const std::vector<Case> cases = {
      {"children arrived", {folder_row("/w/e", 0, true), file_row("/w/e/x", 1)}, 1, t0, true},
      {"still waiting", {folder_row("/w/e", 0, true), file_row("/w/f", 0)}, 1, t0, false},
      {"row not expanded", {folder_row("/w/e", 0, false)}, 1, t0, true},
      {"row gone", {file_row("/w/f", 0)}, 1, t0, true},
      {"past the deadline", {folder_row("/w/e", 0, true)}, 1, t0 + std::chrono::seconds(4), true},
      {"an older refresh's answer", {folder_row("/w/e", 0, false)}, 2, t0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FilesTab tab;
    tab.applied_generation = 0;
    tab.expanding = PendingExpand{"/w/e", t0 + kExpandPatience, c.asked_by};
    apply_refresh(tab, 1, tree_of("/w", c.rows), c.now);
    EXPECT_EQ(!tab.expanding, c.ended);
    // The skeleton stands for children still awaited, so it goes in the same call that ends the
    // expansion.
    EXPECT_EQ(tab.skeleton_shown, !c.ended && c.rows.front().path == "/w/e");
  }
}

}  // namespace
}  // namespace korvo::gui::files
