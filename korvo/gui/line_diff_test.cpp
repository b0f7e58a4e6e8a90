#include "korvo/gui/line_diff.h"

#include <stdio.h>
#include <sys/wait.h>

#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo_client/diffs.h"
#include "testing/temp_dir.h"

namespace korvo::gui::line_diff {

// Readable failures: "changed [1, 2) deleted_at [0] added 1 removed 1".
void PrintTo(const LineChanges& changes, std::ostream* out) {
  *out << "changed";
  for (auto [start, end] : changes.changed) *out << " [" << start << ", " << end << ")";
  *out << " deleted_at [";
  for (std::size_t i = 0; i < changes.deleted_at.size(); ++i) {
    *out << (i > 0 ? ", " : "") << changes.deleted_at[i];
  }
  *out << "] added " << changes.added << " removed " << changes.removed;
}

namespace {

// Lines joined by line feeds, with none after the last: {"a", "b"} is "a\nb".
std::string text_of(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

TEST(LineDiffTest, Cases) {
  const struct {
    const char* name;
    std::string old_text;
    std::string new_text;
    LineChanges want;
  } kCases[] = {
      {"equal texts", "a\nb\nc", "a\nb\nc", {}},
      {"two empty texts", "", "", {}},
      {"one line replaced", "a\nb\nc", "a\nB\nc", {{{1, 2}}, {}, 1, 1}},
      {"one line removed", "a\nb\nc", "a\nc", {{}, {1}, 0, 1}},
      {"one line added", "a\nc", "a\nb\nc", {{{1, 2}}, {}, 1, 0}},
      {"trailing line feed adds an empty line", "a", "a\n", {{{1, 2}}, {}, 1, 0}},
      {"trailing line feed removed", "a\n", "a", {{}, {1}, 0, 1}},
      {"carriage return is part of the line", "x\r\ny", "x\ny", {{{0, 1}}, {}, 1, 1}},
      {"lone carriage return is no line break", "a\rb", "a\nb", {{{0, 2}}, {}, 2, 1}},
      {"tie removes first", "a\nb", "b\na", {{{1, 2}}, {0}, 1, 1}},
      {"three lines by one", "a\nb\nc", "x", {{{0, 1}}, {1}, 1, 3}},
      {"two by two is one range", "p\na\nb\nq", "p\nA\nB\nq", {{{1, 3}}, {}, 2, 2}},
      {"everything removed", "a\nb", "", {{{0, 1}}, {1}, 1, 2}},
      {"from empty", "", "a\nb", {{{0, 2}}, {}, 2, 1}},
      {"removal at the end", "a\nb\nc", "a", {{}, {1}, 0, 2}},
      {"removal at the start", "a\nb\nc", "c", {{}, {0}, 0, 2}},
      {"blocks in order", "a\nb\nc\nd\ne", "a\nB\nc\ne\nf", {{{1, 2}, {4, 5}}, {3}, 2, 2}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(diff_lines(c.old_text, c.new_text), c.want);
  }
}

// Lines L0..L(count - 1).
std::vector<std::string> numbered(std::size_t count) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i) lines.push_back(fmt::format("L{}", i));
  return lines;
}

// The lines of `lines` at even positions.
std::vector<std::string> evens(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines.size(); i += 2) out.push_back(lines[i]);
  return out;
}

TEST(LineDiffTest, ExactlyTheDistanceCapStillDiffsFinely) {
  // L0..L2000 against its even lines: 1000 single-line removals between shared lines.
  auto old_lines = numbered(2001);
  auto changes = diff_lines(text_of(old_lines), text_of(evens(old_lines)));
  EXPECT_TRUE(changes.changed.empty());
  ASSERT_EQ(changes.deleted_at.size(), kMaxEditDistance);
  EXPECT_EQ(changes.deleted_at.front(), 1u);
  EXPECT_EQ(changes.deleted_at.back(), 1000u);
  EXPECT_EQ(changes.added, 0u);
  EXPECT_EQ(changes.removed, 1000u);
}

TEST(LineDiffTest, PastTheDistanceCapTheMiddlesAreOneBlock) {
  // L0..L2001 against its even lines: the shared L0 is trimmed, then 1001 removals are needed.
  auto old_lines = numbered(2002);
  auto changes = diff_lines(text_of(old_lines), text_of(evens(old_lines)));
  EXPECT_EQ(changes, (LineChanges{{{1, 1001}}, {1001}, 1000, 2001}));
}

// One git process compares every pair: `a/NNNN` against `b/NNNN` under `dir`. Returns the
// (added, removed) counts by file name; identical files are not listed.
std::map<std::string, std::pair<std::size_t, std::size_t>> git_numstat(
    const std::filesystem::path& dir) {
  std::string command = fmt::format(
      "cd '{}' && git -c diff.algorithm=minimal diff --no-index --no-renames --minimal "
      "--numstat a b 2>&1",
      dir.string());
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "could not start git";
    return {};
  }
  std::string output;
  char buffer[4096];
  for (std::size_t got; (got = ::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.append(buffer, got);
  }
  int status = ::pclose(pipe);
  // git diff exits 1 when the trees differ, 0 when they do not; anything else (127: no git on
  // this machine) means the comparison did not run.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1)
      << "git diff --no-index failed (is git installed?): " << output;

  std::map<std::string, std::pair<std::size_t, std::size_t>> counts;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    start = end + 1;
    std::size_t added = 0;
    std::size_t removed = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "%zu\t%zu\t%n", &added, &removed, &used) != 2 || used == 0) {
      ADD_FAILURE() << "unexpected git output line: " << line;
      continue;
    }
    counts[line.substr(line.rfind('/') + 1)] = {added, removed};
  }
  return counts;
}

