/*
 * Checks pinned workspaces from path expansion through the saved settings to the button and the
 * request sent on opening one. The plain cases change a window's settings with set_pin and compare
 * them with what is read back from the config directory. The button is also clicked in a test
 * window, and the last case runs against a fake server and reads its log. HOME is set wherever a
 * local "~" is expanded, so results don't depend on who runs the tests.
 */
#include "korvo/gui/window/tab_bar/pinned_workspaces.h"

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/session/command_workers.h"
#include "korvo/gui/window/tab_bar/pinned_workspace_test_support.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"
#include "korvo_ui/element_extras.h"
#include "korvo_ui/harness.h"
#include "testing/scoped_env.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using settings::SavedWorkspace;
using testing::AttachFixture;
using testing::requests_for;
using testing::set_pin;
using testing::ShellFixture;

// Joins endpoint and path, such as "m1:/srv/db", so that a failed comparison prints readable
// lists. Names and sessions are left out and need checks of their own.
std::vector<std::string> pinned_paths(const std::vector<SavedWorkspace>& pinned) {
  std::vector<std::string> out;
  for (const auto& entry : pinned) out.push_back(entry.endpoint + ":" + entry.path);
  return out;
}

// The text of every text element in `element` and its children, in order.
void collect_texts(korvo_ui::Element& element, std::string& out) {
  // An element's own text comes before that of its children, so the result follows the tree from
  // the top down.
  if (const auto* text = std::get_if<korvo_ui::TextContent>(&element.content())) {
    for (const auto& run : text->runs) out += run.text;
  }
  for (auto& child : element.child_elements()) collect_texts(child, out);
}

TEST(PinnedWorkspaces, PathsExpandWithTheHomeOfTheirEndpoint) {
  korvo_testing::ScopedEnv home({{"HOME", "/home/tester"}});
  ShellFixture f;
  auto view = f.open_window();
  // The home of m1 ends in "/" on purpose: "~/src" must become "/home/m1/src" without a doubled
  // slash. The machine called "Local" differs from the endpoint "local" only by its capital
  // letter.
  view->machine_homes = {{"m1", "/home/m1/"}, {"Local", "/srv/upper"}};
  const struct {
    std::string_view endpoint, path, expanded;
  } kCases[] = {
      {"local", "~/src", "/home/tester/src"}, {"local", "~", "/home/tester"},
      {"local", "/srv/app", "/srv/app"},      {"m1", "~/src", "/home/m1/src"},
      {"m1", "/srv/app", "/srv/app"},         {"m2", "~/src", "~/src"},  // no home known yet
      {"Local", "~/src", "/srv/upper/src"},  // a machine's name, not this computer
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(fmt::format("{} {}", c.endpoint, c.path));
    EXPECT_EQ(expand_path(*view, c.endpoint, c.path), c.expanded);
  }
  // With no home recorded, "Local" must keep its "~" and not fall back to HOME.
  view->machine_homes.clear();
  EXPECT_EQ(expand_path(*view, "Local", "~/src"), "~/src") << "never this computer's home";
}

