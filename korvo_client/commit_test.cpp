/*
 * Checks commit reading from two sides. The CommitRepo tests build a real repository in a
 * temporary folder, commit edits to it and compare show_commit's record with expected values or,
 * through expect_agrees_with_git, with git's own summaries. The CommitParse tests feed
 * hand-written text to parse_show_output, which reaches header and hunk forms that a real
 * repository would seldom produce. Each CommitRepo test starts from the same first commit, made in
 * SetUp.
 */
#include "korvo_client/commit.h"

#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo_client/commit_test_support.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::commit {
namespace {

using commit_fixture::commit_all;
using commit_fixture::git;
using commit_fixture::git_says;
using commit_fixture::GitSays;
using korvo_testing::TempDir;
using korvo_testing::write_file;

std::string numbered_lines(int from, int count, std::string_view tag = "line") {
  std::string out;
  for (int i = from; i < from + count; ++i) out += fmt::format("{} {}\n", tag, i);
  return out;
}

class CommitRepo : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(repo_);
    git(repo_, {"init", "-q", "-b", "main"});
    write_file(repo_ / "a.txt", numbered_lines(1, 30));
    write_file(repo_ / "old.txt", numbered_lines(1, 40, "kept"));
    // The length is given because the text starts with a NUL byte, where a plain literal would
    // end; that byte also makes git treat the file as binary.
    write_file(repo_ / "bin.dat", std::string("\0\1\2binary", 9));
    std::filesystem::create_directories(repo_ / "dir b");
    write_file(repo_ / "dir b" / "x.txt", "one\n");
    first_ = commit_all(repo_, "first");
  }

  // Isolated from this machine's git settings, which could change the patch format.
  commit_fixture::IsolatedGit env_;
  TempDir dir_;
  // Built from dir_, so it must be declared after it. The space and quotes in the name make a
  // missing shell quote show up in the remote test.
  std::filesystem::path repo_ = dir_.path() / "repo 'q'";
  std::string first_;
};

// Every file's status and stored counts agree with git's own summaries of the commit.
void expect_agrees_with_git(const CommitView& view, const std::filesystem::path& repo,
                            const std::string& hash) {
  const auto says = git_says(repo, hash);
  // Without the size check a file that git lists and the view lacks would go unnoticed, as the
  // loop walks the view only.
  ASSERT_EQ(view.files.size(), says.size());
  for (const auto& file : view.files) {
    SCOPED_TRACE(file.path);
    ASSERT_TRUE(says.contains(file.path));
    const GitSays& s = says.at(file.path);
    EXPECT_EQ(file.status, s.status);
    if (file.binary) {
      EXPECT_EQ(s.added, "-");
      EXPECT_TRUE(file.hunks.empty());
    } else {
      EXPECT_EQ(std::to_string(file.additions), s.added);
      EXPECT_EQ(std::to_string(file.deletions), s.deleted);
    }
  }
}

TEST_F(CommitRepo, RenameBinaryAndSpacedPathAgreeWithGit) {
  std::filesystem::remove(repo_ / "old.txt");
  std::string renamed = numbered_lines(1, 40, "kept");
  // One changed line of forty leaves the files alike enough for git to report a rename with a
  // single hunk instead of a deletion and an addition.
  renamed.replace(renamed.find("kept 20"), 7, "changed 20");
  write_file(repo_ / "new.txt", renamed);
  write_file(repo_ / "bin.dat", std::string("\0\3\4binary!", 10));
  write_file(repo_ / "dir b" / "x.txt", "one\ntwo\n");
  write_file(repo_ / "added.txt", "fresh\n");
  const std::string hash = commit_all(repo_, "Rename and more\n\nBody line.  \n");

  auto view = show_commit(nullptr, repo_.string(), hash);
  ASSERT_TRUE(view) << view.error();
  EXPECT_EQ(view->hash, hash);
  EXPECT_EQ(view->author, "Ada Lovelace");
  EXPECT_EQ(view->date, "2026-03-04 05:06");
  EXPECT_EQ(view->message, "Rename and more\n\nBody line.");
  EXPECT_FALSE(view->truncated);
  expect_agrees_with_git(*view, repo_, hash);

  std::map<std::string, const CommitFile*> by_path;
  for (const auto& f : view->files) by_path[f.path] = &f;
  ASSERT_TRUE(by_path.contains("new.txt"));
  EXPECT_EQ(by_path["new.txt"]->old_path, "old.txt");
  ASSERT_EQ(by_path["new.txt"]->hunks.size(), 1u);
  EXPECT_TRUE(by_path["bin.dat"]->binary);
  EXPECT_EQ(by_path["added.txt"]->status, "A");
  // The path holds " b/": only the symmetric "diff --git" form tells where it ends.
  ASSERT_TRUE(by_path.contains("dir b/x.txt"));
  const auto& lines = by_path["dir b/x.txt"]->hunks.at(0).lines;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (CommitLine{"one", 1, 1, LineKind::Context}));
  EXPECT_EQ(lines[1], (CommitLine{"two", std::nullopt, 2, LineKind::Added}));
}

