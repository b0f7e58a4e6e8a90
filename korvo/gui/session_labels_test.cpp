/*
 * Checks the helpers that edit saved session settings and those that turn workspaces, paths and
 * agents into text for the window. The settings tests start from a fresh Settings for each case,
 * seed it through its public maps and lists, call one helper and read the same maps back. The path
 * and agent tests go through tables whose order mirrors the order of fallbacks, so each row takes
 * away the source that won in the row before or adds a rival to it. SCOPED_TRACE puts the row's
 * label or key into a failure message, since the assertions are shared by all rows.
 */
#include "korvo/gui/session_labels.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvo::gui {
namespace {

using korvo::settings::SavedWorkspace;
using korvo::settings::Settings;

TEST(SetSessionLabel, StoresATrimmedLabelAndRemovesOwnNameOrBlank) {
  const struct {
    std::string_view label;
    // An empty optional means the entry must be gone from the map, which is different from an
    // entry holding an empty string.
    std::optional<std::string> stored;
  } kCases[] = {
      {"  Client work ", "Client work"},
      {"work", std::nullopt},      // the session's own name
      {"  work\t", std::nullopt},  // its own name once trimmed
      {"   ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    Settings s;
    // The old label makes removal visible: without it, a call that did nothing would pass the
    // blank and own-name rows. The second entry shows that neighbours are left alone.
    s.session_labels["work"] = "old";
    s.session_labels["other"] = "kept";
    set_session_label(s, "work", c.label);
    auto it = s.session_labels.find("work");
    EXPECT_EQ(it == s.session_labels.end() ? std::nullopt : std::optional(it->second), c.stored);
    EXPECT_EQ(s.session_labels.at("other"), "kept");
  }
}

TEST(SetSessionIcon, StoresChosenIconsAndDropsTheDefaultOrUnknown) {
  const struct {
    std::string_view key;
    bool stored;
  } kCases[] = {{"user", true},      {"cloud", true},         {"blocks", true},
                {"briefcase", true}, {"monitor-cloud", true}, {"flask-conical", true},
                {"layers", false},   {"rocket", false},       {"", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    Settings s;
    // Seeded so that a refused key has something to erase. With "rocket" the old "cloud" must
    // disappear, not stay as the previous choice.
    s.session_icons["work"] = "cloud";
    set_session_icon(s, "work", c.key);
    EXPECT_EQ(s.session_icons.contains("work"), c.stored);
    // at() throws for a missing key, so the value is compared only for the rows that expect an
    // entry.
    if (c.stored) {
      EXPECT_EQ(s.session_icons.at("work"), c.key);
    }
  }
}

TEST(RememberRecentWorkspace, KeepsOneEntryPerWorkspaceNewestFirstAndEightAtMost) {
  Settings s;
  // Name and endpoint stay fixed, so the path alone tells these workspaces apart.
  auto ws = [](std::string path) { return SavedWorkspace{"work", "local", std::move(path), ""}; };
  for (int i = 0; i < 8; ++i) remember_recent_workspace(s, ws("/p/" + std::to_string(i)));
  // ASSERT, not EXPECT, because front() on an empty list is undefined. The order is now 7, 6, 5,
  // 4, 3, 2, 1, 0.
  ASSERT_EQ(s.recent_workspaces.size(), 8u);
  EXPECT_EQ(s.recent_workspaces.front().path, "/p/7");

  // The same workspace again (trailing slash and all) moves to the front without a copy.
  remember_recent_workspace(s, ws("/p/3/"));
  ASSERT_EQ(s.recent_workspaces.size(), 8u);
  // The newest spelling of the path replaces the old one, so the slash is kept: 3/, 7, 6, 5, 4, 2,
  // 1, 0.
  EXPECT_EQ(s.recent_workspaces.front().path, "/p/3/");
  EXPECT_EQ(std::count_if(s.recent_workspaces.begin(), s.recent_workspaces.end(),
                          [](const SavedWorkspace& w) { return w.path.starts_with("/p/3"); }),
            1);

  // A ninth distinct one pushes the oldest out.
  remember_recent_workspace(s, ws("/p/8"));
  ASSERT_EQ(s.recent_workspaces.size(), 8u);
  EXPECT_EQ(s.recent_workspaces.front().path, "/p/8");
  // Entry 0 was last and falls off: 8, 3/, 7, 6, 5, 4, 2, 1.
  EXPECT_EQ(s.recent_workspaces.back().path, "/p/1");

  // Another endpoint's folder of the same path is another workspace.
  remember_recent_workspace(s, SavedWorkspace{"work", "mini", "/p/8", ""});
  // The "mini" entry is in front and the "local" one moved to index 1. Had the two been merged,
  // index 1 would hold "/p/3/".
  EXPECT_EQ(s.recent_workspaces[1].path, "/p/8");
}

korvo_client::ShellWorkspace workspace(std::string cwd) {
  korvo_client::ShellWorkspace w;
  w.cwd = std::move(cwd);
  return w;
}

TEST(DisplayPath, AbbreviatesHomesThenUsesHomeRelativeWorkspaces) {
  // With no endpoint home known, "~/proj" is the hint: its part after the tilde is found in
  // "/home/bob/proj/x", so what stands before it is taken as the home and "~/proj/x" results.
  // "/srv" has no tilde and changes none of the rows.
  const std::vector<korvo_client::ShellWorkspace> remote = {workspace("/srv"), workspace("~/proj")};
  const std::vector<korvo_client::ShellWorkspace> none;
  const struct {
    const char* what;
    std::optional<std::string_view> endpoint_home;
    std::optional<std::string_view> local_home;
    // A reference, so the vectors above must be declared before the table and outlive it.
    const std::vector<korvo_client::ShellWorkspace>& workspaces;
    std::string_view path;
    std::string_view shown;
  } kCases[] = {
      {"below the home", std::nullopt, "/home/ann/", none, "/home/ann/src/app", "~/src/app"},
      {"the home", std::nullopt, "/home/ann/", none, "/home/ann", "~"},
      {"a longer name", std::nullopt, "/home/ann/", none, "/home/annex", "/home/annex"},
      {"the endpoint's home first", "/home/bob", "/home/ann", none, "/home/bob/x", "~/x"},
      {"then this computer's", "/home/bob", "/home/ann", none, "/home/ann/x", "~/x"},
      {"remote, from a workspace", std::nullopt, "/home/ann", remote, "/home/bob/proj/x",
       "~/proj/x"},
      {"remote, the workspace itself", std::nullopt, std::nullopt, remote, "/home/bob/proj",
       "~/proj"},
      {"only a whole folder counts", std::nullopt, "/home/ann", remote, "/home/bob/project/x",
       "/home/bob/project/x"},
      {"a path with a tilde is kept", std::nullopt, std::nullopt, remote, "~x/proj", "~x/proj"},
      {"no workspaces", std::nullopt, std::nullopt, none, "/home/bob/proj/x", "/home/bob/proj/x"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    DisplayPathSource source{c.endpoint_home, c.local_home, c.workspaces};
    EXPECT_EQ(display_path(source, c.path), c.shown);
  }
}

TEST(AgentRow, LabelsAndColours) {
  using korvo_client::control::AgentInfo;
  // Starts each row from the same idle agent and returns it by value, which lets the table be
  // built in one expression. A row then shows just the fields it depends on.
  auto agent = [](auto edit) {
    AgentInfo a{.pane = "p1", .agent = "claude", .status = "idle"};
    edit(a);
    return a;
  };
  const struct {
    const char* what;
    AgentInfo agent;
    std::string_view label;
    std::array<std::uint8_t, 3> color;
  } kCases[] = {
      {"title first",
       agent([](AgentInfo& a) {
         a.agent_session_title = "Fix login";
         a.name = "ann";
         a.status = "done";
       }),
       "Fix login",
       {50, 215, 75}},
      {"then the name",
       agent([](AgentInfo& a) {
         a.name = "ann";
         a.status = "working";
       }),
       "ann",
       {255, 159, 10}},
      {"then the last folder",
       agent([](AgentInfo& a) {
         // Trailing slashes are skipped when the last folder is taken, giving "app". A path of
         // slashes only has no folder, so the next row falls through to the kind.
         a.cwd = "/w/app//";
         a.status = "blocked";
       }),
       "app",
       {255, 95, 86}},
      {"then the kind", agent([](AgentInfo& a) { a.cwd = "///"; }), "claude", {128, 0, 255}},
      {"a capital status is another status",
       agent([](AgentInfo& a) { a.status = "Done"; }),
       "claude",
       {128, 0, 255}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The last argument is the colour for statuses without one of their own, as floats that are
    // clamped and rounded to bytes: 0.5 * 255 = 127.5 becomes 128, -0.2 becomes 0 and 1.7 becomes
    // 255. That is the {128, 0, 255} of the idle and "Done" rows.
    AgentRow row = agent_row("local", "This Mac", c.agent, "~/app", {0.5f, -0.2f, 1.7f});
    EXPECT_EQ(row.label, c.label);
    EXPECT_EQ(row.color, c.color);
    EXPECT_EQ(row.endpoint_key, "local");
    EXPECT_EQ(row.caption, "This Mac");
    EXPECT_EQ(row.pane, "p1");
    EXPECT_EQ(row.status, c.agent.status);
    EXPECT_EQ(row.path, "~/app");
  }
}

}  // namespace
}  // namespace korvo::gui