TEST(PinnedWorkspaces, APathIsPinnedOnceWhateverItsTrailingSlashAndBothWaysAreSaved) {
  korvo_testing::ScopedEnv home({{"HOME", "/home/tester"}});
  ShellFixture f;
  auto view = f.open_window();
  // The second call names the same folder without the slash and must add nothing. The first
  // spelling stays, which is why the expected list still has "/srv/app/".
  set_pin(view, "local", "/srv/app/", true);
  set_pin(view, "local", "/srv/app", true);
  set_pin(view, "local", "~/web", true);
  const std::vector<std::string> both{"local:/srv/app/", "local:/home/tester/web"};
  EXPECT_EQ(pinned_paths(view->settings.pinned_workspaces), both);
  // Loading from the config directory shows that each change reached the disk and not just the
  // window's copy.
  EXPECT_EQ(pinned_paths(settings::Settings::load(f.config_dir()).pinned_workspaces), both);
  EXPECT_EQ(pinned_workspace_index(*view, "local", "/srv/app"), 0u);
  // More than one trailing slash is ignored as well.
  EXPECT_EQ(pinned_workspace_index(*view, "local", "/srv/app//"), 0u);
  EXPECT_EQ(pinned_workspace_index(*view, "local", "/home/tester/web"), 1u);
  EXPECT_EQ(pinned_workspace_index(*view, "m1", "/srv/app"), std::nullopt) << "another endpoint";
  EXPECT_EQ(pinned_count(*view), 2u);

  set_pin(view, "local", "/srv/other", false);
  EXPECT_EQ(pinned_paths(view->settings.pinned_workspaces), both) << "not pinned: nothing goes";
  // Removes the entry stored as "/srv/app/", so unpinning ignores the slash just as pinning does.
  set_pin(view, "local", "/srv/app", false);
  const std::vector<std::string> one{"local:/home/tester/web"};
  EXPECT_EQ(pinned_paths(view->settings.pinned_workspaces), one);
  EXPECT_EQ(pinned_paths(settings::Settings::load(f.config_dir()).pinned_workspaces), one);
  // The entry was stored as "/home/tester/web", so the "~" has to be expanded before it can be
  // found.
  set_pin(view, "local", "~/web", false);
  EXPECT_TRUE(view->settings.pinned_workspaces.empty());
}

TEST(PinnedWorkspaces, AnotherSessionsEntriesAreNeitherCountedNorFound) {
  ShellFixture f;
  auto view = f.open_window();
  // The entries below belong to "work", so they are foreign only as long as this window has no
  // session name.
  ASSERT_EQ(view->session_name, std::nullopt);
  // Written straight into the list, because set_pin records the window's own session.
  view->settings.pinned_workspaces = {{"work", "local", "/srv/app", "app"},
                                      {"work", "m1", "/srv/db", "db"}};
  EXPECT_EQ(pinned_count(*view), 0u);
  EXPECT_EQ(pinned_workspace_index(*view, "local", "/srv/app"), std::nullopt);
  // Two entries exist, yet the button stays away because neither is of this session.
  EXPECT_FALSE(render_pinned_button(*view, "korvo-pinned"));

  set_pin(view, "local", "/srv/app", true);
  EXPECT_EQ(view->settings.pinned_workspaces.size(), 3u) << "ours beside theirs";
  EXPECT_EQ(pinned_count(*view), 1u);
  // The new entry follows the two foreign ones at 0 and 1. The index is a place in the whole list,
  // not a rank within the session.
  EXPECT_EQ(pinned_workspace_index(*view, "local", "/srv/app"), 2u);
  // The foreign entry has the same endpoint and path, so only the session keeps it from being
  // removed.
  set_pin(view, "local", "/srv/app", false);
  EXPECT_EQ(pinned_paths(view->settings.pinned_workspaces),
            (std::vector<std::string>{"local:/srv/app", "m1:/srv/db"}))
      << "unpinning ours leaves theirs";
}