TEST_F(CommitRepo, PathsGitQuotesAreReadBackAsTheirBytes) {
  std::vector<std::string> names = {"new\nline.txt", "tab\there.txt", "say \"hi\".txt",
                                    "back\\slash.txt"};
  for (const std::string& name : names) write_file(repo_ / name, "x\n");
  // A name that is not UTF-8 reads as the rest of git's output does, with U+FFFD.
  write_file(repo_ / "bad\xffname.txt", "x\n");
  names.push_back("bad\uFFFDname.txt");
  const std::string named = commit_all(repo_, "weird names");
  // A single line far beyond the 2,097,152 bytes read: the cut falls back to the line feed before
  // it, which leaves the file's headers and an empty hunk.
  write_file(repo_ / "one line.txt", std::string(20'000'000, 'w') + "\n");
  const std::string long_line = commit_all(repo_, "a 20 MB line");

  auto view = show_commit(nullptr, repo_.string(), named);
  ASSERT_TRUE(view) << view.error();
  std::map<std::string, const CommitFile*> by_path;
  for (const auto& f : view->files) by_path[f.path] = &f;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(by_path.contains(name));
    EXPECT_EQ(by_path[name]->status, "A");
    EXPECT_EQ(by_path[name]->hunks.at(0).lines.at(0).text, "x");
  }
  EXPECT_FALSE(view->truncated);

  // Past the read limit: the output is cut, and the line with it.
  view = show_commit(nullptr, repo_.string(), long_line);
  ASSERT_TRUE(view) << view.error();
  EXPECT_TRUE(view->truncated);
  ASSERT_EQ(view->files.size(), 1u);
  EXPECT_EQ(view->files[0].path, "one line.txt");
}

// The merge brings in side.txt alone: main's own edit of a.txt is already in the first parent, so
// seeing it here would mean the wrong parent was compared.
TEST_F(CommitRepo, MergeShowsItsChangeAgainstTheFirstParent) {
  git(repo_, {"checkout", "-q", "-b", "side"});
  write_file(repo_ / "side.txt", "from side\n");
  commit_all(repo_, "side work");
  git(repo_, {"checkout", "-q", "main"});
  write_file(repo_ / "a.txt", numbered_lines(1, 31));
  commit_all(repo_, "main work");
  git(repo_, {"merge", "-q", "--no-ff", "-m", "merge side", "side"});
  const std::string hash = git(repo_, {"rev-parse", "HEAD"}).substr(0, 40);

  auto view = show_commit(nullptr, repo_.string(), hash);
  ASSERT_TRUE(view) << view.error();
  ASSERT_EQ(view->files.size(), 1u);
  EXPECT_EQ(view->files[0].path, "side.txt");
  EXPECT_EQ(view->files[0].status, "A");
  expect_agrees_with_git(*view, repo_, hash);
}

TEST_F(CommitRepo, LineBudgetStoresTheFirst4000LinesInPatchOrder) {
  write_file(repo_ / "a.txt", numbered_lines(1, 30) + numbered_lines(31, 2000));
  write_file(repo_ / "b.txt", numbered_lines(1, 2100, "b"));
  const std::string hash = commit_all(repo_, "big");

  auto view = show_commit(nullptr, repo_.string(), hash);
  ASSERT_TRUE(view) << view.error();
  // The output stays far below kOutputLimit, so truncated can only come from the line budget.
  EXPECT_TRUE(view->truncated);
  ASSERT_EQ(view->files.size(), 2u);
  std::size_t stored = 0;
  for (const auto& f : view->files) {
    for (const auto& h : f.hunks) stored += h.lines.size();
  }
  EXPECT_EQ(stored, kLineBudget);
  // a.txt: 3 context lines and 2,000 added; b.txt gets what is left of the budget.
  EXPECT_EQ(view->files[0].additions, 2000u);
  // 4,000 - 2,003 leaves room for 1,997 of b.txt's 2,100 lines, and the last one stored is "b
  // 1997".
  EXPECT_EQ(view->files[1].additions, kLineBudget - 2003);
  EXPECT_EQ(view->files[1].hunks.at(0).lines.back().text, fmt::format("b {}", kLineBudget - 2003));
}

