// The GitHub page in a headless main window on a fake account: a repository opened as the
// sidebar opens it (header, badges and their tint, meta line, tab counts, Copy Link, Open on
// GitHub, Back), the repository list's titles and states, the tabs' slot states, empty texts and
// fetches, the stack's detail states, the pin and the refused thread.
#include <gtest/gtest.h>

#include <utility>

#include "korvo/gui/github/github_page.h"
#include "korvo/gui/github/github_page_test_support.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/window/menus/menu_commands.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using github::GithubPage;
using korvo_ui::px;
using testing::GithubPageWindow;

TEST(GithubPageWindow, ARepositoryOpensWithItsHeaderAndBackLeavesAnEmptyPage) {
  GithubPageWindow p;
  // An empty vector is still an answer. A repository with nothing scripted ends in LoadFailed
  // instead, as ghost/none does in a later test.
  p.account->set_issues("alice/tool", std::vector<github::ItemSummary>{});
  p.go(github::RepoRoute{"alice/tool", github::RepoTab::PullRequests});
  ASSERT_TRUE(p.shows("korvo-page-github"));
  EXPECT_EQ(p.text("korvo-github-title-text"), "alice/tool");
  EXPECT_EQ(p.text("korvo-github-subtitle"), "https://github.com/alice/tool");
  EXPECT_EQ(p.text("korvo-github-badges"), "Private");
  EXPECT_EQ(p.text("korvo-github-meta"), "Python · ★ 3 · default branch main");
  EXPECT_EQ(p.text("korvo-github-tab-count-Issues"), "2") << "a new repository page is on Issues";
  EXPECT_EQ(p.text("korvo-github-tab-count-Pull Requests"), "1");
  // The summary from tool_repo carries counts for issues and pull requests but nothing about
  // workflow runs, so this tab has no number to show.
  EXPECT_FALSE(p.shows("korvo-github-tab-count-Actions"));
  EXPECT_EQ(p.text("korvo-github-pin"), "Pin");
  // The wait is on the issues slot although the route named PullRequests; no answer is scripted
  // for pulls.
  p.until([](const GithubPage& g) { return g.issues.loaded; });
  EXPECT_EQ(p.text("korvo-github-empty"), "No open issues");

  p.w.window.click("korvo-github-copy");
  // Comparing the whole vector also proves that one press writes the clipboard once.
  EXPECT_EQ(p.desktop->clipboard, std::vector<std::string>{"https://github.com/alice/tool"});
  EXPECT_EQ(p.toasts(), std::vector<std::string>{"Copied link"});
  p.w.window.click("korvo-github-open");
  EXPECT_EQ(p.desktop->urls, std::vector<std::string>{"https://github.com/alice/tool"});

  const auto column = p.w.window.bounds("korvo-github-column");
  ASSERT_TRUE(column);
  EXPECT_LE(column->width(), 13 + 947);
  // style_of gives a pointer, so it is asserted before the font size is read through it.
  const auto* title = p.w.style_of("korvo-github-title-text");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text.font_size, px(22)) << "U + 9 at the default 13";
  const auto* badges = p.w.style_of("korvo-github-badges");
  ASSERT_TRUE(badges);
  EXPECT_EQ(badges->padding.top, px(8));
  // 5 + 9 = 14: the title's offset is added to the raw setting. Raising the 5 to some minimum
  // first would give a larger title.
  p.w.view.update([](KorvoView& v, korvo_ui::Context&) { v.settings.ui_font_size = 5; });
  p.w.redraw();
  EXPECT_EQ(p.w.style_of("korvo-github-title-text")->text.font_size, px(14));
  // Puts the default size back so that the Back step is checked under the usual layout.
  p.w.view.update([](KorvoView& v, korvo_ui::Context&) { v.settings.ui_font_size = 13; });
  p.w.redraw();

  // The stack holds a single route here, so this shows that Back removes even the last one.
  p.w.window.click("korvo-github-back");
  p.w.redraw();
  EXPECT_TRUE(p.page().stack.empty());
  EXPECT_FALSE(p.shows("korvo-github-header")) << "an empty stack draws no header";
}

