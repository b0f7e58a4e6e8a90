// korvo/gui/window/menus/menu_entries.cpp — the entries of each target's menu, titled, checked and
// with their images.
#include "korvo/gui/window/menus/menu_entries.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <fmt/format.h>

#include "korvo/gui/browser/viewport.h"
#include "korvo/gui/window/menus/menu_icons.h"

namespace korvo::gui {
namespace {

using korvo_ui::ContextItem;
using korvo_ui::ContextMenuEntry;
using korvo_ui::ContextSeparator;
using korvo_ui::ContextSubmenu;
using Kinds = std::vector<MenuCommand>;

// Not a command: the code that puts a separator into a list of kinds.
constexpr MenuCommand kSeparator{46};

// An item's title and image name (empty: no image); while the request's `toggled` flag is set,
// `toggled_title` and `toggled_symbol` stand instead.
struct ItemTitle {
  // The key of the lookup in title_entry. That search takes the first match, so a second row for
  // the same command would have no effect.
  MenuCommand command;
  std::string_view title;
  std::string_view symbol = {};
  std::string_view toggled_title = {};
  std::string_view toggled_symbol = {};
  // Names the MenuRequest flag that switches the titles. Null means the item has one title
  // whatever the request says.
  bool MenuRequest::*toggled = nullptr;
};

// Row order does not matter here, as kinds_of sets the order of a menu. A kind added to kinds_of
// needs a row, unless it is a separator or a viewport preset: presets take their label from the
// Browser, and the status rows leave the image name empty.
constexpr ItemTitle kTitles[] = {
    {MenuCommand::Close, "Close", "xmark"},
    {MenuCommand::Rename, "Rename", "pencil"},
    {MenuCommand::Pin, "Pin this Workspace", "pin"},
    {MenuCommand::Unpin, "Unpin this Workspace", "pin.slash"},
    {MenuCommand::TogglePaths, "Show Path", "eye", "Hide Path", "eye.slash",
     &MenuRequest::show_paths},
    {MenuCommand::QuickActions, "Quick Actions", "bolt"},
    {MenuCommand::CopyPath, "Copy Path", "doc.on.doc"},
    {MenuCommand::CopyBranch, "Copy Branch", "doc.on.doc"},
    {MenuCommand::NewWorktree, "New Git Worktree", "arrow.triangle.branch"},
    {MenuCommand::DeleteWorktree, "Delete Worktree", "trash"},
    {MenuCommand::ToggleWorkspaceOnly, "Show Workspace Only", "macwindow", "Show All Workspaces",
     "macwindow", &MenuRequest::workspace_only},
    {MenuCommand::AllStatuses, "All Statuses"},
    {MenuCommand::Blocked, "Blocked"},
    {MenuCommand::Done, "Done"},
    {MenuCommand::Working, "Working"},
    {MenuCommand::Idle, "Idle"},
    {MenuCommand::Copy, "Copy", "doc.on.doc"},
    {MenuCommand::NewFile, "New File", "doc.badge.plus"},
    {MenuCommand::NewFolder, "New Folder", "folder.badge.plus"},
    {MenuCommand::UploadFiles, "Upload Files…", "square.and.arrow.up"},
    {MenuCommand::Download, "Download…", "square.and.arrow.down"},
    {MenuCommand::DownloadArchive, "Download as Archive…", "archivebox"},
    {MenuCommand::Delete, "Delete", "trash"},
    {MenuCommand::Paste, "Paste", "doc.on.clipboard"},
    {MenuCommand::SplitRight, "Split Right", "rectangle.split.2x1"},
    {MenuCommand::SplitDown, "Split Down", "rectangle.split.1x2"},
    {MenuCommand::ForkToNewPane, "Fork to New Pane", "arrow.branch"},
    {MenuCommand::MoveToTab, "Move to Tab", "arrow.turn.down.right"},
    {MenuCommand::AllRepositories, "All Repositories", "list.bullet"},
    {MenuCommand::Refresh, "Refresh", "arrow.clockwise"},
    {MenuCommand::HideSection, "Hide Section", "eye.slash"},
    {MenuCommand::TurnOffGithub, "Turn Off GitHub", "power"},
    {MenuCommand::NewTab, "New Tab", "plus"},
    {MenuCommand::Notes, "Notes", "bubble.left"},
    {MenuCommand::Viewport, "Viewport", "rectangle.dashed"},
    {MenuCommand::OpenInDefaultBrowser, "Open in Default Browser", "safari"},
    {MenuCommand::CopyUrl, "Copy URL", "link"},
    {MenuCommand::RenameTab, "Rename Tab", "pencil"},
    {MenuCommand::CloseTab, "Close Tab", "xmark"},
};

// Serves both as the test for a preset and as the order of the Viewport submenu. ViewportCustom is
// not in it, so the submenu does not offer it.
constexpr MenuCommand kViewportPresets[] = {
    MenuCommand::ViewportResponsive, MenuCommand::Viewport16x10, MenuCommand::Viewport4x3,
    MenuCommand::ViewportMobile, MenuCommand::ViewportTablet};

bool is_viewport_preset(MenuCommand kind) {
  return std::ranges::find(kViewportPresets, kind) != std::end(kViewportPresets);
}

// In a build with assertions a missing row stops the program. With NDEBUG set, null is returned
// instead, and the callers turn that into an empty title or no image.
const ItemTitle* title_entry(MenuCommand kind) {
  const auto* t = std::ranges::find(kTitles, kind, &ItemTitle::command);
  assert(t != std::end(kTitles) && "every kind a menu lists has a title");
  return t == std::end(kTitles) ? nullptr : t;
}

// The null test has to come first, because applying a null member pointer to the request is
// undefined.
bool toggled(const ItemTitle& t, const MenuRequest& r) { return t.toggled && r.*(t.toggled); }

// The browser's name takes precedence over the table. With the name "Example Browser" the entry
// reads "Open in Example Browser"; without one the table's "Open in Default Browser" stands.
std::string title_of(MenuCommand kind, const MenuRequest& r) {
  const ItemTitle* t = title_entry(kind);
  if (t == nullptr) return {};
  // The system's default browser by name, once the opener knows it.
  const auto* page = std::get_if<BrowserTabTarget>(&r.target);
  if (kind == MenuCommand::OpenInDefaultBrowser && page && page->browser_name) {
    return "Open in " + *page->browser_name;
  }
  return std::string(toggled(*t, r) ? t->toggled_title : t->title);
}

korvo_ui::ContextIcon icon_of(MenuCommand kind, const MenuRequest& r) {
  const ItemTitle* t = title_entry(kind);
  if (t == nullptr) return nullptr;
  // Kinds without an image pass an empty name, for which menu_icon gives null.
  return menu_icon(toggled(*t, r) ? t->toggled_symbol : t->symbol);
}

// What follows a title: a count.
std::string suffix_of(MenuCommand kind, const MenuRequest& r) {
  // The two counts treat zero differently: no repositories reads "All Repositories · 0", while no
  // notes leaves plain "Notes".
  if (kind == MenuCommand::AllRepositories) return fmt::format(" · {}", r.repo_count);
  if (kind == MenuCommand::Notes && r.notes_count > 0) return fmt::format(" · {}", r.notes_count);
  return {};
}

// Three kinds of entry can carry a check: the preset in use, Notes while they are shown, and the
// status that matches the current filter. Anything else ends at `return false`.
bool checked(MenuCommand kind, const MenuRequest& r) {
  // The request stores the preset as the command's number, so ViewportMobile is checked when
  // `preset` is 3.
  if (is_viewport_preset(kind)) return r.viewport.preset == static_cast<std::uint16_t>(kind);
  if (kind == MenuCommand::Notes) return r.notes_shown;
  const auto* choice = std::ranges::find(kStatusFilterCommands, kind, &StatusFilterCommand::command);
  if (choice == std::end(kStatusFilterCommands)) return false;
  const auto* filter = std::get_if<StatusFilterTarget>(&r.target);
  // Two optionals are compared, so no filter equals the empty status of AllStatuses and checks
  // that entry. A filter such as "paused", which is not in the table, checks nothing.
  return filter && filter->current == choice->status;
}

// Every item's tag is made here or in the preset branch with an extra of zero, and menu_pick later
// turns it back into the command.
ContextItem item(MenuCommand kind, const MenuRequest& r) {
  // A preset reads as the Browser names it, with its size once the page's is known; the menu's
  // codes are the viewport kinds.
  if (is_viewport_preset(kind)) {
    const browser::Viewport preset{.kind = static_cast<browser::Viewport::Kind>(kind)};
    // No icon is given, so presets show none. This branch also keeps presets away from
    // title_entry, where they have no row.
    return ContextItem{
        browser::viewport_label(preset, r.viewport.page_width, r.viewport.page_height),
        menu_tag(kind), checked(kind, r)};
  }
  return ContextItem{title_of(kind, r) + suffix_of(kind, r), menu_tag(kind), checked(kind, r),
                     icon_of(kind, r)};
}

ContextSubmenu quick_actions(const MenuRequest& r) {
  // Copy Path is there from the start, so the submenu is never empty.
  ContextSubmenu sub{title_of(MenuCommand::QuickActions, r), {item(MenuCommand::CopyPath, r)},
                     icon_of(MenuCommand::QuickActions, r)};
  const auto* workspace = std::get_if<WorkspaceTarget>(&r.target);
  // Both tests matter: the branch may be absent, or present with an empty name. In either case
  // there is nothing to copy, and the entry is left out.
  if (workspace && workspace->branch && !workspace->branch->empty()) {
    sub.entries.push_back(item(MenuCommand::CopyBranch, r));
  }
  return sub;
}

ContextSubmenu viewport(const MenuRequest& r) {
  ContextSubmenu sub{title_of(MenuCommand::Viewport, r), {}, icon_of(MenuCommand::Viewport, r)};
  for (MenuCommand preset : kViewportPresets) sub.entries.push_back(item(preset, r));
  return sub;
}

// The three special kinds are tested before the general case. A separator's code, 46, has no row
// in kTitles and would trip the assertion in title_entry if it reached item().
ContextMenuEntry entry_for(MenuCommand kind, const MenuRequest& r) {
  if (kind == kSeparator) return ContextSeparator{};
  if (kind == MenuCommand::QuickActions) return quick_actions(r);
  if (kind == MenuCommand::Viewport) return viewport(r);
  return item(kind, r);
}

// The kinds of each target's menu, top to bottom.
Kinds kinds_of(const WorkspaceTarget& t, const MenuRequest& r) {
  using enum MenuCommand;
  // Whether the workspace is pinned comes from the request, whereas a saved workspace carries that
  // flag in its own target.
  Kinds k{Close, Rename, r.pinned ? Unpin : Pin, TogglePaths, QuickActions};
  // `in_worktree` may become true only after the menu has opened. The entry's place in this list
  // is then also where it belongs in the menu already shown.
  if (r.in_worktree) k.push_back(DeleteWorktree);
  // Only the presence of a branch counts here. One with an empty name still offers New Git
  // Worktree, although Quick Actions leaves out Copy Branch.
  if (t.branch) k.push_back(NewWorktree);
  return k;
}

Kinds kinds_of(const SavedWorkspaceTarget& t, const MenuRequest&) {
  using enum MenuCommand;
  return {t.pinned ? Unpin : Pin, CopyPath};
}

Kinds kinds_of(const StatusFilterTarget&, const MenuRequest&) {
  using enum MenuCommand;
  return {AllStatuses, kSeparator, Blocked, Done, Working, Idle};
}

Kinds kinds_of(const AgentTarget&, const MenuRequest&) {
  using enum MenuCommand;
  // TogglePaths and ToggleWorkspaceOnly are single kinds whose titles follow the request's flags,
  // so the list itself never changes.
  return {Rename, Close, TogglePaths, kSeparator, ToggleWorkspaceOnly};
}

Kinds kinds_of(const PaneTarget& t, const MenuRequest&) {
  using enum MenuCommand;
  // Built in stages so that the optional entries sit inside their groups. Each group keeps at
  // least one fixed entry, so no separator ends up first, last or next to another.
  Kinds k;
  if (t.has_selection) k.push_back(Copy);
  k.insert(k.end(), {Paste, kSeparator, SplitRight, SplitDown});
  if (t.can_fork) k.push_back(ForkToNewPane);
  k.insert(k.end(), {kSeparator, Rename, MoveToTab, NewTab, kSeparator, CloseTab});
  return k;
}

Kinds kinds_of(const TabTarget&, const MenuRequest&) {
  using enum MenuCommand;
  return {RenameTab, kSeparator, CloseTab};
}

Kinds kinds_of(const GitHubTarget&, const MenuRequest&) {
  using enum MenuCommand;
  return {AllRepositories, Refresh, kSeparator, HideSection, TurnOffGithub};
}

Kinds kinds_of(const BrowserTabTarget& t, const MenuRequest&) {
  using enum MenuCommand;
  Kinds k{Notes, Viewport};
  // The separator is added together with the entries that need an address; an empty one leaves
  // just Notes and the submenu.
  if (!t.url.empty()) k.insert(k.end(), {kSeparator, OpenInDefaultBrowser, CopyUrl});
  return k;
}

Kinds kinds_of(const FileEntryTarget& t, const MenuRequest&) {
  using enum MenuCommand;
  // The root of the tree can be neither renamed nor deleted, and Delete brings its own separator,
  // so the root's menu ends at Copy Path.
  Kinds k{NewFile, NewFolder, UploadFiles, kSeparator};
  if (!t.root) k.push_back(Rename);
  k.insert(k.end(), {t.folder ? DownloadArchive : Download, CopyPath});
  if (!t.root) k.insert(k.end(), {kSeparator, Delete});
  return k;
}

}  // namespace

std::vector<ContextMenuEntry> menu_entries(const MenuRequest& request) {
  // The visit selects the kinds_of overload for the target's type, so a target type without a list
  // does not compile. The request goes along because some lists depend on its flags.
  const Kinds kinds =
      std::visit([&](const auto& t) { return kinds_of(t, request); }, request.target);
  std::vector<ContextMenuEntry> entries;
  entries.reserve(kinds.size());
  for (MenuCommand kind : kinds) entries.push_back(entry_for(kind, request));
  return entries;
}

// Separators and submenus are passed over but still counted, so the result is a position in
// `entries` itself. For a workspace on "main" outside a worktree, NewWorktree is at 5: Close,
// Rename, Pin, TogglePaths and the submenu come before it.
std::optional<std::size_t> entry_index(const std::vector<ContextMenuEntry>& entries,
                                       MenuCommand command) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto* item = std::get_if<ContextItem>(&entries[i].kind);
    if (item && menu_pick(item->tag).command == command) return i;
  }
  return std::nullopt;
}

}  // namespace korvo::gui
