// The left sidebar's GitHub repositories as the account and the list come, the section
// header's menu with their count, and its Tolka people and daemons reordered by a drop.
#include "korvo/gui/left_sidebar/sidebar_sections.h"

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/github_repos.h"
#include "korvo/gui/left_sidebar/sidebar_test_support.h"
#include "korvo/gui/tolka_chat/chat_page_state.h"
#include "korvo/gui/tolka_chat/chat_window_state.h"
#include "korvo/gui/window/testing/recording_menus_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using testing::ShellFixture;
using testing::SidebarWindow;

TEST(SidebarGithub, TheFormFollowsTheAccountAndTheList) {
  ShellFixture f;
  SidebarWindow s(f);
  // Sets the name alone and leaves the star and pull request counts at their defaults.
  auto repo = [](std::string name) {
    RepoSummary r;
    r.full_name = std::move(name);
    return r;
  };
  GithubState& g = s.w.view->github;
  g.status = GithubAccountStatus::SignedIn;
  g.login = "alice";
  g.loaded = true;
  // The second owner merely starts with the login, so a label that cut off "alice" without regard
  // to the slash would show here.
  g.repositories = {repo("alice/tool"), repo("alice-x/tool")};
  s.w.redraw();
  EXPECT_EQ(s.w.window.text("korvo-github-toggle"), "REPOSITORIES");
  // The row's text runs together: the label "tool", then 0 stars, then 0 open pull requests.
  EXPECT_EQ(s.w.window.text("korvo-gh-repo-alice/tool"), "tool00");
  EXPECT_EQ(s.w.window.text("korvo-gh-repo-alice-x/tool"), "alice-x/tool00");

  // An empty list, loaded, with an error set: three of the section's forms compete, and the
  // empty-list line has to win over both the message and the skeleton.
  g.repositories.clear();
  g.error = "gh failed";
  s.w.redraw();
  EXPECT_FALSE(s.w.window.bounds("korvo-github-skeleton-0"));
  EXPECT_NE(s.texts().find("No repositories yet"), std::string::npos);
  EXPECT_EQ(s.texts().find("gh failed"), std::string::npos) << "a loaded list says it is empty";

  g.loaded = false;
  // With the error still set, the message would be drawn in place of the skeleton.
  g.error.reset();
  s.w.redraw();
  EXPECT_TRUE(s.w.window.bounds("korvo-github-skeleton-7")) << "four bars";

  g.status = GithubAccountStatus::Advice;
  g.advice = "Run gh auth login";
  s.w.redraw();
  EXPECT_EQ(s.w.window.text("korvo-github-toggle"), "GITHUB");
  // The header and the advice are adjacent in the joined text, so this also shows that nothing is
  // drawn between them.
  EXPECT_NE(s.texts().find("GITHUBRun gh auth login"), std::string::npos);
  g.gh_missing = true;
  s.w.redraw();
  EXPECT_FALSE(s.w.window.bounds("korvo-github-toggle")) << "no gh: no section";
  // Signing in again matters here: the repositories form ignores gh_missing, so the header's
  // absence below is due to the setting and not to the missing gh.
  g.status = GithubAccountStatus::SignedIn;
  s.w.view->settings.github_repositories = false;
  s.w.redraw();
  EXPECT_FALSE(s.w.window.bounds("korvo-github-toggle"));
}

TEST(SidebarGithub, TheHeadersMenuCountsTheAccountsRepositories) {
  // The recorder goes in through the fixture's ports before the window exists; the test keeps its
  // own pointer to read the requests afterwards.
  auto menus = std::make_shared<testing::RecordingMenus>();
  ShellFixture f([&](AppPorts& ports) { ports.context_menus = menus; });
  SidebarWindow s(f);
  GithubState& g = s.w.view->github;
  g.status = GithubAccountStatus::SignedIn;
  g.login = "alice";
  g.loaded = true;
  g.repositories = {RepoSummary{.full_name = "alice/tool"}, RepoSummary{.full_name = "alice/x"}};
  s.w.redraw();
  // The right button asks for the menu, while a left click on the same header folds the section.
  s.w.window.click("korvo-github-toggle", korvo_ui::MouseButton::Right);
  // Stops the test here, because back() on an empty list is undefined.
  ASSERT_FALSE(menus->requests.empty());
  const MenuRequest& asked = menus->requests.back();
  EXPECT_TRUE(std::holds_alternative<GitHubTarget>(asked.target));
  EXPECT_EQ(asked.repo_count, 2u) << "read as \"All Repositories · 2\"";
}

TEST(SidebarTolka, DroppingAPersonOnADaemonRewritesTheOrder) {
  ShellFixture f;
  SidebarWindow s(f);
  auto social = std::make_shared<ChatSocial>();
  social->ready = true;
  // One daemon with one agent. The row's id is built from both, d1 and a1, but its text is the
  // daemon's name, "Studio".
  social->daemons = {{"d1", "Studio", true, std::nullopt, {{"a1", "pi", std::nullopt}}}};
  social->people = {{"p1", "Ann", std::nullopt, 2, true}};
  s.w.view->chat_social = social;
  s.w.redraw();
  EXPECT_EQ(s.w.window.text("korvo-tolka-agent-d1-a1"), "Studio");
  // The person is passed first and comes back second, so the result reflects the drawn positions:
  // without a saved order the daemon stands above the person.
  EXPECT_EQ(s.top_down({"korvo-tolka-person-p1", "korvo-tolka-agent-d1-a1"}),
            (std::vector<std::string>{"korvo-tolka-agent-d1-a1", "korvo-tolka-person-p1"}));

  const QPointF start = s.w.window.center_of("korvo-tolka-person-p1");
  s.w.window.mouse_down_at(start);
  // The first move goes 4 px past the drag threshold, so the press becomes a drag before the
  // pointer reaches the other row.
  s.w.window.mouse_move_to(start + QPointF(korvo_ui::kDragThreshold + 4, 0),
                           korvo_ui::MouseButton::Left);
  // Measured after the drag has begun, so the drop point fits the layout at that moment.
  const QPointF onto = s.w.window.center_of("korvo-tolka-agent-d1-a1");
  s.w.window.mouse_move_to(onto, korvo_ui::MouseButton::Left);
  s.w.window.mouse_up_at(onto);
  s.w.redraw();
  // The person takes the daemon's place and the daemon moves down one. The keys name the daemon,
  // not the agent whose row was hit: "daemon:d1" for the row d1-a1.
  EXPECT_EQ(s.w.view->settings.tolka_order, (std::vector<std::string>{"person:p1", "daemon:d1"}));
  // Loads the settings afresh from the config directory, which shows that the order was written
  // out and not just changed in memory.
  EXPECT_EQ(settings::Settings::load(f.config_dir()).tolka_order, s.w.view->settings.tolka_order)
      << "saved in the UI state";
  EXPECT_EQ(s.top_down({"korvo-tolka-person-p1", "korvo-tolka-agent-d1-a1"}),
            (std::vector<std::string>{"korvo-tolka-person-p1", "korvo-tolka-agent-d1-a1"}));

  // A plain click on the row that was just dragged still opens its conversation, so the drag has
  // left no state behind that swallows clicks.
  s.w.window.click("korvo-tolka-person-p1");
  EXPECT_TRUE(s.w.view->pages.get<tolka_chat::ChatWindow>().open);
  EXPECT_EQ(s.w.view->pages.get<tolka_chat::ChatPageState>().thread,
            (tolka_chat::ChatThread{tolka_chat::ChatThread::Kind::Contact, "p1", {}}));
}

}  // namespace
}  // namespace korvo::gui
