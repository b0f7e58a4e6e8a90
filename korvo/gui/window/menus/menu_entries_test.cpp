// korvo/gui/window/menus/menu_entries_test.cpp — what each context menu lists, titled and tagged.
#include "korvo/gui/window/menus/menu_entries.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/style/icons.h"
#include "korvo/gui/window/menus/menu_icons.h"
#include "korvo_ui/svg.h"

namespace korvo::gui {
namespace {

using korvo_ui::ContextItem;
using korvo_ui::ContextMenuEntry;
using korvo_ui::ContextSubmenu;
using Titles = std::vector<std::string>;

// A menu as the user reads it: "-" for a separator, "[x] " before a checked item, "Title/" before
// each entry of a submenu.
Titles entry_titles(const std::vector<ContextMenuEntry>& entries, const std::string& prefix = "") {
  // Flattening the menu into strings lets one comparison cover order, titles, checks and nesting,
  // and a failure prints something readable.
  Titles out;
  for (const ContextMenuEntry& e : entries) {
    if (const auto* item = std::get_if<ContextItem>(&e.kind)) {
      out.push_back(prefix + (item->checked ? "[x] " : "") + item->label);
    } else if (const auto* sub = std::get_if<ContextSubmenu>(&e.kind)) {
      // The recursion passes the submenu's path on as the prefix, so Copy Path comes back as
      // "Quick Actions/Copy Path". The returned vector lives until the loop ends, which lets its
      // strings be moved out.
      for (std::string& t : entry_titles(sub->entries, prefix + sub->label + "/")) {
        out.push_back(std::move(t));
      }
    } else {
      // What is neither an item nor a submenu is taken to be a separator, and it keeps the prefix
      // too, so one inside a submenu would be visible.
      out.push_back(prefix + "-");
    }
  }
  return out;
}

// The commands of a menu's items, depth first.
std::vector<MenuCommand> entry_commands(const std::vector<ContextMenuEntry>& entries) {
  // Separators and the submenus' own titles add nothing, as neither has a tag. The result is
  // exactly the commands that can be picked.
  std::vector<MenuCommand> out;
  for (const ContextMenuEntry& e : entries) {
    if (const auto* item = std::get_if<ContextItem>(&e.kind)) {
      out.push_back(menu_pick(item->tag).command);
    } else if (const auto* sub = std::get_if<ContextSubmenu>(&e.kind)) {
      for (MenuCommand c : entry_commands(sub->entries)) out.push_back(c);
    }
  }
  return out;
}

// Targets by the fields their menus read.
WorkspaceTarget workspace_on(std::optional<std::string> branch) {
  // Only the branch is set. The other fields keep their defaults, because the workspace's menu
  // does not read them.
  WorkspaceTarget t;
  t.branch = std::move(branch);
  return t;
}
SavedWorkspaceTarget saved_workspace(bool pinned) {
  // The target's own flag is what this menu reads, so a case can set the request's `pinned` to the
  // opposite and show that it is ignored.
  SavedWorkspaceTarget t;
  t.pinned = pinned;
  return t;
}
FileEntryTarget file_entry(bool folder, bool root) {
  // `folder` chooses between the two download entries, and `root` removes Rename and Delete. The
  // cases below use three of the combinations: root folder, plain folder and file.
  FileEntryTarget t;
  t.folder = folder;
  t.root = root;
  return t;
}

TEST(MenuEntries, EachTargetListsItsEntriesAsItsRequestSays) {
  // With both page dimensions known, each preset's label gains a size: Responsive shows the page's
  // own 1440×900, and the others show fixed ones such as 390×844 for Mobile.
  const MenuViewport sized{.page_width = 1440, .page_height = 900, .preset = 0};
  // Each row is a request and the complete menu it must give, so an extra, missing or misplaced
  // entry fails as surely as a wrong title. Cases that differ in one flag stand next to each
  // other, as do the branch that is empty and the branch that is absent.
  const struct {
    const char* name;
    MenuRequest request;
    Titles titles;
  } kCases[] = {
      {"workspace in a worktree, pinned, paths shown",
       MenuRequest{
           .target = workspace_on("main"), .in_worktree = true, .show_paths = true, .pinned = true},
       {"Close", "Rename", "Unpin this Workspace", "Hide Path", "Quick Actions/Copy Path",
        "Quick Actions/Copy Branch", "Delete Worktree", "New Git Worktree"}},
      {"workspace on an unnamed branch",
       MenuRequest{.target = workspace_on("")},
       {"Close", "Rename", "Pin this Workspace", "Show Path", "Quick Actions/Copy Path",
        "New Git Worktree"}},
      {"workspace outside git",
       MenuRequest{.target = workspace_on(std::nullopt)},
       {"Close", "Rename", "Pin this Workspace", "Show Path", "Quick Actions/Copy Path"}},
      // A saved workspace is pinned as its target says, whatever the request's flag for a row.
      {"saved workspace, pinned",
       MenuRequest{.target = saved_workspace(true)},
       {"Unpin this Workspace", "Copy Path"}},
      {"saved workspace",
       MenuRequest{.target = saved_workspace(false), .pinned = true},
       {"Pin this Workspace", "Copy Path"}},
      {"status filter: done",
       MenuRequest{.target = StatusFilterTarget{"done"}},
       {"All Statuses", "-", "Blocked", "[x] Done", "Working", "Idle"}},
      {"status filter: none",
       MenuRequest{.target = StatusFilterTarget{}},
       {"[x] All Statuses", "-", "Blocked", "Done", "Working", "Idle"}},
      {"status filter: unknown status",
       MenuRequest{.target = StatusFilterTarget{"paused"}},
       {"All Statuses", "-", "Blocked", "Done", "Working", "Idle"}},
      {"agent, this workspace only, paths shown",
       MenuRequest{.target = AgentTarget{}, .show_paths = true, .workspace_only = true},
       {"Rename", "Close", "Hide Path", "-", "Show All Workspaces"}},
      {"agent",
       MenuRequest{.target = AgentTarget{}},
       {"Rename", "Close", "Show Path", "-", "Show Workspace Only"}},
      {"pane without selection, cannot fork",
       MenuRequest{.target = PaneTarget{}},
       {"Paste", "-", "Split Right", "Split Down", "-", "Rename", "Move to Tab", "New Tab", "-",
        "Close Tab"}},
      {"pane with selection, can fork",
       MenuRequest{.target = PaneTarget{.has_selection = true, .can_fork = true}},
       {"Copy", "Paste", "-", "Split Right", "Split Down", "Fork to New Pane", "-", "Rename",
        "Move to Tab", "New Tab", "-", "Close Tab"}},
      {"session tab", MenuRequest{.target = TabTarget{}}, {"Rename Tab", "-", "Close Tab"}},
      {"GitHub with no repositories",
       MenuRequest{.target = GitHubTarget{}},
       {"All Repositories · 0", "Refresh", "-", "Hide Section", "Turn Off GitHub"}},
      {"GitHub with repositories",
       MenuRequest{.target = GitHubTarget{}, .repo_count = 12},
       {"All Repositories · 12", "Refresh", "-", "Hide Section", "Turn Off GitHub"}},
      {"browser tab without an address or notes",
       MenuRequest{.target = BrowserTabTarget{}},
       {"Notes", "Viewport/[x] Responsive", "Viewport/16:10", "Viewport/4:3", "Viewport/Mobile",
        "Viewport/Tablet"}},
      {"browser tab with notes shown and a page of known size",
       MenuRequest{.target = BrowserTabTarget{"https://example.com"},
                   .notes_count = 3,
                   .notes_shown = true,
                   .viewport = sized},
       {"[x] Notes · 3", "Viewport/[x] Responsive (1440×900)", "Viewport/16:10 (1280×800)",
        "Viewport/4:3 (1024×768)", "Viewport/Mobile (390×844)", "Viewport/Tablet (768×1024)", "-",
        "Open in Default Browser", "Copy URL"}},
      {"browser tab whose default browser is known",
       MenuRequest{.target = BrowserTabTarget{"https://example.com", "Example Browser"},
                   .viewport = {.page_width = 800, .page_height = 600, .preset = 0}},
       {"Notes", "Viewport/[x] Responsive (800×600)", "Viewport/16:10 (1280×800)",
        "Viewport/4:3 (1024×768)", "Viewport/Mobile (390×844)", "Viewport/Tablet (768×1024)", "-",
        "Open in Example Browser", "Copy URL"}},
      {"browser tab whose page height is not known",
       MenuRequest{.target = BrowserTabTarget{},
                   .viewport = {.page_width = 1440,
                                .page_height = 0,
                                .preset = static_cast<std::uint16_t>(MenuCommand::ViewportMobile)}},
       {"Notes", "Viewport/Responsive", "Viewport/16:10", "Viewport/4:3", "Viewport/[x] Mobile",
        "Viewport/Tablet"}},
      {"file tree root",
       MenuRequest{.target = file_entry(true, true)},
       {"New File", "New Folder", "Upload Files…", "-", "Download as Archive…", "Copy Path"}},
      {"file",
       MenuRequest{.target = file_entry(false, false)},
       {"New File", "New Folder", "Upload Files…", "-", "Rename", "Download…", "Copy Path", "-",
        "Delete"}},
      {"folder",
       MenuRequest{.target = file_entry(true, false)},
       {"New File", "New Folder", "Upload Files…", "-", "Rename", "Download as Archive…",
        "Copy Path", "-", "Delete"}},
  };
  for (const auto& c : kCases) {
    // Names the failing row in the output; the comparison is the same line for all of them.
    SCOPED_TRACE(c.name);
    // The defaults of MenuRequest are under test as well, since most rows set only the target and
    // the flags they are about.
    EXPECT_EQ(entry_titles(menu_entries(c.request)), c.titles);
  }
}

TEST(MenuEntries, ItemsCarryTheTagOfTheirCommand) {
  using enum MenuCommand;
  // Titles alone would not reveal an item tagged with the wrong command. These rows cover both
  // submenus, whose items are tagged like the top-level ones, and the Unpin side of the pin entry.
  const struct {
    const char* name;
    MenuRequest request;
    std::vector<MenuCommand> commands;
  } kCases[] = {
      {"workspace",
       MenuRequest{.target = workspace_on("main"), .in_worktree = true, .pinned = true},
       {Close, Rename, Unpin, TogglePaths, CopyPath, CopyBranch, DeleteWorktree, NewWorktree}},
      {"browser tab",
       MenuRequest{.target = BrowserTabTarget{"https://example.com"}},
       {Notes, ViewportResponsive, Viewport16x10, Viewport4x3, ViewportMobile, ViewportTablet,
        OpenInDefaultBrowser, CopyUrl}},
      {"status filter",
       MenuRequest{.target = StatusFilterTarget{}},
       {AllStatuses, Blocked, Done, Working, Idle}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto entries = menu_entries(c.request);
    // The order is that of the menu read from top to bottom, with a submenu's commands at the
    // submenu's place: CopyPath and CopyBranch stand between TogglePaths and DeleteWorktree.
    EXPECT_EQ(entry_commands(entries), c.commands);
    for (const ContextMenuEntry& e : entries) {
      if (const auto* item = std::get_if<ContextItem>(&e.kind)) {
        // Looks at top-level items only. None of them carries a size, so the upper bits of their
        // tags must be zero.
        EXPECT_EQ(menu_pick(item->tag).extra, 0u) << item->label;
      }
    }
  }
}

// The carried icon an entry shows, by name: "" for none.
std::string icon_name(const korvo_ui::ContextIcon& icon) {
  // Null is told apart from an icon that is not among the carried ones: the first gives an empty
  // string, the second "?". An unexpected image therefore cannot pass for a missing one.
  if (!icon) return "";
  for (std::string_view name : style::icon_names()) {
    // The search goes from icon back to name, by comparing with what the style module returns for
    // each name it lists.
    if (style::icon_bytes(name) == icon) return std::string(name);
  }
  return "?";
}

// A menu's entries as "Title:icon", submenus as "Title:icon/" before their own.
Titles entry_icons(const std::vector<ContextMenuEntry>& entries, const std::string& prefix = "") {
  // Separators are left out, as they have no image, so these lists are shorter than the ones
  // entry_titles gives.
  Titles out;
  for (const ContextMenuEntry& e : entries) {
    if (const auto* item = std::get_if<ContextItem>(&e.kind)) {
      // The colon is written even when there is no image, so "Blocked:" states that none is
      // expected.
      out.push_back(prefix + item->label + ":" + icon_name(item->icon));
    } else if (const auto* sub = std::get_if<ContextSubmenu>(&e.kind)) {
      // The submenu's title and icon become the prefix of its entries instead of a line of their
      // own. An empty submenu would therefore leave no trace in the result.
      const std::string head = prefix + sub->label + ":" + icon_name(sub->icon) + "/";
      for (std::string& t : entry_icons(sub->entries, head)) out.push_back(std::move(t));
    }
  }
  return out;
}

TEST(MenuEntries, EntriesShowTheImageOfTheirKindAndPresetsAndStatusesNone) {
  // The expected names are those of the carried icons, not the symbol names in kTitles: the symbol
  // "xmark" must come out as "x", and "trash" as "trash-2". The rows thus check the title table
  // and the symbol mapping together. Toggled images are covered too: with paths shown the eye
  // becomes "eye-off", and a pinned saved workspace shows "pin-off".
  const struct {
    const char* name;
    MenuRequest request;
    Titles icons;
  } kCases[] = {
      {"workspace with paths shown",
       MenuRequest{.target = workspace_on("main"), .in_worktree = true, .show_paths = true},
       {"Close:x", "Rename:pencil", "Pin this Workspace:pin", "Hide Path:eye-off",
        "Quick Actions:zap/Copy Path:copy", "Quick Actions:zap/Copy Branch:copy",
        "Delete Worktree:trash-2", "New Git Worktree:git-branch"}},
      {"pinned saved workspace",
       MenuRequest{.target = saved_workspace(true)},
       {"Unpin this Workspace:pin-off", "Copy Path:copy"}},
      {"agent",
       MenuRequest{.target = AgentTarget{}},
       {"Rename:pencil", "Close:x", "Show Path:eye", "Show Workspace Only:app-window"}},
      {"status filter",
       MenuRequest{.target = StatusFilterTarget{}},
       {"All Statuses:", "Blocked:", "Done:", "Working:", "Idle:"}},
      {"pane",
       MenuRequest{.target = PaneTarget{.has_selection = true, .can_fork = true}},
       {"Copy:copy", "Paste:clipboard-paste", "Split Right:columns-2", "Split Down:rows-2",
        "Fork to New Pane:git-fork", "Rename:pencil", "Move to Tab:corner-down-right",
        "New Tab:plus", "Close Tab:x"}},
      {"GitHub",
       MenuRequest{.target = GitHubTarget{}},
       {"All Repositories · 0:list", "Refresh:refresh-cw", "Hide Section:eye-off",
        "Turn Off GitHub:power"}},
      {"browser tab",
       MenuRequest{.target = BrowserTabTarget{"https://example.com"}},
       {"Notes:message-square",
        "Viewport:square-dashed/Responsive:", "Viewport:square-dashed/16:10:",
        "Viewport:square-dashed/4:3:", "Viewport:square-dashed/Mobile:",
        "Viewport:square-dashed/Tablet:", "Open in Default Browser:compass", "Copy URL:link"}},
      {"file",
       MenuRequest{.target = file_entry(false, false)},
       {"New File:file-plus", "New Folder:folder-plus", "Upload Files…:upload", "Rename:pencil",
        "Download…:download", "Copy Path:copy", "Delete:trash-2"}},
      {"folder root",
       MenuRequest{.target = file_entry(true, true)},
       {"New File:file-plus", "New Folder:folder-plus", "Upload Files…:upload",
        "Download as Archive…:archive", "Copy Path:copy"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A wrong symbol name in the title table would give no image, and it shows here as an empty
    // name after the colon.
    EXPECT_EQ(entry_icons(menu_entries(c.request)), c.icons);
  }
}

TEST(MenuIcons, EveryImageNameRendersANonEmptyIconAndOthersNone) {
  // Walks the mapping itself, so a newly added symbol is covered without touching the test.
  for (const MenuSymbol& s : menu_symbols()) {
    SCOPED_TRACE(s.symbol);
    const korvo_ui::ContextIcon icon = menu_icon(s.symbol);
    // Fatal, because the icon is dereferenced in the next statement.
    ASSERT_NE(icon, nullptr);
    // Drawn in opaque white at 16 by 16, so whatever the drawing covers has an alpha above zero.
    const QImage image = korvo_ui::rasterize_svg(*icon, QSize(16, 16), korvo_ui::rgb(0xffffff));
    ASSERT_FALSE(image.isNull());
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
      // The comparison adds 1 for each pixel that is not fully transparent. An icon that parses
      // but draws nothing leaves the sum at 0 and fails below.
      for (int x = 0; x < image.width(); ++x) painted += image.pixelColor(x, y).alpha() > 0;
    }
    EXPECT_GT(painted, 0);
  }
  // The empty name is what the status entries pass, so null is its normal answer, not an error.
  EXPECT_EQ(menu_icon(""), nullptr);
  EXPECT_EQ(menu_icon("no.such.symbol"), nullptr) << "an unknown name gives no image";
}

TEST(MenuTag, CarriesTheCustomPresetsSizeBesideItsCommand) {
  // The first extra packs 390 into the low 16 bits and 844 into the high 16. The second is
  // 0xFFFFFFFF, the largest possible: its tag is 0xFFFFFFFF0005, from which the low 16 bits give
  // back command 5 and the rest the full extra. The last row is an ordinary command with no extra.
  const struct {
    MenuCommand command;
    std::uint32_t extra;
  } kCases[] = {
      {MenuCommand::ViewportCustom, 390u | (844u << 16)},
      {MenuCommand::ViewportCustom, 0xFFFFu | (0xFFFFu << 16)},
      {MenuCommand::CloseTab, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.extra);
    // A round trip through both functions; the comparison covers command and extra at once, so
    // bits leaking from one into the other would be caught.
    EXPECT_EQ(menu_pick(menu_tag(c.command, c.extra)), (MenuPick{c.command, c.extra}));
  }
}

TEST(MenuEntries, EntryIndexFindsTheFirstTopLevelItemOfACommand) {
  // The request leaves `in_worktree` unset, so DeleteWorktree is absent, as in a menu opened
  // before the finding has arrived.
  const auto entries = menu_entries(MenuRequest{.target = workspace_on("main")});
  EXPECT_EQ(entry_index(entries, MenuCommand::Close), 0u);
  // The Quick Actions submenu at 4 counts as one position, however many entries it holds.
  EXPECT_EQ(entry_index(entries, MenuCommand::NewWorktree), 5u);
  EXPECT_EQ(entry_index(entries, MenuCommand::DeleteWorktree), std::nullopt);
  EXPECT_EQ(entry_index(entries, MenuCommand::CopyPath), std::nullopt) << "inside Quick Actions";
  // An empty menu has no position to give and must not be read from.
  EXPECT_EQ(entry_index({}, MenuCommand::Close), std::nullopt);
}

}  // namespace
}  // namespace korvo::gui
