// korvo/gui/overview/overview_github_test.cpp — the overview's GitHub column: the notice each
// section shows for gh's state and what its lists hold, the rows' icons, meta lines and ages, the
// column beside the left one (and gone when gh is missing), and what a row's click hands to the
// GitHub page.
#include "korvo/gui/overview/overview_github.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/github_repos.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_openers.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui {
namespace {

using korvo_client::github::ItemSummary;
using overview::ItemKind;
using overview::Notice;
using overview::OverviewPage;
using testing::RootWindow;
using testing::ShellFixture;

// Author and update time are fixed, so the expected meta lines and ages can be written out as
// constants. Draft and comments keep their defaults, and tests that depend on them set them
// afterwards.
ItemSummary github_item(std::string repo, std::uint64_t number, std::string title = "Fix it") {
  ItemSummary out;
  out.repo = std::move(repo);
  out.number = number;
  out.title = std::move(title);
  out.author = "ana";
  out.updated_at = "2024-01-15T10:30:00Z";
  return out;
}

// Leaves gh_missing at its default; the test for an absent command line tool sets it by hand.
GithubState gh_in(GithubAccountStatus status, std::string advice = {}) {
  GithubState state;
  state.status = status;
  state.advice = std::move(advice);
  return state;
}

// Checks the order of precedence as well as the wording. Several cases pair a state with a page
// that would give another answer if the tests in pulls_notice were reordered.
TEST(OverviewGithub, EachSectionShowsTheNoticeOfGhsStateAndItsLists) {
  OverviewPage unread;
  OverviewPage empty;
  empty.lists_read = true;
  // Copies the page already marked as read, then adds a held pull request and an error for each
  // list. The error must win over the row, and an unusable account must win over the error.
  OverviewPage failed = empty;
  failed.pulls = {github_item("o/a", 1)};
  failed.pulls_error = "API rate limit exceeded";
  failed.issues_error = "not signed in";
  OverviewPage rows = empty;
  rows.pulls = {github_item("o/a", 1)};
  rows.issues = {github_item("o/a", 2)};
  const GithubState ready = gh_in(GithubAccountStatus::SignedIn);
  // Points at the pages above instead of copying them, so those locals have to outlive the table.
  struct Case {
    const char* name;
    GithubState state;
    const OverviewPage* page;
    std::optional<Notice> pulls;
  };
  // The first case uses the page with rows, which proves that an unprobed account gets its notice
  // even when pull requests are held. The last uses the same page with a ready account and expects
  // no notice.
  const std::vector<Case> cases = {
      {"not probed", gh_in(GithubAccountStatus::None), &rows,
       Notice{"Checking GitHub…", "Pull requests appear once the GitHub CLI has answered."}},
      {"probing", gh_in(GithubAccountStatus::Probing), &unread,
       Notice{"Checking GitHub…", "Pull requests appear once the GitHub CLI has answered."}},
      {"unusable", gh_in(GithubAccountStatus::Advice, "Run gh auth login."), &failed,
       Notice{"GitHub isn't connected", "Run gh auth login."}},
      {"ready, not read", ready, &unread,
       Notice{"Reading pull requests…", "From the repositories in the sidebar."}},
      {"ready, a read error", ready, &failed,
       Notice{"Couldn't read pull requests", "API rate limit exceeded"}},
      {"ready, none open", ready, &empty,
       Notice{"No open pull requests", "Nothing is waiting in the repositories in the sidebar."}},
      {"ready, rows", ready, &rows, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(overview::pulls_notice(c.state, *c.page), c.pulls) << c.name;
  }
  EXPECT_EQ(overview::issues_notice(unread),
            (Notice{"Reading issues…", "From the repositories in the sidebar."}));
  EXPECT_EQ(overview::issues_notice(failed), (Notice{"Couldn't read issues", "not signed in"}));
  EXPECT_EQ(overview::issues_notice(empty),
            (Notice{"No open issues", "Nothing is open in the repositories in the sidebar."}));
  // One held issue and no error is the only kind of page here that leaves the issues section
  // without a notice.
  EXPECT_EQ(overview::issues_notice(rows), std::nullopt);
}

// Covers the wording around the comment count: one takes the singular, two the plural, and zero is
// left out.
TEST(OverviewGithub, RowsNameTheirIconMetaAndAge) {
  ItemSummary draft = github_item("o/a", 12);
  draft.draft = true;
  // Set on a pull request to show that its comments stay out of the meta line.
  draft.comments = 4;
  ItemSummary one = github_item("o/b", 3);
  one.comments = 1;
  ItemSummary many = github_item("o/b", 4);
  many.comments = 2;
  ItemSummary none = github_item("o/b", 5);
  ItemSummary unreadable = github_item("o/b", 6);
  unreadable.updated_at = "yesterday";
  struct Case {
    const ItemSummary* item;
    ItemKind kind;
    std::string_view icon;
    std::string meta;
  };
  // The item without comments appears once under each kind, so only the icon differs between those
  // two cases.
  const std::vector<Case> cases = {
      {&draft, ItemKind::Pull, "git-pull-request-draft", "o/a · #12 · ana"},
      {&none, ItemKind::Pull, "git-pull-request", "o/b · #5 · ana"},
      {&one, ItemKind::Issue, "circle-dot", "o/b · #3 · ana · 1 comment"},
      {&many, ItemKind::Issue, "circle-dot", "o/b · #4 · ana · 2 comments"},
      {&none, ItemKind::Issue, "circle-dot", "o/b · #5 · ana"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(overview::item_icon(*c.item, c.kind), c.icon) << c.meta;
    EXPECT_EQ(overview::item_meta(*c.item, c.kind), c.meta);
  }
  // 1705314600 is the fixture's update time in Unix seconds, and two days of 86400 seconds are
  // added to it. The text "yesterday" does not parse, so it yields no age at all.
  const std::int64_t two_days_later = 1705314600 + 2 * 86400;
  EXPECT_EQ(overview::item_age(none, two_days_later), "2d");
  EXPECT_EQ(overview::item_age(unreadable, two_days_later), std::nullopt);
}

// What the rows handed to the GitHub page, in order.
std::vector<github::GithubRoute>& navigated() {
  // One list for the whole process, shared by every test in it. ColumnWindow empties it on
  // construction, so a test must build its window before it counts routes.
  static std::vector<github::GithubRoute> routes;
  return routes;
}

// A window open on the overview page, with GitHub navigation replaced by a recorder. A click on a
// row thus ends in navigated() and can be compared as a route. Tests fill the page with show and
// then ask about elements by id.
struct ColumnWindow {
  ColumnWindow()
      : f({},
          [](WindowParts& parts) {
            parts.calls.github_navigate = [](KorvoView&, korvo_ui::Context&,
                                             github::GithubRoute route) {
              navigated().push_back(std::move(route));
            };
          }),
        w(f, QSizeF(1600, 2400)) {
    navigated().clear();
    w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_overview_page(v, cx); });
  }
  // The account ready with these lists read.
  void show(GithubState state, std::vector<ItemSummary> pulls, std::vector<ItemSummary> issues,
            std::optional<std::string> pulls_error = std::nullopt) {
    // Replaces the account and both lists outright, so a second call in the same window keeps none
    // of the earlier rows.
    w.view.update([&](KorvoView& v, korvo_ui::Context&) {
      v.github = std::move(state);
      v.daemon_missing = false;
      auto& page = v.pages.get<OverviewPage>();
      page.pulls = std::move(pulls);
      page.issues = std::move(issues);
      // The default of nullopt also clears an error left by an earlier call.
      page.pulls_error = std::move(pulls_error);
      // Always set, so the "Reading…" notices cannot appear through this fixture; they are covered
      // by calling the notice functions directly.
      page.lists_read = true;
    });
    // The state was written straight into the view, so the window is redrawn before bounds or text
    // are asked for.
    w.redraw();
  }
  bool shows(std::string_view id) { return w.window.bounds(id).has_value(); }
  // An id that is not drawn gives an empty string, so a comparison fails with a message instead of
  // reading an empty optional.
  std::string text(std::string_view id) { return w.window.text(id).value_or(""); }
  // Declared before the window because w is constructed from it; members are built in this order
  // and destroyed in reverse, so it also outlives w.
  ShellFixture f;
  RootWindow w;
};

// The two items differ in repository and number, so a route built from the wrong item or with the
// wrong kind would not match.
TEST(OverviewGithub, TheColumnStandsBesideTheLeftOneAndItsRowsOpenTheirItems) {
  ColumnWindow c;
  c.show(gh_in(GithubAccountStatus::SignedIn), {github_item("o/a", 7, "Add the thing")},
         {github_item("o/b", 9, "It breaks")});
  const auto column = c.w.window.bounds("korvo-overview-github");
  const auto sessions = c.w.window.bounds("korvo-overview-sessions");
  const auto pull = c.w.window.bounds("korvo-overview-pull-0");
  const auto issue = c.w.window.bounds("korvo-overview-issue-0");
  // Stops the test here if any element is missing, since the checks below dereference all four
  // optionals.
  ASSERT_TRUE(column && sessions && pull && issue);
  EXPECT_EQ(column->width(), 13 + 367) << "U + 367 at the default 13 px";
  EXPECT_GE(pull->left(), sessions->right()) << "right of the left column";
  EXPECT_LT(pull->bottom(), issue->top()) << "PULL REQUESTS above ISSUES";
  // An issue is held as well, but the summary line counts the pull request only.
  EXPECT_EQ(c.text("korvo-overview-summary"), "1 open pull request");

  c.w.window.click("korvo-overview-pull-0");
  c.w.window.click("korvo-overview-issue-0");
  // Has to be an assertion that ends the test, because the next lines index both entries.
  ASSERT_EQ(navigated().size(), 2u);
  EXPECT_EQ(navigated()[0], github::GithubRoute(github::PullRoute{7, "o/a"}));
  EXPECT_EQ(navigated()[1], github::GithubRoute(github::IssueRoute{9, "o/b"}));
}

// Separates an absent tool from an unusable one. Both have the Advice status, and gh_missing alone
// decides whether the column is drawn.
TEST(OverviewGithub, NotInstalledLeavesNoColumnAndNoCount) {
  ColumnWindow c;
  GithubState missing = gh_in(GithubAccountStatus::Advice, "Install the GitHub CLI.");
  missing.gh_missing = true;
  // A pull request is held on purpose: the summary must read as quiet and not count it.
  c.show(missing, {github_item("o/a", 7)}, {});
  EXPECT_FALSE(c.shows("korvo-overview-github"));
  EXPECT_EQ(c.text("korvo-overview-summary"), "All quiet. Open a workspace to start something.");

  // Same window, now with gh_missing back at its default, so the column returns with the advice as
  // its hint.
  c.show(gh_in(GithubAccountStatus::Advice, "Run gh auth login."), {}, {});
  EXPECT_TRUE(c.shows("korvo-overview-github")) << "unusable but installed: the notice shows";
  // The window's text joins neighbouring elements without a separator, so the notice's title and
  // hint run together in the expected string.
  EXPECT_NE(c.text("korvo-overview-pulls").find("GitHub isn't connectedRun gh auth login."),
            std::string::npos);
  EXPECT_FALSE(c.shows("korvo-overview-issues")) << "ISSUES waits for a ready account";
}

// A failed read keeps the earlier rows, so the section must show the error first and the old row
// after it.
TEST(OverviewGithub, HeldRowsFollowTheReadErrorsNotice) {
  ColumnWindow c;
  c.show(gh_in(GithubAccountStatus::SignedIn), {github_item("o/a", 7, "Add the thing")}, {},
         "API rate limit exceeded");
  const std::string pulls = c.text("korvo-overview-pulls");
  const auto notice = pulls.find("Couldn't read pull requestsAPI rate limit exceeded");
  ASSERT_NE(notice, std::string::npos) << pulls;
  EXPECT_LT(notice, pulls.find("Add the thing"));
  EXPECT_TRUE(c.shows("korvo-overview-pull-0"));
  // The error belongs to the pull requests alone. The issues list was read and is empty, so its
  // section gives its own answer.
  EXPECT_NE(c.text("korvo-overview-issues").find("No open issues"), std::string::npos);
}

}  // namespace
}  // namespace korvo::gui
