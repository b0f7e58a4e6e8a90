// The GitHub page's rows and detail views in a headless main window on a fake account: the icons,
// pills and captions of issue, pull request and run rows and what their clicks do; a pull
// request's badges, lines, description and comments; an issue's lines; the placeholder, the
// comments' separators and the missing rule read off the drawn image; and bodies parsed once
// while the relative times age on the page's clock.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <atomic>
#include <memory>

#include "korvo/gui/github/github_markdown.h"
#include "korvo/gui/github/github_page.h"
#include "korvo/gui/github/github_page_test_support.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/github/timestamps.h"

namespace korvo::gui {
namespace {

using github::GithubPage;
using testing::GithubPageWindow;

// 2026-01-10T12:00:00Z.
std::int64_t noon() {
  // The base instant for the ages in these tests: a stamp of 11:55 reads "5m ago" and one of 10:00
  // reads "2h ago".
  return static_cast<std::int64_t>(*korvo_client::github::unix_seconds("2026-01-10T12:00:00Z"));
}

// The page's clock fixed at `*now`.
void fix_clock(GithubPageWindow& p, std::shared_ptr<std::int64_t> now) {
  // The lambda shares ownership of `now`, so a test can change the value later and the page's
  // clock follows without being installed again.
  p.w.view.update([now](KorvoView& v, korvo_ui::Context&) {
    v.pages.get<GithubPage>().clock = [now] { return *now; };
  });
}

// Updated five minutes before noon(), which gives the "updated 5m ago" in the expected captions.
// The branch and the comment count are left for the test to set.
github::ItemSummary item(std::uint64_t number, bool draft) {
  github::ItemSummary out;
  out.repo = "alice/tool";
  out.number = number;
  out.title = "Add the frobnicator";
  out.author = "ann";
  out.draft = draft;
  out.updated_at = "2026-01-10T11:55:00Z";
  return out;
}

// The number equals the id, so row 3 is captioned "CI #3". No update time is set, and the expected
// captions therefore carry no age.
github::RunSummary run(std::uint64_t id, std::string status, std::string conclusion) {
  github::RunSummary out;
  out.id = id;
  out.workflow = "CI";
  out.title = "Run " + std::to_string(id);
  out.number = id;
  out.status = std::move(status);
  out.conclusion = std::move(conclusion);
  out.url = "https://github.com/alice/tool/actions/runs/" + std::to_string(id);
  return out;
}

// Written two hours before noon(), hence the "2h ago" in the comment headers.
github::GhComment comment(std::string author, std::string body) {
  return {std::move(author), std::move(body), "2026-01-10T10:00:00Z", ""};
}

// The body has a heading, a list, a top-level rule and a paragraph, so one description covers both
// drawn blocks and the skipped rule. The second comment has an empty body, which exercises the
// header-only block.
github::GhPullDetail pull_seven() {
  github::GhPullDetail d;
  d.pull = {.number = 7,
            .title = "Add the frobnicator",
            .state = "OPEN",
            .author = "ann",
            .head = "feat",
            .base = "main",
            .review = "APPROVED",
            .labels = {{"feature", "00ff00"}},
            .updated_at = "2026-01-10T11:55:00Z",
            .url = "https://github.com/alice/tool/pull/7"};
  d.body = "### Summary\n\n- first item\n- second item\n\n---\n\nThanks";
  d.comments = {comment("bob", "Looks good"), comment("carol", "")};
  d.additions = 12;
  d.deletions = 3;
  d.changed_files = 2;
  d.checks = {.passed = 5, .failed = 2};
  return d;
}

bool is_color(const korvo_ui::Style* style, style::Rgba color) {
  // A missing style counts as a mismatch, so an element that was not drawn fails the expectation
  // instead of dereferencing null.
  return style && style->text.color == style::to_hsla(color);
}

// Loads the three lists by visiting each tab once, then checks every row of a table against the
// drawn window, and last clicks rows to see where they lead.
TEST(GithubRowsWindow, IconsPillsAndCaptionsOfEachKindOfRow) {
  GithubPageWindow p;
  auto now = std::make_shared<std::int64_t>(noon());
  fix_clock(p, now);
  github::ItemSummary issue = item(3, false);
  issue.comments = 1;
  p.account->set_issues("alice/tool", std::vector{issue});
  github::ItemSummary draft = item(8, true);
  draft.branch = "wip";
  draft.comments = 2;
  p.account->set_pulls("alice/tool", std::vector{item(7, false), draft});
  // Run 5 has no title, an underscore in its event and a url that is not https; the caption and
  // click checks below depend on these three values.
  github::RunSummary other = run(5, "completed", "cancelled");
  other.title.clear();
  other.branch = "main";
  other.event = "pull_request";
  other.actor = "ann";
  other.url = "http://x";
  // Run 3 pairs "in_progress" with a "failure" conclusion and must still show the status dot, so
  // the conclusion does not count while a run is going.
  p.account->set_runs("alice/tool",
                      std::vector{run(1, "completed", "success"), run(2, "completed", "failure"),
                                  run(3, "in_progress", "failure"), run(4, "waiting", ""), other});
  const style::Theme& theme = p.w.view->theme;

  p.go(github::RepoRoute{"alice/tool"});
  // Wait for each list before the next tab is clicked; the loop below only switches the tab field
  // and expects the rows to be there already.
  p.until([](const GithubPage& g) { return g.issues.loaded; });
  p.w.window.click("korvo-github-tab-Pull Requests");
  p.until([](const GithubPage& g) { return g.pulls.loaded; });
  p.w.window.click("korvo-github-tab-Actions");
  p.until([](const GithubPage& g) { return g.runs.loaded; });

  const struct {
    github::RepoTab tab;
    const char* row;
    std::optional<style::Rgba> icon;  // none: the status dot
    const char* meta;
    bool draft_pill;
  } kRows[] = {
      {github::RepoTab::Issues, "korvo-github-issue-3", theme.ok,
       "#3 · by ann · updated 5m ago · 1 comment", false},
      {github::RepoTab::PullRequests, "korvo-github-pull-7", theme.ok,
       "#7 · by ann · updated 5m ago", false},
      {github::RepoTab::PullRequests, "korvo-github-pull-8", theme.muted,
       "#8 · by ann · updated 5m ago · 2 comments · wip", true},
      {github::RepoTab::Actions, "korvo-github-run-row-1", theme.ok, "CI #1", false},
      {github::RepoTab::Actions, "korvo-github-run-row-2", theme.alert, "CI #2", false},
      {github::RepoTab::Actions, "korvo-github-run-row-3", std::nullopt, "CI #3", false},
      {github::RepoTab::Actions, "korvo-github-run-row-4", theme.muted, "CI #4", false},
      {github::RepoTab::Actions, "korvo-github-run-row-5", theme.muted,
       "CI #5 · main · pull request · ann", false},
  };
  for (const auto& c : kRows) {
    SCOPED_TRACE(c.row);
    p.w.view.update([&](KorvoView& v, korvo_ui::Context&) {
      // Writes the tab straight into the route on top of the stack. std::get throws if that route
      // is not a repository, so nothing may be pushed before the loop ends.
      std::get<github::RepoRoute>(v.pages.get<GithubPage>().stack.back()).tab = c.tab;
    });
    p.w.redraw();
    const std::string row = c.row;
    ASSERT_TRUE(p.shows(row));
    const auto icon = p.w.window.bounds(row + "-icon");
    ASSERT_TRUE(icon);
    // The size is the same for an icon and for the status dot, so a running row lines up with the
    // others.
    EXPECT_EQ(icon->size(), QSizeF(14, 14));
    // Rows with the status dot skip the colour check; for them the size above is what is tested.
    if (c.icon) {
      EXPECT_TRUE(is_color(p.w.style_of(row + "-icon"), *c.icon));
    }
    EXPECT_EQ(p.text(row + "-meta"), c.meta);
    EXPECT_EQ(p.text(row + "-draft"), c.draft_pill ? "Draft" : "<none>");
  }
  // The text of a row joins its lines without a space: the title falls back to "CI", and the
  // caption "CI #5 · …" follows directly.
  EXPECT_EQ(p.text("korvo-github-run-row-5"), "CICI #5 · main · pull request · ann")
      << "a run without a title shows its workflow";

  // The loop ended on the Actions tab, so the run rows can be clicked. The refused url comes
  // first, while the list of opened urls is still empty; the next click must then leave exactly
  // one entry.
  p.w.window.click("korvo-github-run-row-5");
  EXPECT_TRUE(p.desktop->urls.empty()) << "an http url from gh is not opened";
  p.w.window.click("korvo-github-run-row-1");
  EXPECT_EQ(p.desktop->urls,
            std::vector<std::string>{"https://github.com/alice/tool/actions/runs/1"});

  // Back to the pull requests, since a row has to be drawn before it can be clicked.
  p.w.view.update([](KorvoView& v, korvo_ui::Context&) {
    std::get<github::RepoRoute>(v.pages.get<GithubPage>().stack.back()).tab =
        github::RepoTab::PullRequests;
  });
  p.w.redraw();
  p.w.window.click("korvo-github-pull-7");
  ASSERT_EQ(p.page().stack.size(), 2u) << "the row's page goes on top of the repository";
  EXPECT_EQ(p.page().stack.back(), github::GithubRoute(github::PullRoute{7, "alice/tool"}));
  // Opening the page must also request the detail, and the number and the repository come from the
  // clicked row.
  p.until([&](const GithubPage&) { return p.calls("pull alice/tool#7") == 1; });
}

// Checks a full pull request first as text and then as pixels, and afterwards refreshes the same
// page with a bare one to reach the placeholder and the missing COMMENTS section.
TEST(GithubDetailWindow, APullRequestShowsItsBadgesLinesDescriptionAndComments) {
  GithubPageWindow p;
  auto now = std::make_shared<std::int64_t>(noon());
  fix_clock(p, now);
  p.account->set_pull_detail(pull_seven());
  p.go(github::PullRoute{7, "alice/tool"});
  p.until(
      [](const GithubPage& g) { return std::holds_alternative<github::DetailShown>(g.detail); });
  const style::Theme& theme = p.w.view->theme;

  EXPECT_EQ(p.text("korvo-github-title-text"), "Add the frobnicator");
  EXPECT_EQ(p.text("korvo-github-subtitle"), "alice/tool#7");
  // The pills' texts run together: "Open" and "Approved", with no draft or conflict pill for this
  // record.
  EXPECT_EQ(p.text("korvo-github-badges"), "OpenApproved");
  EXPECT_TRUE(is_color(p.w.style_of("korvo-github-badge-Open"), theme.ok));
  EXPECT_TRUE(is_color(p.w.style_of("korvo-github-badge-Approved"), theme.ok));
  EXPECT_EQ(p.text("korvo-github-merge-line"),
            "ann wants to merge feat into main · updated 5m ago");
  EXPECT_EQ(p.text("korvo-github-change-line"), "+12 −3 across 2 files · 2 failing, 5 passing");
  EXPECT_EQ(p.text("korvo-github-labels"), "feature");
  // The label's own colour from the record is not used for its text.
  EXPECT_TRUE(is_color(p.w.style_of("korvo-github-badge-feature"), theme.muted))
      << "a label keeps the pill's own look";
  // The list keeps its bullets and the rule between the list and "Thanks" leaves no text. Whether
  // a line is drawn is checked on the image below.
  EXPECT_EQ(p.text("korvo-github-doc-0"), "Summary•first item•second itemThanks");
  EXPECT_EQ(p.text("korvo-github-section-DESCRIPTION"),
            "DESCRIPTIONSummary•first item•second itemThanks");
  EXPECT_EQ(p.text("korvo-github-comment-0"), "bob2h agoLooks good");
  EXPECT_EQ(p.text("korvo-github-comment-1"), "carol2h ago") << "an empty body: its header only";
  // Document 2 is the empty body of comment 1, for which no element is made.
  EXPECT_FALSE(p.shows("korvo-github-doc-2"));

  p.f.clock.advance(std::chrono::seconds(1));  // past the page's fade-in
  p.w.redraw();
  const QImage image = p.w.window.render_image();
  // Every comment after the first has a line over it; the first has none.
  for (const auto& [id, line] :
       {std::pair{"korvo-github-comment-0", false}, std::pair{"korvo-github-comment-1", true}}) {
    const QRectF box = *p.w.window.bounds(id);
    // Four pixels in from the right edge, away from the short header text at the left.
    const int x = static_cast<int>(box.right()) - 4;
    const int top = static_cast<int>(box.top());
    // The border is 1 px high and the block's vertical padding is 10 px, so `top` hits the line if
    // there is one and `top + 4` falls in the blank padding. The two differ just when a separator
    // is drawn.
    EXPECT_EQ(image.pixelColor(x, top) != image.pixelColor(x, top + 4), line) << id;
  }
  // A rule would cross the description's whole width; its right edge shows only the card.
  const QRectF doc = *p.w.window.bounds("korvo-github-doc-0");
  const int x = static_cast<int>(doc.right()) - 3;
  const QColor card = image.pixelColor(x, static_cast<int>(doc.top()));
  for (int y = static_cast<int>(doc.top()); y < static_cast<int>(doc.bottom()); ++y) {
    // Scans the column from top to bottom against the colour of its first pixel. The body's lines
    // are short and do not reach this far right, so a differing pixel means a drawn line.
    ASSERT_EQ(image.pixelColor(x, y), card) << "a line drawn at y " << y;
  }

  github::GhPullDetail bare = pull_seven();
  // No body and no comments leave one document, an empty one. The draft flag and the conflict
  // change the badges in the same refresh.
  bare.body.clear();
  bare.comments.clear();
  bare.pull.draft = true;
  bare.mergeable = "CONFLICTING";
  p.account->set_pull_detail(bare);
  p.w.window.click("korvo-github-refresh");
  // The old detail is already shown, so waiting for DetailShown alone could end at once. The count
  // falls from three documents to one when the new record arrives.
  p.until([&](const GithubPage& g) {
    return std::holds_alternative<github::DetailShown>(g.detail) && g.docs.size() == 1;
  });
  EXPECT_EQ(p.text("korvo-github-doc-0"), "No description provided.");
  EXPECT_FALSE(p.shows("korvo-github-section-COMMENTS"));
  // "Draft" takes the place of "Open" although the state is still OPEN.
  EXPECT_EQ(p.text("korvo-github-badges"), "DraftApprovedMerge conflicts");
  EXPECT_TRUE(is_color(p.w.style_of("korvo-github-badge-Merge conflicts"), theme.alert));
}

// Unlike a pull request, an issue keeps its body in the inner `issue` record and its opening time
// in the outer one, so the test fills both.
TEST(GithubDetailWindow, AnIssueShowsWhoOpenedItTheCountAndItsAssignees) {
  GithubPageWindow p;
  auto now = std::make_shared<std::int64_t>(noon());
  fix_clock(p, now);
  github::GhIssueDetail issue;
  issue.issue.number = 3;
  issue.issue.title = "It breaks";
  issue.issue.state = "CLOSED";
  issue.issue.author = "bob";
  issue.issue.labels = {{"bug", "d73a4a"}, {"help wanted", ""}};
  issue.assignees = {"x", "y"};
  // Exactly 48 hours before noon(), which reads "2d ago".
  issue.created_at = "2026-01-08T12:00:00Z";
  issue.issue.body = "It *breaks*.";
  p.account->set_issue_detail(issue);
  p.go(github::IssueRoute{3, "alice/tool"});
  p.until(
      [](const GithubPage& g) { return std::holds_alternative<github::DetailShown>(g.detail); });

  EXPECT_EQ(p.text("korvo-github-subtitle"), "alice/tool#3");
  EXPECT_EQ(p.text("korvo-github-badges"), "Closed");
  EXPECT_TRUE(is_color(p.w.style_of("korvo-github-badge-Closed"), p.w.view->theme.alert));
  EXPECT_EQ(p.text("korvo-github-opened-line"), "bob opened this 2d ago · 0 comments");
  EXPECT_EQ(p.text("korvo-github-assigned"), "Assigned to x, y");
  // Two labels, "bug" and "help wanted", joined without a space. One has a colour and one has
  // none, and both must end up in the same muted text.
  EXPECT_EQ(p.text("korvo-github-labels"), "bughelp wanted");
  for (const char* label : {"korvo-github-badge-bug", "korvo-github-badge-help wanted"}) {
    EXPECT_TRUE(is_color(p.w.style_of(label), p.w.view->theme.muted)) << label;
  }
  EXPECT_EQ(p.text("korvo-github-doc-0"), "It breaks.");
  EXPECT_FALSE(p.shows("korvo-github-section-COMMENTS")) << "no comments, no section";
}

// The native bodies, counting the parses.
class CountingMarkdown final : public github::MarkdownBodies {
 public:
  github::MarkdownDoc parse(std::string_view text) const override {
    // parse is const in the interface, so the counter has to be mutable.
    ++parses;
    return github::native_markdown()->parse(text);
  }
  korvo_ui::Element draw(const markdown::MdBlock& block,
                         const markdown::MarkdownLook& look) const override {
    return github::native_markdown()->draw(block, look);
  }
  mutable std::atomic<int> parses = 0;
};

// Swaps in the counting parser, loads a detail with three bodies and checks that neither redraws
// nor a moving clock parse anything again.
TEST(GithubDetailWindow, BodiesAreParsedOnceAndTimesAgeOnThePagesClock) {
  GithubPageWindow p;
  auto now = std::make_shared<std::int64_t>(noon());
  fix_clock(p, now);
  auto counting = std::make_shared<CountingMarkdown>();
  // Must happen before the detail arrives: apply parses with whatever the page holds then, and
  // falls back to the native parser only when it holds none.
  p.w.view.update(
      [&](KorvoView& v, korvo_ui::Context&) { v.pages.get<GithubPage>().markdown = counting; });
  p.account->set_pull_detail(pull_seven());
  p.go(github::PullRoute{7, "alice/tool"});
  p.until(
      [](const GithubPage& g) { return std::holds_alternative<github::DetailShown>(g.detail); });
  // The empty comment is parsed as well, so that documents and comments keep matching positions.
  EXPECT_EQ(counting->parses, 3) << "the description and two comments";
  for (int i = 0; i < 100; ++i) p.w.redraw();
  EXPECT_EQ(counting->parses, 3) << "redraws reuse the parsed bodies";

  EXPECT_EQ(p.text("korvo-github-merge-line"),
            "ann wants to merge feat into main · updated 5m ago");
  *now += 60;
  // The redraw picks up the new time: 360 seconds after 11:55 the line reads 6m instead of 5m,
  // with no new detail loaded.
  p.w.redraw();
  EXPECT_EQ(p.text("korvo-github-merge-line"),
            "ann wants to merge feat into main · updated 6m ago");
  EXPECT_EQ(counting->parses, 3);

  p.go(github::PullRoute{8, "alice/tool"});
  // Checked without waiting for a result, so the old bodies have to go when the route changes and
  // not when the next detail arrives.
  EXPECT_TRUE(p.page().docs.empty()) << "the bodies go with the detail";
}

}  // namespace
}  // namespace korvo::gui