TEST(LineDiffTest, CountsMatchGitOnRandomPairs) {
  constexpr int kPairs = 1000;
  std::mt19937 rng(20261215);
  auto uniform = [&rng](std::size_t lo, std::size_t hi) {
    return std::uniform_int_distribution<std::size_t>(lo, hi)(rng);
  };
  korvo_testing::TempDir dir;
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int p = 0; p < kPairs; ++p) {
    // Small vocabularies repeat lines, so that many shortest scripts tie.
    const std::size_t vocabulary = std::array<std::size_t, 3>{3, 12, 100000}[uniform(0, 2)];
    auto word = [&] { return fmt::format("w{}", uniform(0, vocabulary - 1)); };
    std::vector<std::string> old_lines(uniform(0, 120));
    for (auto& line : old_lines) line = word();
    std::vector<std::string> new_lines = old_lines;
    if (p % 100 == 99) {
      // At the cap: 500 lines against 500 others, 1000 edits in all.
      old_lines.assign(500, "");
      new_lines.assign(500, "");
      for (std::size_t i = 0; i < 500; ++i) {
        old_lines[i] = fmt::format("old {}", i);
        new_lines[i] = fmt::format("new {}", i);
      }
    } else {
      // Each edit costs at most 2, so the distance stays far below the cap.
      for (std::size_t e = uniform(0, 40); e > 0; --e) {
        switch (uniform(0, 2)) {
          case 0:
            if (!new_lines.empty())
              new_lines.erase(new_lines.begin() + uniform(0, new_lines.size() - 1));
            break;
          case 1:
            new_lines.insert(new_lines.begin() + uniform(0, new_lines.size()), word());
            break;
          default:
            if (!new_lines.empty()) new_lines[uniform(0, new_lines.size() - 1)] = word();
            break;
        }
      }
    }
    // Every line ends in a line feed, as git counts a last line without one as changed.
    std::string old_text;
    for (const auto& line : old_lines) old_text += line + '\n';
    std::string new_text;
    for (const auto& line : new_lines) new_text += line + '\n';
    std::string name = fmt::format("{:04}", p);
    korvo_testing::write_file(dir.path() / "a" / name, old_text);
    korvo_testing::write_file(dir.path() / "b" / name, new_text);
    pairs.emplace_back(std::move(old_text), std::move(new_text));
  }

  auto git = git_numstat(dir.path());
  for (int p = 0; p < kPairs; ++p) {
    std::string name = fmt::format("{:04}", p);
    auto it = git.find(name);
    auto want = it == git.end() ? std::pair<std::size_t, std::size_t>{0, 0} : it->second;
    auto changes = diff_lines(pairs[p].first, pairs[p].second);
    EXPECT_EQ(std::pair(changes.added, changes.removed), want) << "pair " << name;
  }
}

}  // namespace
}  // namespace korvo::gui::line_diff

namespace korvo::gui::line_diff {
namespace {

korvo_client::diff::DiffLine hunk_line(korvo_client::diff::LineKind kind,
                                       std::optional<std::uint32_t> old_line,
                                       std::optional<std::uint32_t> new_line) {
  return {kind, old_line, new_line, "x"};
}

TEST(ChangesFromHunks, RunsBetweenContextLinesAreBlocksByNewNumbers) {
  using korvo_client::diff::LineKind;
  constexpr auto ctx = LineKind::Context;
  constexpr auto add = LineKind::Addition;
  constexpr auto del = LineKind::Deletion;
  // Hunk 1: a pure removal after new line 1, then 2 lines replaced by 1 at new line 3.
  // Hunk 2: a removal at its very start, before new line 20; an addition at its end.
  const std::vector<korvo_client::diff::DiffHunk> hunks{
      {"@@ -1 +1 @@",
       {hunk_line(ctx, 1, 1), hunk_line(del, 2, {}), hunk_line(ctx, 3, 2), hunk_line(del, 4, {}),
        hunk_line(del, 5, {}), hunk_line(add, {}, 3), hunk_line(ctx, 6, 4)}},
      {"@@ -30 +20 @@", {hunk_line(del, 30, {}), hunk_line(ctx, 31, 20), hunk_line(add, {}, 21)}},
  };
  const LineChanges changes = changes_from_hunks(hunks);
  EXPECT_EQ(changes.changed, (std::vector<LineRange>{{2, 3}, {20, 21}}));
  EXPECT_EQ(changes.deleted_at, (std::vector<std::size_t>{1, 3, 19}));
  EXPECT_EQ(changes.added, 2u);
  EXPECT_EQ(changes.removed, 4u);
}

TEST(ChangesFromHunks, AZeroContextRemovalIsPlacedByItsHeader) {
  using korvo_client::diff::LineKind;
  constexpr auto del = LineKind::Deletion;
  // As `git diff -U0` sends them: no line of the hunk carries a new number.
  const struct {
    const char* header;
    std::size_t at;
  } kCases[] = {{"@@ -13,2 +12,0 @@", 12}, {"@@ -1 +0,0 @@", 0}, {"@@ -5 +4 @@", 3},
                {"@@ malformed @@", 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.header);
    const std::vector<korvo_client::diff::DiffHunk> hunks{
        {c.header, {hunk_line(del, 13, {}), hunk_line(del, 14, {})}}};
    EXPECT_EQ(changes_from_hunks(hunks).deleted_at, (std::vector<std::size_t>{c.at}));
  }
}

}  // namespace
}  // namespace korvo::gui::line_diff
