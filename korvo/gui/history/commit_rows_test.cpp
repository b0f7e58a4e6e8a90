// The commit view's rows: built from real commits of a fixture repository (a rename with edits,
// a binary file, an addition and a deletion, tabs, a mode change, a commit past the reader's
// budget), and coloured once per file by a highlighter that counts its questions.
#include "korvo/gui/history/commit_rows.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "korvo/gui/history/history_state.h"
#include "korvo_client/commit_test_support.h"
#include "testing/temp_dir.h"

namespace korvo::gui::history {
namespace {

using korvo_client::commit::CommitFile;
using korvo_client::commit::CommitHunk;
using korvo_client::commit::CommitLine;
using korvo_client::commit::CommitView;
using korvo_client::commit_fixture::commit_all;
using korvo_client::commit_fixture::git;
using korvo_client::commit_fixture::git_says;

// Knows every path; colours each line's first byte and counts the files it was asked about.
class CountingHighlighter final : public text_input::LineHighlighter {
 public:
  // With every path known, the number of lines is the only thing that can keep the test's files
  // from being asked about.
  bool knows(std::string_view) const override { return true; }
  std::vector<std::vector<text_input::LineSpans>> highlight(
      std::string_view, std::span<const korvo_client::diff::DiffHunk> hunks) const override {
    ++asked;
    std::vector<std::vector<text_input::LineSpans>> out;
    for (const auto& hunk : hunks) {
      auto& lines = out.emplace_back();
      // One span per line, from byte 0 up to byte 1, in the same hunk and line layout as the
      // input.
      for (std::size_t i = 0; i < hunk.lines.size(); ++i) lines.push_back({{0, 1, 4}});
    }
    return out;
  }
  // Mutable because highlight() is const in the interface and still has to count.
  mutable int asked = 0;
};

// An added file with a single hunk: its lines have no old number and are numbered from 1 on the
// new side.
CommitFile file_of_lines(std::string path, std::size_t lines) {
  CommitFile file;
  // Runs from right to left: old_path takes the moved string, then path copies it. Equal paths
  // mean no rename.
  file.path = file.old_path = std::move(path);
  file.status = "A";
  CommitHunk hunk{"@@ -0,0 +1 @@", {}};
  for (std::size_t i = 0; i < lines; ++i) {
    hunk.lines.push_back(CommitLine{fmt::format("line {}", i), std::nullopt,
                                    static_cast<std::uint32_t>(i + 1),
                                    korvo_client::commit::LineKind::Added});
  }
  file.hunks = {hunk};
  file.additions = static_cast<std::uint32_t>(lines);
  return file;
}

// The pointers lead into `rows`, so they hold only while that vector lives and is not rebuilt.
std::vector<const commit_row::Line*> lines_of(const std::vector<CommitRow>& rows) {
  std::vector<const commit_row::Line*> out;
  for (const auto& row : rows) {
    if (const auto* line = std::get_if<commit_row::Line>(&row)) out.push_back(line);
  }
  return out;
}

TEST(CommitColours, OnceAFileAndNeverOnAFoldOrPastFourThousandLines) {
  CommitView view;
  view.hash = "abcd";
  // The limit itself, one line past it, and a short file after the long one to show that a skipped
  // file does not shift the colours of the next.
  view.files = {file_of_lines("a.rs", 4000), file_of_lines("b.rs", 4001),
                file_of_lines("c.rs", 3)};
  CountingHighlighter highlighter;
  HistoryState state;
  state.selected = "abcd";
  ASSERT_TRUE(apply_commit_detail(state, "abcd", view, commit_colours(view, highlighter)));
  EXPECT_EQ(highlighter.asked, 2) << "a.rs and c.rs; b.rs is too long to colour";

  const auto& loaded = std::get<LoadedCommit>(state.detail);
  // The lines of all files in one list: a.rs has 0 to 3999, b.rs 4000 to 8000 and c.rs 8001 to
  // 8003, which is where the indices below come from.
  const auto lines = lines_of(loaded.rows);
  ASSERT_EQ(lines.size(), 4000u + 4001u + 3u);
  EXPECT_FALSE(lines[0]->spans.empty()) << "4,000 lines are coloured";
  EXPECT_FALSE(lines[3999]->spans.empty());
  EXPECT_TRUE(lines[4000]->spans.empty()) << "4,001 are not";
  EXPECT_TRUE(lines[8000]->spans.empty());
  EXPECT_FALSE(lines[8001]->spans.empty());
  const auto first_spans = lines[0]->spans;  // the rows go with the fold

  toggle_file(state, 0);
  EXPECT_EQ(lines_of(std::get<LoadedCommit>(state.detail).rows).size(), 4001u + 3u);
  toggle_file(state, 0);
  // Collected afresh, since the pointers in `lines` belong to rows that the folds have replaced.
  const auto again = lines_of(std::get<LoadedCommit>(state.detail).rows);
  ASSERT_EQ(again.size(), 8004u);
  EXPECT_EQ(again[0]->spans, first_spans) << "unfolded with the same colours";
  EXPECT_EQ(highlighter.asked, 2) << "folds ask nothing";
}

TEST(CommitColours, ColoursThatDoNotMatchTheRecordAreLeftOut) {
  CommitView view;
  view.files = {file_of_lines("a.rs", 2)};
  // The braces nest as files, hunks, lines, spans: one file with one hunk, whose single coloured
  // line has one span.
  CommitColours short_colours{{{{{0, 1, 4}}}}};  // one line of the two
  const auto rows = commit_rows(view, {}, short_colours);
  const auto lines = lines_of(rows);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->spans.size(), 1u);
  EXPECT_TRUE(lines[1]->spans.empty());
  // Five empty entries for a record of one file: the surplus is ignored and the first leaves its
  // file plain. The rows are the commit's header, the file's header, the hunk header and two
  // lines.
  EXPECT_EQ(commit_rows(view, {}, CommitColours(5)).size(), 1u + 1u + 1u + 2u);
}

TEST(ToggleFile, FoldsAndUnfoldsOneFileAndFocusesIt) {
  CommitView view;
  view.hash = "abcd";
  view.files = {file_of_lines("a.txt", 2), file_of_lines("b.txt", 1)};
  HistoryState state;
  state.selected = "abcd";
  apply_commit_detail(state, "abcd", view);
  const auto revision = state.detail_revision;
  toggle_file(state, 0);
  EXPECT_EQ(state.folded, (std::set<std::size_t>{0}));
  EXPECT_EQ(state.focused_file, 0u);
  const auto& rows = std::get<LoadedCommit>(state.detail).rows;
  ASSERT_EQ(rows.size(), 1u + 1u + 3u) << "the header, a.txt's header, b.txt's three rows";
  // The row carries the file's index in the record, not its place in the list, so b.txt stays 1
  // although a.txt's lines are gone.
  EXPECT_EQ(std::get<commit_row::FileHeader>(rows[1]).index, 0u);
  EXPECT_EQ(std::get<commit_row::FileHeader>(rows[2]).index, 1u);
  EXPECT_EQ(state.detail_revision, revision) << "a fold keeps the list's place";
  toggle_file(state, 0);
  EXPECT_TRUE(state.folded.empty());
  // Unfolded, a.txt has four rows again: its header, the hunk header and two lines.
  EXPECT_EQ(std::get<LoadedCommit>(state.detail).rows.size(), 1u + 4u + 3u);
}

class CommitRowsRepo : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(repo_);
    git(repo_, {"init", "-q", "-b", "main"});
    std::string lines;
    for (int i = 1; i <= 30; ++i) lines += fmt::format("line {}\n", i);
    korvo_testing::write_file(repo_ / "old.txt", lines);
    korvo_testing::write_file(repo_ / "gone.txt", "bye\n");
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end and leave the file empty. Such a byte is also what makes git treat the content as
    // binary.
    korvo_testing::write_file(repo_ / "bin.dat", std::string("\0\1\2binary", 9));
    korvo_testing::write_file(repo_ / "run.sh", "echo hi\n");
    commit_all(repo_, "first");
  }

  // Hands the record back through `view` as well, since file header rows hold only an index into
  // it.
  std::vector<CommitRow> rows_of(const std::string& hash, CommitView& view) {
    auto shown = korvo_client::commit::show_commit(nullptr, repo_.string(), hash);
    // EXPECT and an early return, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(shown) << (shown ? "" : shown.error());
    if (!shown) return {};
    view = *shown;
    return commit_rows(view, {}, {});
  }

  korvo_client::commit_fixture::IsolatedGit env_;
  korvo_testing::TempDir dir_;
  // Built from dir_, so it must be declared after it; members are initialised in order of
  // declaration.
  std::filesystem::path repo_ = dir_.path() / "repo";
};