TEST(GithubPageWindow, OnlyArchivedIsTintedCountsShowAtZeroAndEachEmptyTabSaysSo) {
  GithubPageWindow p;
  // Index 2 is bob/x, which the fixture already marks as archived and not private. With fork
  // added, one repository carries the three badges compared below.
  p.w.view.update([](KorvoView& v, korvo_ui::Context&) { v.github.repositories[2].fork = true; });
  // Each tab gets an empty answer up front, because the loop below waits for each slot to report
  // loaded.
  p.account->set_issues("bob/x", std::vector<github::ItemSummary>{});
  p.account->set_pulls("bob/x", std::vector<github::ItemSummary>{});
  p.account->set_runs("bob/x", std::vector<github::RunSummary>{});
  p.go(github::RepoRoute{"bob/x"});
  // The text of a container is the text of its children run together without a separator.
  EXPECT_EQ(p.text("korvo-github-badges"), "PublicForkArchived");
  // The expected colour comes from the live theme, so a change of palette does not break the test.
  const korvo_ui::Hsla alert = style::to_hsla(p.w.view->theme.alert);
  for (const auto& [badge, tinted] :
       {std::pair{"Public", false}, std::pair{"Fork", false}, std::pair{"Archived", true}}) {
    const korvo_ui::Style* look = p.w.style_of(std::string("korvo-github-badge-") + badge);
    ASSERT_TRUE(look) << badge;
    EXPECT_EQ(look->text.color == alert, tinted) << badge;
  }
  // bob/x is listed without counts and shows 0, whereas a repository that is not listed shows no
  // count at all.
  EXPECT_EQ(p.text("korvo-github-tab-count-Issues"), "0");
  EXPECT_EQ(p.text("korvo-github-tab-count-Pull Requests"), "0");
  EXPECT_FALSE(p.shows("korvo-github-tab-count-Actions"));

  struct Tab {
    const char* label;
    // A plain function pointer is enough because the lambdas in the table capture nothing, and it
    // can be passed to until as it is.
    bool (*loaded)(const GithubPage&);
    const char* empty;
  };
  const Tab tabs[] = {
      {"Issues", [](const GithubPage& g) { return g.issues.loaded; }, "No open issues"},
      {"Pull Requests", [](const GithubPage& g) { return g.pulls.loaded; },
       "No open pull requests"},
      {"Actions", [](const GithubPage& g) { return g.runs.loaded; }, "No workflow runs"},
  };
  for (const Tab& tab : tabs) {
    // The first click lands on the tab that a new repository page already shows; the other two
    // switch tabs.
    p.w.window.click(std::string("korvo-github-tab-") + tab.label);
    // until redraws through settle once the predicate holds, so the empty text read next is up to
    // date.
    p.until(tab.loaded);
    EXPECT_EQ(p.text("korvo-github-empty"), tab.empty) << tab.label;
  }
}

