/*
 * Checks the caption, message and totals helpers on tables of literal inputs, with no window or
 * daemon. The cases lean on the edges: zero counts, blank bodies, short ids and multi-byte
 * characters.
 */
#include "korvo/gui/history/history_texts.h"

#include <gtest/gtest.h>

namespace korvo::gui::history {
namespace {

using korvo_client::commit::CommitFile;
using korvo_client::commit::CommitView;
using korvo_client::git_status::GitStatus;

TEST(HistoryStatusCaption, ArrowsForWhatIsAheadAndBehind) {
  const struct {
    std::uint32_t ahead, behind;
    std::string_view caption;
  } kCases[] = {{0, 0, ""}, {2, 1, "\u21912 \u21931"}, {0, 3, "\u21933"}, {4, 0, "\u21914"}};
  // The {0, 3} case shows that the separating space appears only when both arrows do.
  for (const auto& c : kCases) {
    GitStatus status;
    status.ahead = c.ahead;
    status.behind = c.behind;
    EXPECT_EQ(status_caption(status), c.caption) << c.ahead << " " << c.behind;
  }
  EXPECT_EQ(branch_name(GitStatus{}), "detached HEAD");
  EXPECT_EQ(branch_name(GitStatus{.branch = "main"}), "main");
}

TEST(CommitHeaderTexts, SubjectBodyShortShaAndTotals) {
  const struct {
    std::string_view message;
    MessageParts parts;
  } kMessages[] = {
      {"subject only", {"subject only", ""}},
      {"subject  \t\n\n  the body\nsecond line", {"subject", "the body\nsecond line"}},
      {"subject\n \n\t\n", {"subject", ""}},
      {"", {"", ""}},
  };
  for (const auto& c : kMessages) {
    // Names the message in a failure, since the compared parts alone don't tell which case broke.
    SCOPED_TRACE(c.message);
    EXPECT_EQ(split_message(c.message), c.parts);
  }

  EXPECT_EQ(short_sha("0123456789abcdef"), "0123456");
  EXPECT_EQ(short_sha("abc"), "abc");
  // Each é takes two bytes, so a cut at byte seven would split the fourth one; the expected text
  // is 14 bytes long.
  EXPECT_EQ(short_sha("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"),
            "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9")
      << "seven characters, not seven bytes";

  EXPECT_EQ(joined_caption("Ada", "2026-01-02 10:00"), "Ada \u00b7 2026-01-02 10:00");
  EXPECT_EQ(joined_caption("", "today"), "today");
  EXPECT_EQ(joined_caption("Ada", ""), "Ada");

  const struct {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> files;
    std::string_view count, added, removed;
  } kTotals[] = {
      {{{3, 1}}, "1 file", "+3", "\u22121"},
      {{}, "0 files", "+0", "\u22120"},
      {{{1, 2}, {10, 0}}, "2 files", "+11", "\u22122"},
  };
  // Each row goes through the sum and the formatting together: {1, 2} and {10, 0} must come out as
  // +11 and −2, and only a count of one takes the singular.
  for (const auto& c : kTotals) {
    CommitView view;
    for (auto [a, d] : c.files) {
      CommitFile& file = view.files.emplace_back();
      file.additions = a;
      file.deletions = d;
    }
    const CommitTotals totals = commit_totals(view);
    EXPECT_EQ(file_count_text(totals.files), c.count);
    EXPECT_EQ(additions_text(totals.additions), c.added);
    EXPECT_EQ(deletions_text(totals.deletions), c.removed);
  }
}

}  // namespace
}  // namespace korvo::gui::history
