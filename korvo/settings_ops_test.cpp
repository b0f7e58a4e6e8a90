/*
 * Checks the list edits of the settings record and the window functions that save after them,
 * using GoogleTest. The record's operations are tested directly on a fresh `Settings`, with tables
 * of cases where several inputs share one check. Workspace entries come from one helper that fixes
 * the endpoint, so they differ by session, path and name only. The window functions run against a
 * fake window that keeps a copy of the record at each save, which shows both how often a save
 * happened and that the edit came before it.
 */
#include <gtest/gtest.h>

#include "korvo/settings.h"

namespace korvo::settings {
namespace {

using Texts = std::vector<std::string>;

TEST(GithubPinned, ComparesAsciiCaseInsensitively) {
  Settings s;
  // Two spellings of one repository: pinning a third adds nothing, and unpinning must remove both.
  s.github_pinned = {"owner/repo", "Owner/Repo", "x/y"};
  s.set_github_pinned("OWNER/REPO", true);
  EXPECT_EQ(s.github_pinned, (Texts{"owner/repo", "Owner/Repo", "x/y"}));
  s.set_github_pinned("OWNER/REPO", false);
  EXPECT_EQ(s.github_pinned, (Texts{"x/y"}));
  s.set_github_pinned("new/Ärger", true);
  s.set_github_pinned("new/ärger", true);  // differs outside ASCII: another repository
  EXPECT_EQ(s.github_pinned, (Texts{"x/y", "new/Ärger", "new/ärger"}));
  s.set_github_pinned("absent/repo", false);
  EXPECT_EQ(s.github_pinned.size(), 3u);
}

TEST(GithubPinned, MovesOnePlaceAndStopsAtTheEnds) {
  const struct {
    const char* repo;
    bool up;
    Texts after;
  } kCases[] = {
      {"B", true, {"b", "a", "c"}},  {"b", false, {"a", "c", "b"}}, {"a", true, {"a", "b", "c"}},
      {"c", false, {"a", "b", "c"}}, {"zz", true, {"a", "b", "c"}},
  };
  // "B" also shows that the lookup ignores case; "a" up and "c" down meet the ends of the list,
  // and "zz" is not pinned at all.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.repo);
    Settings s;
    s.github_pinned = {"a", "b", "c"};
    s.move_github_pinned(c.repo, c.up);
    EXPECT_EQ(s.github_pinned, c.after);
  }
}

TEST(SessionIcon, OnlyTheSevenNamesElseLayers) {
  Settings s;
  // One listed icon, one unknown, and one that differs from a listed name only by case. "default"
  // below has no entry at all.
  s.session_icons = {{"work", "briefcase"}, {"odd", "rocket"}, {"upper", "Cloud"}};
  EXPECT_EQ(s.session_icon("work"), "briefcase");
  EXPECT_EQ(s.session_icon("odd"), "layers");
  EXPECT_EQ(s.session_icon("upper"), "layers");
  EXPECT_EQ(s.session_icon("default"), "layers");
}

TEST(TolkaOrder, MovesOntoTheTargetsPlace) {
  const struct {
    Texts entries;
    const char* moved;
    const char* target;
    Texts after;
  } kCases[] = {
      {{"a", "b", "c", "d"}, "a", "c", {"b", "c", "a", "d"}},
      {{"a", "b", "c", "d"}, "d", "b", {"a", "d", "b", "c"}},
      {{"a", "b", "a", "c"}, "c", "a", {"c", "a", "b"}},
      {{"a", "b", "c"}, "a", "zz", {"old"}},
      {{"a", "b", "c"}, "zz", "a", {"old"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.moved) + " onto " + c.target);
    Settings s;
    // A marker that survives only if the operation leaves the order alone, as the two rows with
    // the absent "zz" expect.
    s.tolka_order = {"old"};
    s.move_in_tolka_order(c.entries, c.moved, c.target);
    EXPECT_EQ(s.tolka_order, c.after);
  }
}

SavedWorkspace ws(std::optional<std::string> session, std::string path, std::string name = "") {
  return {std::move(session), "local", std::move(path), std::move(name)};
}

TEST(PinnedWorkspaces, LookUpPinAndUnpin) {
  Settings s;
  s.set_pinned(ws("s", "/a", "first name"), true);
  s.set_pinned(ws("s", "/a/", "second name"), true);  // already pinned: the old name stays
  EXPECT_EQ(s.pinned_workspaces, (std::vector<SavedWorkspace>{ws("s", "/a", "first name")}));
  // A trailing slash doesn't make another workspace, and the stored entry comes back with its own
  // path and name.
  EXPECT_EQ(s.pinned_workspace("s", "local", "/a/"), ws("s", "/a", "first name"));
  // No session is different from session "s", so this gives a fresh entry without a name.
  EXPECT_EQ(s.pinned_workspace(std::nullopt, "local", "/a"), ws(std::nullopt, "/a"));
  s.set_pinned(ws("s", "/b"), true);
  s.set_pinned(ws("s", "/a//"), false);
  EXPECT_EQ(s.pinned_workspaces, (std::vector<SavedWorkspace>{ws("s", "/b")}));
}

TEST(PinnedWorkspaces, DragWithinOneSessionOnly) {
  Settings s;
  s.pinned_workspaces = {ws("s1", "/a"), ws("s1", "/b"), ws("s1", "/c"), ws("s2", "/d")};
  // The sessions differ, so nothing moves although both entries are pinned.
  s.move_pinned_workspace(ws("s1", "/a"), ws("s2", "/d"));
  EXPECT_EQ(s.pinned_workspaces[0], ws("s1", "/a"));
  // Down from 0 to 2: without /a the list is /b, /c, /d, and inserting at 2 puts /a after its
  // target /c and before /d.
  s.move_pinned_workspace(ws("s1", "/a/"), ws("s1", "/c"));
  EXPECT_EQ(s.pinned_workspaces, (std::vector<SavedWorkspace>{ws("s1", "/b"), ws("s1", "/c"),
                                                              ws("s1", "/a"), ws("s2", "/d")}));
  // Up from 2 to 0: /a lands before its target /b.
  s.move_pinned_workspace(ws("s1", "/a"), ws("s1", "/b"));
  EXPECT_EQ(s.pinned_workspaces[0], ws("s1", "/a"));
}

TEST(PinnedWorkspaces, SortByLabelThenReverse) {
  Settings s;
  // The labels of session "s" compare as "beta", "alpha" and "gamma", the last taken from the
  // path. They fill places 0, 2 and 3, while the other session's entry has to stay at place 1.
  s.pinned_workspaces = {ws("s", "/1", "beta"), ws("other", "/o"), ws("s", "/2", " Alpha "),
                         ws("s", "/x/gamma/")};
  s.sort_pinned_workspaces("s");
  EXPECT_EQ(s.pinned_workspaces,
            (std::vector<SavedWorkspace>{ws("s", "/2", " Alpha "), ws("other", "/o"),
                                         ws("s", "/1", "beta"), ws("s", "/x/gamma/")}));
  // The entries are now ascending, so the same call reverses them.
  s.sort_pinned_workspaces("s");
  EXPECT_EQ(s.pinned_workspaces,
            (std::vector<SavedWorkspace>{ws("s", "/x/gamma/"), ws("other", "/o"),
                                         ws("s", "/1", "beta"), ws("s", "/2", " Alpha ")}));
}

TEST(WorkspaceLabel, TrimmedNameElseLastPathComponent) {
  // The trimming covers the no-break space as well as ASCII white space.
  EXPECT_EQ(workspace_label(ws(std::nullopt, "/x/y", "\u00a0 Name \n")), "Name");
  EXPECT_EQ(workspace_label(ws(std::nullopt, "/x/gamma//", "  ")), "gamma");
  EXPECT_EQ(workspace_label(ws(std::nullopt, "///")), "/");
  EXPECT_EQ(workspace_label(ws(std::nullopt, "")), "");
  EXPECT_EQ(workspace_label(ws(std::nullopt, "plain")), "plain");
}

// Stands in for the main window: its own copy of the settings and a count of saves.
class FakeWindow : public SettingsWindow {
 public:
  Settings& settings() override { return settings_; }
  void save_settings() override {
    ++saves;
    // Copies the record at the time of the save, so `saved.back()` would lack an edit made after
    // it.
    saved.push_back(settings_);
  }
  Settings settings_;
  int saves = 0;
  std::vector<Settings> saved;
};

TEST(SettingsWindowEdits, SaveOnceAfterEveryEditAlsoWhenNothingChanged) {
  FakeWindow window;
  window.settings_.github_pinned = {"a", "b"};
  move_github_repository(window, "a", true);   // first: nothing moves
  move_github_repository(window, "b", false);  // last: nothing moves
  EXPECT_EQ(window.saves, 2);
  EXPECT_EQ(window.saved.back().github_pinned, (Texts{"a", "b"}));
  pin_github_repository(window, "c/d", true);
  EXPECT_EQ(window.saved.back().github_pinned, (Texts{"a", "b", "c/d"}));
  // The order was empty before; it is built from the entries passed in, [x, y], and x dropped on y
  // lands after it.
  reorder_chat(window, {"x", "y"}, "x", "y");
  EXPECT_EQ(window.saved.back().tolka_order, (Texts{"y", "x"}));
  pin_workspace(window, ws(std::nullopt, "/w"), true);
  // Dropping an entry on itself changes nothing but still saves.
  drop_pinned_workspace(window, ws(std::nullopt, "/w"), ws(std::nullopt, "/w"));
  sort_pinned_workspaces(window, std::nullopt);
  // Two moves, a repository pin, a reorder, a workspace pin, a drop and a sort: seven edits, seven
  // saves.
  EXPECT_EQ(window.saves, 7);
  EXPECT_EQ(window.saved.back().pinned_workspaces.size(), 1u);
}

}  // namespace
}  // namespace korvo::settings