TEST(GithubPageWindow, TheRepositoryListNamesTheAccountsOwnShortAndOpensARepository) {
  GithubPageWindow p;
  p.go(github::ReposRoute{});
  EXPECT_EQ(p.text("korvo-github-subtitle"), "3 repositories · most recently pushed first");
  EXPECT_FALSE(p.shows("korvo-github-copy")) << "the list has no link";
  EXPECT_FALSE(p.shows("korvo-github-open"));
  // Two searches are needed for the short form: the name must be there and the owner prefix must
  // not. ALICE/x is shortened for the login alice too, while bob/x keeps its owner.
  EXPECT_NE(p.text("korvo-github-list-alice/tool").find("tool"), std::string::npos);
  EXPECT_EQ(p.text("korvo-github-list-alice/tool").find("alice/"), std::string::npos);
  EXPECT_EQ(p.text("korvo-github-list-ALICE/x").find("ALICE/"), std::string::npos);
  EXPECT_NE(p.text("korvo-github-list-bob/x").find("bob/x"), std::string::npos);

  // The chip lies inside the clickable row, so the stack size is checked to catch a press that
  // reaches the row as well.
  p.w.window.click("korvo-github-list-pin-alice/tool");
  EXPECT_EQ(p.w.view->settings.github_pinned, std::vector<std::string>{"alice/tool"});
  EXPECT_EQ(p.page().stack.size(), 1u) << "the chip does not open the repository";
  p.w.window.click("korvo-github-list-pin-alice/tool");
  EXPECT_TRUE(p.w.view->settings.github_pinned.empty()) << "a second press unpins";
  // A third press leaves the repository pinned, which is why its own page offers "Unpin" further
  // down.
  p.w.window.click("korvo-github-list-pin-alice/tool");

  p.w.window.click("korvo-github-list-alice/tool");
  p.w.redraw();
  // Opening from the list adds to the stack rather than replacing it: the list stays below the
  // repository.
  ASSERT_EQ(p.page().stack.size(), 2u);
  EXPECT_EQ(p.text("korvo-github-pin"), "Unpin");

  // Cuts the listing down to alice/tool to reach the singular form of the subtitle.
  p.w.view.update([](KorvoView& v, korvo_ui::Context&) { v.github.repositories.resize(1); });
  p.go(github::ReposRoute{});
  EXPECT_EQ(p.text("korvo-github-subtitle"), "1 repository · most recently pushed first");

  // The listing has failed before it ever loaded. The subtitle and the empty text still speak of
  // loading, and the error appears separately as the notice, so both must be visible together.
  p.w.view.update([](KorvoView& v, korvo_ui::Context&) {
    v.github.loaded = false;
    v.github.repositories.clear();
    v.github.error = "gh: no network";
  });
  p.go(github::ReposRoute{});
  EXPECT_EQ(p.text("korvo-github-subtitle"), "Asking GitHub…");
  EXPECT_EQ(p.text("korvo-github-notice"), "gh: no network");
  EXPECT_EQ(p.text("korvo-github-empty"), "Loading…Asking GitHub.");
}

TEST(GithubPageWindow, TheSectionMenusAllRepositoriesOpensTheListAlone) {
  GithubPageWindow p;
  // Starting on a pull request makes the difference visible: a list added on top would leave two
  // entries, and the single one expected below means the stack was replaced.
  p.go(github::PullRoute{7, "alice/tool"});
  p.w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    run_menu_command(v, cx, GitHubTarget{}, MenuPick{MenuCommand::AllRepositories});
  });
  p.w.redraw();
  ASSERT_EQ(p.page().stack.size(), 1u);
  EXPECT_EQ(p.page().stack.back(), github::GithubRoute(github::ReposRoute{}));
  EXPECT_EQ(p.text("korvo-github-title-text"), "Repositories");
}

TEST(GithubPageWindow, TabsFetchOnceAndShowTheirSlotsStates) {
  GithubPageWindow p;
  github::ItemSummary cached;
  cached.repo = "alice/tool";
  cached.number = 7;
  // The key is the repository and the list name joined by a bar. These saved items are what the
  // tab can show while the real answer is held back by hold_pulls.
  p.account->set_saved_items("alice/tool|pulls", {cached});
  p.account->hold_pulls();
  p.go(github::RepoRoute{"ghost/none"});
  EXPECT_EQ(p.text("korvo-github-title-text"), "ghost/none");
  EXPECT_FALSE(p.shows("korvo-github-subtitle")) << "not in the listing: its name only";
  EXPECT_FALSE(p.shows("korvo-github-tab-count-Issues"));
  p.until([](const GithubPage& g) {
    return std::holds_alternative<github::LoadFailed>(g.issues.load);
  });
  // The heading and the reason are separate texts that read as one string here: "Couldn't load
  // this" and then the account's message.
  EXPECT_EQ(p.text("korvo-github-empty"), "Couldn't load thisno answer for ghost/none");

  p.go(github::RepoRoute{"alice/tool"});
  // The second press comes while the first fetch is still held, which is the case the call count
  // below checks.
  p.w.window.click("korvo-github-tab-Pull Requests");
  p.w.window.click("korvo-github-tab-Pull Requests");
  p.w.redraw();
  EXPECT_TRUE(p.shows("korvo-github-pulls")) << "the cached list shows at once";
  // The release has to follow the check of the cached list; earlier, the answer could arrive
  // before that state was seen. No pulls were scripted, so the released fetch fails.
  p.account->release_pulls();
  p.until(
      [](const GithubPage& g) { return std::holds_alternative<github::LoadFailed>(g.pulls.load); });
  EXPECT_EQ(p.calls("pulls alice/tool"), 1u) << "a loading tab is not fetched twice";
  // With cached items to keep, the failure becomes a notice. For ghost/none, which had none, the
  // same kind of failure filled the empty text.
  EXPECT_EQ(p.text("korvo-github-notice"), "no answer for alice/tool")
      << "the failure under the items it keeps";
  p.w.window.click("korvo-github-tab-Actions");
  p.until(
      [](const GithubPage& g) { return std::holds_alternative<github::LoadFailed>(g.runs.load); });
  EXPECT_EQ(p.calls("runs alice/tool"), 1u);

  p.w.window.click("korvo-github-refresh");
  p.until(
      [](const GithubPage& g) { return std::holds_alternative<github::LoadFailed>(g.runs.load); });
  // The exclamation mark is how the fake logs a forced fetch, so this counts the refresh apart
  // from the plain fetch made by the tab.
  EXPECT_EQ(p.calls("runs! alice/tool"), 1u);
  // The predicate ignores the page and watches the window's toasts, since the toast is the result
  // being waited for.
  p.until([&](const GithubPage&) { return !p.toasts().empty(); });
  EXPECT_EQ(p.toasts().back(), "GitHub: no answer for alice/tool") << "a forced failure toasts";
}

