// The GitHub page's words: run classes and their icons, the rows' captions, the state, review and
// merge badges, the checks summary and the lines under a detail's title.
#include "korvo/gui/github/github_texts.h"

#include <gtest/gtest.h>

namespace korvo::gui::github {
namespace {

// Fills in just the two fields that run_status_rank reads.
RunSummary run(std::string status, std::string conclusion) {
  RunSummary out;
  out.status = std::move(status);
  out.conclusion = std::move(conclusion);
  return out;
}

TEST(GithubTexts, RunsAreClassedByStatusFirstThenConclusion) {
  // The rows settle three questions. Status outranks conclusion, as "waiting" with "success" is
  // Queued. Matching is case-sensitive, so "Success" and "IN_PROGRESS" end in Other. A conclusion
  // that is not listed, such as "cancelled", is Other and not Failure.
  const struct {
    const char* status;
    const char* conclusion;
    RunStatusClass rank;
    std::string_view icon;
    Tint tint;
  } kCases[] = {
      {"completed", "success", RunStatusClass::Success, "circle-check", Tint::Ok},
      {"completed", "failure", RunStatusClass::Failure, "circle-alert", Tint::Alert},
      {"completed", "timed_out", RunStatusClass::Failure, "circle-alert", Tint::Alert},
      {"completed", "startup_failure", RunStatusClass::Failure, "circle-alert", Tint::Alert},
      {"completed", "action_required", RunStatusClass::Failure, "circle-alert", Tint::Alert},
      {"in_progress", "failure", RunStatusClass::InProgress, "", Tint::Muted},
      {"waiting", "success", RunStatusClass::Queued, "clock", Tint::Muted},
      {"queued", "", RunStatusClass::Queued, "clock", Tint::Muted},
      {"pending", "", RunStatusClass::Queued, "clock", Tint::Muted},
      {"requested", "", RunStatusClass::Queued, "clock", Tint::Muted},
      {"completed", "cancelled", RunStatusClass::Other, "circle", Tint::Muted},
      {"completed", "", RunStatusClass::Other, "circle", Tint::Muted},
      {"completed", "Success", RunStatusClass::Other, "circle", Tint::Muted},
      {"IN_PROGRESS", "", RunStatusClass::Other, "circle", Tint::Muted},
  };
  for (const auto& c : kCases) {
    // The rows share the same assertion lines, so the trace is what names the row that failed.
    SCOPED_TRACE(std::string(c.status) + "/" + c.conclusion);
    const RunStatusClass rank = run_status_rank(run(c.status, c.conclusion));
    EXPECT_EQ(rank, c.rank);
    // The icon is looked up from the computed class, which checks both steps together. The extra
    // parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(run_icon(rank), (RowIcon{c.icon, c.tint}));
  }
  EXPECT_EQ(item_icon(false, false), (RowIcon{"circle-dot", Tint::Ok}));
  EXPECT_EQ(item_icon(true, false), (RowIcon{"git-pull-request", Tint::Ok}));
  EXPECT_EQ(item_icon(true, true), (RowIcon{"git-pull-request-draft", Tint::Muted}));
}

TEST(GithubTexts, APullRequestsCaptionLeavesOutWhatItLacks) {
  // A default item has no comments and no branch, so the first captions show neither; the fields
  // are then filled in step by step.
  ItemSummary item;
  item.number = 7;
  item.author = "ann";
  EXPECT_EQ(github_pull_meta(item, "5m ago"), "#7 · by ann · updated 5m ago");
  EXPECT_EQ(github_pull_meta(item, std::nullopt), "#7 · by ann") << "a time that did not parse";
  // 1 and then 2 cover both sides of the plural.
  item.comments = 1;
  EXPECT_EQ(github_pull_meta(item, std::nullopt), "#7 · by ann · 1 comment");
  item.comments = 2;
  item.branch = "feat";
  EXPECT_EQ(github_pull_meta(item, "just now"),
            "#7 · by ann · updated just now · 2 comments · feat");
}

TEST(GithubTexts, BadgesOfStateReviewAndMerge) {
  // Besides the plain states, the rows check that "MERGEABLE", an unknown review decision and a
  // lower-case "approved" add no badge. The last row fixes the order of state, review and
  // conflicts, and shows that a draft keeps the other two badges.
  const struct {
    const char* name;
    bool draft;
    const char* state;
    const char* review;
    const char* mergeable;
    std::vector<Badge> badges;
  } kCases[] = {
      {"a draft shows no state", true, "OPEN", "", "", {{"Draft", Tint::None}}},
      {"open", false, "OPEN", "", "MERGEABLE", {{"Open", Tint::Ok}}},
      {"closed", false, "CLOSED", "", "", {{"Closed", Tint::Alert}}},
      {"merged", false, "MERGED", "", "", {{"Merged", Tint::None}}},
      {"review required",
       false,
       "OPEN",
       "REVIEW_REQUIRED",
       "",
       {{"Open", Tint::Ok}, {"Review required", Tint::None}}},
      {"changes requested",
       false,
       "OPEN",
       "CHANGES_REQUESTED",
       "",
       {{"Open", Tint::Ok}, {"Changes requested", Tint::Alert}}},
      {"approved", false, "OPEN", "APPROVED", "", {{"Open", Tint::Ok}, {"Approved", Tint::Ok}}},
      {"another decision", false, "OPEN", "DISMISSED", "", {{"Open", Tint::Ok}}},
      {"approved in other capitals", false, "OPEN", "approved", "", {{"Open", Tint::Ok}}},
      {"conflicts",
       true,
       "OPEN",
       "APPROVED",
       "CONFLICTING",
       {{"Draft", Tint::None}, {"Approved", Tint::Ok}, {"Merge conflicts", Tint::Alert}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new detail for each row keeps one row's values from leaking into the next.
    GhPullDetail detail;
    detail.pull.draft = c.draft;
    detail.pull.state = c.state;
    detail.pull.review = c.review;
    detail.mergeable = c.mergeable;
    EXPECT_EQ(pull_badges(detail), c.badges);
  }
  // The empty word has no first character to raise and must come back unchanged.
  EXPECT_EQ(title_case_state(""), "");
  EXPECT_EQ(title_case_state("LOCKED"), "Locked");
  // The second value of each label is its colour, which must not reach the badge: both come out as
  // Tint::None.
  EXPECT_EQ(label_badges({{"bug", "d73a4a"}, {"help wanted", ""}}),
            (std::vector<Badge>{{"bug", Tint::None}, {"help wanted", Tint::None}}));
}

TEST(GithubTexts, TheChecksSummaryListsFailingPendingPassing) {
  // The designated initialisers have to follow the order in which the fields are declared, passed
  // before failed before pending. The summary puts failing first, so the two orders differ on
  // purpose in the last row.
  const struct {
    GhChecks checks;
    const char* summary;
  } kCases[] = {
      {{0, 0, 0}, "no checks"},
      {{.passed = 5, .failed = 2}, "2 failing, 5 passing"},
      {{.pending = 1}, "1 pending"},
      {{.passed = 1, .failed = 1, .pending = 1}, "1 failing, 1 pending, 1 passing"},
  };
  for (const auto& c : kCases) EXPECT_EQ(github_checks_summary(c.checks), c.summary);
}

TEST(GithubTexts, TheLinesUnderAPullRequestsTitle) {
  GhPullDetail detail;
  detail.pull.author = "ann";
  detail.pull.head = "feat";
  detail.pull.base = "main";
  detail.changed_files = 1;
  // Additions and deletions are still at their defaults here and are printed as zeros, while zero
  // checks turn into words. One changed file takes the singular.
  EXPECT_EQ(pull_change_line(detail), "+0 \u22120 across 1 file · no checks");
  EXPECT_EQ(pull_merge_line(detail.pull, "3h ago"),
            "ann wants to merge feat into main · updated 3h ago");
  // Without a time the separator goes as well, so the line ends at the base branch.
  EXPECT_EQ(pull_merge_line(detail.pull, std::nullopt), "ann wants to merge feat into main");
  detail.additions = 12;
  detail.deletions = 3;
  detail.changed_files = 2;
  // Pending is not set and stays 0, so the summary passes from failing straight to passing.
  detail.checks = {.passed = 5, .failed = 2};
  EXPECT_EQ(pull_change_line(detail), "+12 −3 across 2 files · 2 failing, 5 passing");
}

TEST(GithubTexts, TheLinesUnderAnIssuesTitle) {
  GhIssueDetail detail;
  detail.issue.author = "bob";
  EXPECT_EQ(issue_opened_line(detail, "2d ago"), "bob opened this 2d ago · 0 comments");
  // Without a time the separator follows "this" directly, and the zero count is still shown.
  EXPECT_EQ(issue_opened_line(detail, std::nullopt), "bob opened this · 0 comments");
  // Only the number of comments matters to the line, so one default-made entry is enough.
  detail.comments.resize(1);
  EXPECT_EQ(issue_opened_line(detail, std::nullopt), "bob opened this · 1 comment");
  // The braces make an empty list, which must give no value rather than "Assigned to " with
  // nothing after it.
  EXPECT_EQ(assigned_line({}), std::nullopt);
  // An optional equals a plain string only when it holds a value, so this checks presence and
  // wording at once.
  EXPECT_EQ(assigned_line({"x", "y"}), "Assigned to x, y");
}

TEST(GithubTexts, OnlyHttpsLinksAreWebLinks) {
  EXPECT_TRUE(is_web_link("https://github.com/alice/tool/actions/runs/1"));
  EXPECT_FALSE(is_web_link("http://x"));
  EXPECT_FALSE(is_web_link("mailto:a@b"));
  // A url shorter than the prefix simply does not match, so no separate test for emptiness is
  // needed.
  EXPECT_FALSE(is_web_link(""));
}

}  // namespace
}  // namespace korvo::gui::github