TEST_F(CommitRowsRepo, FilesCountsAndNoticesAgreeWithGit) {
  std::string lines;
  for (int i = 1; i <= 30; ++i) lines += fmt::format("{} {}\n", i == 15 ? "changed" : "line", i);
  std::filesystem::remove(repo_ / "old.txt");
  korvo_testing::write_file(repo_ / "new.txt", lines);
  std::filesystem::remove(repo_ / "gone.txt");
  korvo_testing::write_file(repo_ / "added.txt", "\tindented\n");
  korvo_testing::write_file(repo_ / "bin.dat", std::string("\0\3\4binary!", 10));
  // Changes the mode and not the content, which gives a changed file without hunks.
  std::filesystem::permissions(repo_ / "run.sh", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  const std::string hash = commit_all(repo_, "Many kinds\n\nOf change.");

  CommitView view;
  const auto rows = rows_of(hash, view);
  const auto says = git_says(repo_, hash);
  // new.txt (the rename), gone.txt, added.txt, bin.dat and run.sh.
  ASSERT_EQ(view.files.size(), 5u);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto* header = std::get_if<commit_row::FileHeader>(&rows[r]);
    if (header == nullptr) continue;
    const CommitFile& file = view.files[header->index];
    SCOPED_TRACE(file.path);
    ASSERT_TRUE(says.contains(file.path));
    const auto& git_file = says.at(file.path);
    EXPECT_EQ(file.status, git_file.status);
    EXPECT_EQ(file.old_path, git_file.old_path);
    // Null unless the row right after the file's header is a notice; the bound matters when the
    // header is the last row.
    const auto* next = r + 1 < rows.size() ? std::get_if<commit_row::Notice>(&rows[r + 1]) : nullptr;
    if (file.path == "bin.dat") {
      EXPECT_EQ(git_file.added, "-");
      ASSERT_NE(next, nullptr);
      EXPECT_EQ(next->text, kBinaryNotice);
      // Git counts no lines for a binary file, so there are no numbers to compare.
      continue;
    }
    EXPECT_EQ(std::to_string(file.additions), git_file.added);
    EXPECT_EQ(std::to_string(file.deletions), git_file.deleted);
    if (file.path == "run.sh") {
      ASSERT_NE(next, nullptr) << "a mode change";
      EXPECT_EQ(next->text, kNoTextNotice);
    } else {
      EXPECT_EQ(next, nullptr);
    }
  }
  EXPECT_EQ(says.at("new.txt").status, "R");
  bool tab_shown = false;
  for (const auto* line : lines_of(rows)) tab_shown |= line->text == "    indented";
  EXPECT_TRUE(tab_shown) << "a tab is four spaces";
  EXPECT_TRUE(std::holds_alternative<commit_row::Header>(rows.front()));
  // The last row may rightly be a notice of another kind, such as the one for run.sh, so the text
  // is compared too.
  EXPECT_FALSE(std::holds_alternative<commit_row::Notice>(rows.back()) &&
               std::get<commit_row::Notice>(rows.back()).text == kTruncatedNotice);
}

TEST_F(CommitRowsRepo, ACommitPastTheReadersBudgetEndsWithItsNotice) {
  std::string lines;
  for (int i = 0; i < 4100; ++i) lines += fmt::format("row {}\n", i);
  korvo_testing::write_file(repo_ / "big.txt", lines);
  CommitView view;
  const auto rows = rows_of(commit_all(repo_, "big"), view);
  // An ASSERT, as back() on an empty vector below would be undefined.
  ASSERT_FALSE(rows.empty());
  EXPECT_TRUE(view.truncated);
  const auto* last = std::get_if<commit_row::Notice>(&rows.back());
  ASSERT_NE(last, nullptr);
  // Spelled out instead of using kTruncatedNotice, so that a change of the wording shows up here.
  EXPECT_EQ(last->text, "This commit is larger than the tab reads; the rest is not shown");
}

}  // namespace
}  // namespace korvo::gui::history