TEST_F(CommitRepo, OutputPastTwoMebibytesIsCutAtALineEnd) {
  const std::string long_line(1000, 'x');
  std::string big;
  for (int i = 0; i < 3000; ++i) big += long_line + "\n";
  write_file(repo_ / "huge.txt", big);
  const std::string hash = commit_all(repo_, "huge");

  auto view = show_commit(nullptr, repo_.string(), hash);
  ASSERT_TRUE(view) << view.error();
  EXPECT_TRUE(view->truncated);
  ASSERT_EQ(view->files.size(), 1u);
  const auto& lines = view->files[0].hunks.at(0).lines;
  // A patch line takes 1,002 bytes with its "+" and line feed, so 2,097,152 bytes hold at most
  // 2,092 of them, minus the headers. That is under the 4,000-line budget, so the byte limit alone
  // does the cutting.
  EXPECT_GT(lines.size(), 2000u);
  EXPECT_LT(lines.size(), 2100u);
  for (const auto& line : lines) ASSERT_EQ(line.text, long_line);
}

TEST_F(CommitRepo, RemoteHostGivesTheSameRecord) {
  write_file(repo_ / "a.txt", numbered_lines(2, 30));
  const std::string hash = commit_all(repo_, "edit");
  korvo_testing::ScopedEnv ssh({{"DASKO_SSH", FAKE_SSH_PATH}});
  const transport::SshTarget machine{.destination = "box", .binary = "dasko", .session = {}};

  auto local = show_commit(nullptr, repo_.string(), hash);
  // Asks with eight digits; the records still match because the hash comes from git's "%H", which
  // prints it in full.
  auto remote = show_commit(&machine, repo_.string(), hash.substr(0, 8));
  ASSERT_TRUE(local) << local.error();
  ASSERT_TRUE(remote) << remote.error();
  EXPECT_EQ(*remote, *local);
}

TEST_F(CommitRepo, GitsOwnErrorsAreReported) {
  auto missing_folder = show_commit(nullptr, (dir_.path() / "nowhere").string(), first_);
  ASSERT_FALSE(missing_folder);
  EXPECT_NE(missing_folder.error().find("cannot change to"), std::string::npos)
      << missing_folder.error();

  // Well-formed, so it passes is_commit_hash and the refusal comes from git itself.
  auto unknown = show_commit(nullptr, repo_.string(), "deadbeef");
  ASSERT_FALSE(unknown);
  EXPECT_NE(unknown.error().find("deadbeef"), std::string::npos) << unknown.error();
}

// Lengths 3 and 65 sit just outside the range, 4 and 64 on its edges. "--help" is long enough and
// fails on its characters.
TEST(CommitHash, OnlyFourToSixtyFourHexDigitsAreAsked) {
  const struct {
    std::string hash;
    bool ok;
  } kCases[] = {{"abc", false},
                {"abcd", true},
                {"ABCDEF12", true},
                {"abcg1234", false},
                {"", false},
                {"--help", false},
                {"12345678 x", false},
                {std::string(64, 'f'), true},
                {std::string(65, 'f'), false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.hash);
    EXPECT_EQ(is_commit_hash(c.hash), c.ok);
  }
  // The folder doesn't exist, so getting the hash text rather than a git error shows that the
  // check comes first.
  auto refused = show_commit(nullptr, "/nonexistent", "abcg");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "`abcg` is not a commit hash");
}

