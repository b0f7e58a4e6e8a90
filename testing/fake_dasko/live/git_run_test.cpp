// testing/fake_dasko/live/git_run_test.cpp — reading git's porcelain and diffs, and keeping a
// window's paths inside the checkout.
#include <gtest/gtest.h>

#include "testing/fake_dasko/live/git_run.h"

namespace korvo_testing::fake_dasko::live {
namespace {

using namespace std::string_literals;

// Feeds the parsers and the path check literal text, with no git process or checkout involved, and
// compares the structs that come back. The inputs imitate git's own output and lean on its special
// cases: a detached head, a rename that spans two fields, binary files and hunk ranges without a
// length.
TEST(LiveGitRun, BranchStateFromThePorcelainHeader) {
  const BranchState b = parse_branch_state(
      "# branch.oid 1234\n# branch.head main\n# branch.upstream origin/main\n# branch.ab +2 -5\n");
  EXPECT_EQ(b.branch, "main");
  EXPECT_EQ(b.upstream, "origin/main");
  EXPECT_EQ(b.ahead, 2u);
  EXPECT_EQ(b.behind, 5u);
  EXPECT_EQ(parse_branch_state("# branch.head (detached)\n").branch, "");
  EXPECT_FALSE(parse_branch_state("# branch.head main\n").upstream);
}

TEST(LiveGitRun, StatusEntriesBecomeTheDaemonsLayers) {
  // The s suffix keeps the whole literal; as a plain C string it would end at the first NUL.
  const auto paths = parse_status_z(
      "MM both.c\0A  new.c\0R  to.c\0from.c\0?? extra.txt\0UU clash.c\0 D gone.c\0"s);
  const std::vector<std::tuple<std::string, std::string, std::string, std::string>> expected{
      {"both.c", "both.c", "staged", "modified"},
      {"both.c", "both.c", "worktree", "modified"},
      {"new.c", "new.c", "staged", "added"},
      {"to.c", "from.c", "staged", "renamed"},
      {"extra.txt", "extra.txt", "untracked", "untracked"},
      {"clash.c", "clash.c", "conflict", "conflict"},
      {"gone.c", "gone.c", "worktree", "deleted"}};
  // Six entries make seven rows, since "MM" counts once for each layer. The assertion must stop
  // the test on a mismatch, as the loop indexes both lists with the same position.
  ASSERT_EQ(paths.size(), expected.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::tie(paths[i].path, paths[i].old_path, paths[i].layer, paths[i].status),
              std::tie(std::get<0>(expected[i]), std::get<1>(expected[i]), std::get<2>(expected[i]),
                       std::get<3>(expected[i])));
  }
}

TEST(LiveGitRun, NumstatCountsWithRenamesAndBinaries) {
  // The literal is split before "2" because "\02" would be read as a single octal escape instead
  // of a NUL and a digit.
  const auto counts = parse_numstat_z(
      "3\t1\ta.c\0-\t-\tpic.png\0"
      "2\t0\t\0old.c\0new.c\0"s);
  // The two path fields of the rename must not show up as entries of their own.
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts[0].path, "a.c");
  EXPECT_EQ(counts[0].additions, 3u);
  EXPECT_EQ(counts[0].deletions, 1u);
  EXPECT_FALSE(counts[1].additions) << "binary";
  EXPECT_EQ(counts[2].path, "new.c");
}

TEST(LiveGitRun, UnifiedDiffNumbersEachLineInBothVersions) {
  const UnifiedDiff d = parse_unified_diff(
      "diff --git a/f b/f\n--- a/f\n+++ b/f\n@@ -4,3 +4,3 @@ fn\n a\n-b\n+B\n c\n@@ -20 +20,2 @@\n "
      "x\n+y\n"
      "\\ No newline at end of file\n");
  ASSERT_EQ(d.hunks.size(), 2u);
  EXPECT_EQ(d.hunks[0].header, "@@ -4,3 +4,3 @@ fn");
  ASSERT_EQ(d.hunks[0].lines.size(), 4u);
  EXPECT_EQ(d.hunks[0].lines[1].kind, '-');
  EXPECT_EQ(d.hunks[0].lines[1].old_line, 5u);
  EXPECT_FALSE(d.hunks[0].lines[1].new_line);
  EXPECT_EQ(d.hunks[0].lines[2].new_line, 5u);
  EXPECT_EQ(d.hunks[0].lines[3].old_line, 6u);
  EXPECT_EQ(d.hunks[1].lines[1].new_line, 21u);
  EXPECT_FALSE(d.binary);
  EXPECT_TRUE(parse_unified_diff("Binary files a/p and b/p differ\n").binary);
}

TEST(LiveGitRun, PathsFromAWindowStayInsideTheCheckout) {
  EXPECT_EQ(inside("/r", "src/a.c"), std::filesystem::path("/r/src/a.c"));
  // An empty path, an absolute one, and ".." both at the start and after a folder.
  for (const char* hostile : {"", "/etc/passwd", "../x", "src/../../x"}) {
    SCOPED_TRACE(hostile);
    EXPECT_FALSE(inside("/r", hostile));
  }
}

}  // namespace
}  // namespace korvo_testing::fake_dasko::live