TEST(PinnedWorkspaces, TheButtonCountsThisSessionsPinsAndTogglesThePopover) {
  ShellFixture f;
  auto view = f.open_window();
  set_pin(view, "local", "/srv/app", true);
  set_pin(view, "m1", "/srv/db", true);
  // A third pin, of another session, which the expected count of 2 leaves out.
  view->settings.pinned_workspaces.push_back({"work", "local", "/srv/web", "web"});

  auto button = render_pinned_button(*view, "korvo-pinned");
  ASSERT_TRUE(button);
  ASSERT_TRUE(button->extras_if() && button->extras_if()->tooltip);
  // The tooltip is built on demand, so it has to be called before its text can be read.
  auto tooltip = button->extras_if()->tooltip(view->window);
  std::string text;
  collect_texts(tooltip, text);
  EXPECT_EQ(text, "Pinned workspaces · 2");

  korvo_ui::TestWindow t(f.ui(), QSizeF(200, 100));
  // The button is rendered afresh on each draw and so follows the changes made to the pins between
  // clicks.
  t.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().child(*render_pinned_button(*view, "korvo-pinned"));
  });
  t.draw();
  EXPECT_EQ(t.bounds("korvo-pinned")->size(), QSizeF(28, 26));
  // Opened by hand to show that the click closes it.
  view->overlays.session_menu_open = true;
  t.click("korvo-pinned");
  EXPECT_TRUE(view->overlays.pinned_open);
  EXPECT_TRUE(view->overlays.pinned_here) << "it has entries";
  EXPECT_FALSE(view->overlays.session_menu_open);
  t.click("korvo-pinned");
  EXPECT_FALSE(view->overlays.pinned_open);

  // Only another machine's workspace left for this computer's window: the menu still lists it,
  // so it still holds the grid and Escape.
  set_pin(view, "local", "/srv/app", false);
  // Draws once more so that the click meets a button built after the unpinning.
  t.draw();
  t.click("korvo-pinned");
  EXPECT_TRUE(view->overlays.pinned_open);
  EXPECT_TRUE(view->overlays.pinned_here);
}

// A machine's pinned "~/app", pinned before the window knew that machine's home, opens at the
// home the window knows now. The machine is this computer's fake daemon again, reached through
// the fake ssh.
TEST(PinnedWorkspaces, APinnedHomePathOpensExpandedForItsMachine) {
  // The fake ssh lies in the same directory as the fake binary.
  const auto fake_ssh = std::filesystem::path(FAKE_DASKO_PATH).parent_path() / "fake-ssh";
  // Declared before the fixture, so the variable is restored only after the fixture has been
  // destroyed.
  korvo_testing::ScopedEnv ssh({{"DASKO_SSH", fake_ssh.string()}});
  AttachFixture f;
  // Gives the fake server an empty result for workspace.open, so the request gets an answer.
  f.script(R"({"api": {"replies": {"workspace.open": {"result": {}}}}})");
  f.start_server("default");
  auto view = f.open_window();
  ASSERT_TRUE(f.tick_until(view, [](const KorvoView& v) { return v.session_attached; }));
  // The machine is added by hand only after the window's own machine lists have settled.
  ASSERT_TRUE(f.settle_machine_lists(view));
  korvo_client::machines::MachineInfo m1;
  m1.id = "m1";
  m1.destination = "box";
  m1.remote_binary = FAKE_DASKO_PATH;
  m1.enabled = true;
  view->machines.push_back(m1);

  set_pin(view, "m1", "~/app", true);
  // No home is known for m1 at this point, so the path is stored just as it was typed.
  ASSERT_EQ(pinned_paths(view->settings.pinned_workspaces), std::vector<std::string>{"m1:~/app"});
  view->machine_homes["m1"] = "/home/box";
  // The stored "~/app" is found through its expanded form although the entry itself did not
  // change.
  EXPECT_EQ(pinned_workspace_index(*view, "m1", "/home/box/app"), 0u);
  // This copy still holds "~/app", so the expansion checked below has to happen while opening.
  const SavedWorkspace entry = view->settings.pinned_workspaces.front();
  view.update([&](KorvoView& v, korvo_ui::Context& cx) { open_saved_workspace(v, cx, entry); });
  // The request goes out some time after the call, so the test ticks until the log shows it. The
  // status text is printed if it never comes.
  ASSERT_TRUE(f.tick_until(view, [&](const KorvoView&) {
    return !requests_for(f, "workspace.open").empty();
  })) << view->status_text;
  const auto sent = requests_for(f, "workspace.open");
  ASSERT_EQ(sent.size(), 1u);
  // Matching the whole params object also shows that the path is the only parameter sent.
  EXPECT_NE(sent[0].find(R"("params":{"path":"/home/box/app"})"), std::string::npos) << sent[0];
}

}  // namespace
}  // namespace korvo::gui