TEST(CommitParse, HeaderFieldsAndHunkRules) {
  // The literals break after "\x1f" where a hex digit follows, since a hex escape swallows all the
  // hex digits behind it: "\x1fAda" would be read as one single escape.
  const std::string output =
      " 0123abcd \x1f"
      "Ada\x1f"
      "2026-01-02 03:04\x1f"
      "Subject\x1f with separator\n\n  \x1e\n"
      "diff --git a/n.txt b/n.txt\n"
      "new file mode 100644\n"
      "--- /dev/null\n"
      "+++ b/n.txt\n"
      "@@ -0,0 +1 @@\n"
      "+only\n"
      "\\ No newline at end of file\n"
      "diff --git a/w.txt b/w.txt\n"
      "@@ -3,2 +3,2 @@ fn section()\r\n"
      " keep\r\n"
      "\n"
      "-gone\n"
      "+" +
      std::string(2500, 'y') +
      "\n"
      "@@ -x +1 @@\n"
      "+dropped: the header had no old start\n"
      "diff --git a/del.txt b/del.txt\n"
      "deleted file mode 100644\n";
  const CommitView view = parse_show_output(output, false);
  EXPECT_EQ(view.hash, "0123abcd");
  EXPECT_EQ(view.author, "Ada");
  EXPECT_EQ(view.date, "2026-01-02 03:04");
  EXPECT_EQ(view.message, "Subject\x1f with separator");
  ASSERT_EQ(view.files.size(), 3u);

  const CommitFile& added = view.files[0];
  EXPECT_EQ(added.status, "A");
  ASSERT_EQ(added.hunks.size(), 1u);
  EXPECT_EQ(added.hunks[0].lines,
            (std::vector<CommitLine>{{"only", std::nullopt, 1, LineKind::Added}}));

  const CommitFile& edited = view.files[1];
  ASSERT_EQ(edited.hunks.size(), 2u);
  EXPECT_EQ(edited.hunks[0].header, "@@ -3,2 +3,2 @@ fn section()");
  // Traced from "@@ -3,2 +3,2 @@": the empty line counts as context 4/4, then the removal takes
  // old 5 and the addition new 5. The added line has 2,500 characters and is kept to 2,000 plus
  // the ellipsis.
  const std::vector<CommitLine> expected = {
      {"keep", 3, 3, LineKind::Context},
      {"", 4, 4, LineKind::Context},
      {"gone", 5, std::nullopt, LineKind::Removed},
      {std::string(2000, 'y') + "\u2026", std::nullopt, 5, LineKind::Added},
  };
  EXPECT_EQ(edited.hunks[0].lines, expected);
  // "-x" is no number, so the header is kept without lines, and the dropped "+" line doesn't raise
  // the additions below.
  EXPECT_TRUE(edited.hunks[1].lines.empty());
  EXPECT_EQ(edited.additions, 1u);
  EXPECT_EQ(edited.deletions, 1u);

  EXPECT_EQ(view.files[2].status, "D");
  EXPECT_EQ(view.files[2].path, "del.txt");
  EXPECT_FALSE(view.truncated);
}

TEST(CommitParse, DiffLinePaths) {
  const struct {
    std::string_view rest;
    std::string_view path;
  } kCases[] = {
      {"a/x.txt b/x.txt", "x.txt"}, {"a/dir b/y b/dir b/y", "dir b/y"},
      {"a/old b/new", "new"},       {"a/x.txt b/x.txt \t", "x.txt"},
      {"weird", "weird"},
      // Git quotes a side whose path holds a control character, a quote or a backslash.
      {R"("a/new\nline" "b/new\nline")", "new\nline"},
      {R"("a/say \"hi\"" "b/say \"hi\"")", "say \"hi\""},
      {R"(a/plain "b/tab\there")", "tab\there"},
      {R"("a/bad\377" "b/bad\377")", "bad\uFFFD"},  // read as the rest of the output
      {R"("a/unended "b/x")", "\"a/unended \"b/x\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.rest);
    // Wraps the row in the least output that has a patch: a one-letter hash, the record separator
    // and a diff line. Nothing follows that line, so the file is stored by the closing
    // finish_file.
    const CommitView view = parse_show_output("h\x1e\ndiff --git " + std::string(c.rest), false);
    ASSERT_EQ(view.files.size(), 1u);
    EXPECT_EQ(view.files[0].path, c.path);
  }
}

// With no record separator all the text is header. It ends after the second field, so the date
// stays empty, and the truncated flag passed in is kept.
TEST(CommitParse, OutputWithoutHeaderEndHasNoFiles) {
  const CommitView view = parse_show_output(
      "abcd\x1f"
      "me",
      true);
  EXPECT_EQ(view.hash, "abcd");
  EXPECT_EQ(view.author, "me");
  EXPECT_EQ(view.date, "");
  EXPECT_TRUE(view.files.empty());
  EXPECT_TRUE(view.truncated);
}

}  // namespace
}  // namespace korvo_client::commit
