// korvo/gui/settings/github_section_test.cpp — the GITHUB section on a real window: its status line
// for each state of the GitHub CLI, the dimmed Repositories row that still switches, and pinning,
// moving and unpinning as settings.json records them.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "korvo/gui/github_repos.h"
#include "korvo/gui/settings/settings_page_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

using testing::SettingsPageWindow;

// Sets only the name; the other fields keep their defaults.
RepoSummary repo(std::string name) {
  RepoSummary r;
  r.full_name = std::move(name);
  return r;
}

TEST(GithubSection, TheStatusLineAndTheRepositoriesRowFollowTheSwitchAndTheCli) {
  const struct {
    const char* name;
    bool github;
    GithubAccountStatus status;
    bool gh_missing;
    std::string line;  // "" for none
  } kCases[] = {
      {"off, never checked", false, GithubAccountStatus::None, false,
       "GitHub is off. Nothing is requested from it."},
      {"on, never checked", true, GithubAccountStatus::None, false, ""},
      {"checking", true, GithubAccountStatus::Probing, false, "Checking the GitHub CLI…"},
      {"signed in", true, GithubAccountStatus::SignedIn, false, "Signed in to GitHub as alice."},
      {"advice", true, GithubAccountStatus::Advice, false, "Run `gh auth login` first."},
  };
  // One window serves all cases, so each case sets every field that the status line depends on.
  SettingsPageWindow s;
  s.open();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    s.w.view->settings.github = c.github;
    s.w.view->github.status = c.status;
    // The login and the advice are present in every case, so a line that shows one of them under
    // the wrong status would fail.
    s.w.view->github.login = "alice";
    s.w.view->github.advice = "Run `gh auth login` first.";
    s.w.view->github.gh_missing = c.gh_missing;
    // The fields were written directly and not through a click, so the page has to be drawn again
    // before it is read.
    s.w.redraw();
    // For "on, never checked" the section adds no status element, and the text read back is
    // expected to be empty.
    EXPECT_EQ(s.text("korvo-github-status"), c.line);
    EXPECT_FLOAT_EQ(s.w.style_of("korvo-github-repos-row")->opacity_factor,
                    c.github ? 1.0f : 0.55f);
  }
  // The last case left the status at Advice, so this flag alone must switch the line from the
  // stored advice to the install text.
  s.w.view->github.gh_missing = true;
  s.w.redraw();
  EXPECT_NE(s.text("korvo-github-status").find("`gh auth login`"), std::string::npos)
      << s.text("korvo-github-status");
  // This check tells the two texts apart, since the stored advice also mentions `gh auth login`.
  EXPECT_NE(s.text("korvo-github-status").find("GitHub CLI (gh)"), std::string::npos);

  s.w.view->settings.github = false;
  s.w.redraw();
  // GitHub is off here, so the row is dimmed at 0.55 while it is clicked.
  s.click("korvo-github-toggle-repos");
  EXPECT_EQ(s.jq(".github_repositories"), "false") << "the dimmed switch still switches";
  s.click("korvo-github-toggle-master");
  EXPECT_EQ(s.jq(".github"), "true");
}

// The pins as the window saved them: they are UI state, kept in korvo.db beside settings.json.
std::vector<std::string> pinned(SettingsPageWindow& s) {
  return s.w.view->shared_settings.get().github_pinned;
}
using Names = std::vector<std::string>;

TEST(GithubSection, PinMoveAndUnpinFollowInTheSettings) {
  SettingsPageWindow s;
  s.w.view->github.repositories = {repo("alice/tool"), repo("alice/site"), repo("bob/lib")};
  s.open();
  // The hint has no ID of its own, so it is looked for in the text of the whole section.
  EXPECT_NE(s.text("korvo-settings-github")
                .find("Nothing pinned. Pin a repository to keep it in the sidebar."),
            std::string::npos);
  // Pins are kept in the order they were clicked, each new one at the end.
  s.click("korvo-github-pin-alice/site");
  s.click("korvo-github-pin-bob/lib");
  EXPECT_EQ(pinned(s), (Names{"alice/site", "bob/lib"}));
  // A blank cell has no ID, so an arrow that cannot be used is not found.
  EXPECT_FALSE(s.shows("korvo-github-move-true-alice/site")) << "the first moves only down";
  EXPECT_FALSE(s.shows("korvo-github-move-false-bob/lib")) << "the last moves only up";
  // With two pins, moving the last one up swaps them, and moving it down again restores the order.
  s.click("korvo-github-move-true-bob/lib");
  EXPECT_EQ(pinned(s), (Names{"bob/lib", "alice/site"}));
  s.click("korvo-github-move-false-bob/lib");
  EXPECT_EQ(pinned(s), (Names{"alice/site", "bob/lib"}));

  // A repository listed in other capitals than its pin is not offered again.
  s.w.view->github.repositories.push_back(repo("Alice/Tool"));
  // The list now holds this name in two spellings; one pin must withdraw both from the offer.
  s.click("korvo-github-pin-alice/tool");
  s.w.redraw();
  EXPECT_FALSE(s.shows("korvo-github-pin-Alice/Tool"));
  EXPECT_EQ(pinned(s), (Names{"alice/site", "bob/lib", "alice/tool"}));

  // Unpinning the first one keeps the order of the rest.
  s.click("korvo-github-unpin-alice/site");
  EXPECT_EQ(pinned(s), (Names{"bob/lib", "alice/tool"}));
  // With both remaining names pinned, one of them in other capitals, nothing is left to offer and
  // the caption goes too.
  s.w.view->github.repositories = {repo("bob/lib"), repo("Alice/Tool")};
  s.w.redraw();
  EXPECT_EQ(s.text("korvo-settings-github").find("RECENT"), std::string::npos)
      << "every listed repository is pinned, whatever its capitals";
}

TEST(GithubSection, TwentyUnpinnedRepositoriesOfferTheFirstEight) {
  SettingsPageWindow s;
  for (int i = 0; i < 20; ++i) {
    s.w.view->github.repositories.push_back(repo(fmt::format("o/r{}", i)));
  }
  s.open();
  EXPECT_NE(s.text("korvo-settings-github").find("RECENT"), std::string::npos);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    // Checks both sides of the limit: r0 to r7 are offered in list order, and r8 to r19 are not.
    EXPECT_EQ(s.shows(fmt::format("korvo-github-pin-o/r{}", i)), i < 8);
  }
}

}  // namespace
}  // namespace korvo::gui