TEST(GithubPageWindow, TheStacksDetailLoadsAgainAndRetriesWithForce) {
  GithubPageWindow p;
  p.account->set_detail_error("boom");
  p.go(github::PullRoute{7, "alice/tool"});
  EXPECT_EQ(p.text("korvo-github-empty"), "Loading…alice/tool#7");
  p.until(
      [](const GithubPage& g) { return std::holds_alternative<github::DetailFailed>(g.detail); });
  EXPECT_EQ(p.text("korvo-github-empty"), "Couldn't load thisboom");
  p.w.window.click("korvo-github-retry");
  // The detail was already DetailFailed before the retry, so that state alone could still be the
  // first attempt's. The forced call in the log shows that the retry has really been made.
  p.until([&](const GithubPage& g) {
    return std::holds_alternative<github::DetailFailed>(g.detail) &&
           p.calls("pull! alice/tool#7") == 1;
  });

  // Puts pull request 8 above number 7, so that Back has an entry to uncover.
  p.w.view.update([](KorvoView& v, korvo_ui::Context&) {
    github::open(v.pages.get<GithubPage>(), github::PullRoute{8, "alice/tool"}, false);
  });
  p.w.window.click("korvo-github-back");
  p.w.redraw();
  EXPECT_EQ(p.text("korvo-github-empty"), "Loading…alice/tool#7") << "the one below loads again";
  // Two plain calls are expected: one from the first navigation and one after Back. The retry is
  // logged as "pull!" and does not count.
  p.until([&](const GithubPage&) { return p.calls("pull alice/tool#7") == 2; });
}

TEST(GithubPageWindow, OnlyHttpsLinksOpenAndARefusedThreadLeavesTheTabIdle) {
  GithubPageWindow p;
  // Index 0 is alice/tool, the repository opened next.
  p.w.view.update(
      [](KorvoView& v, korvo_ui::Context&) { v.github.repositories[0].url = "http://x"; });
  p.go(github::RepoRoute{"alice/tool"});
  p.w.window.click("korvo-github-open");
  EXPECT_TRUE(p.desktop->urls.empty()) << "an http url from gh is not opened";

  // Created after go, so the refusal is in force for the Actions click and not for the opening of
  // the page.
  jobs::RefuseThreadsForTesting refused;
  p.w.window.click("korvo-github-tab-Actions");
  // Idle matters because a loading tab is not fetched again: a slot left in loading with no thread
  // behind it would block later attempts. The refusal is reported during the click, so no wait is
  // needed.
  EXPECT_TRUE(std::holds_alternative<github::LoadIdle>(p.page().runs.load));
  EXPECT_EQ(p.toasts().back(), "failed to spawn thread");
}

}  // namespace
}  // namespace korvo::gui
