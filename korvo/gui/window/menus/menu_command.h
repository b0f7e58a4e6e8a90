// korvo/gui/window/menus/menu_command.h — the commands of the window's context menus, and the
// status filter each status entry sets. A command's code is fixed: menus carry it with a 32-bit
// extra (only the custom viewport preset uses it, for its width and height) packed into one item
// tag.
//   auto tag = menu_tag(MenuCommand::SplitRight);   // menu_pick(tag).command == SplitRight
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvo::gui {

enum class MenuCommand : std::uint16_t {
  ViewportResponsive = 0,
  Viewport16x10 = 1,
  Viewport4x3 = 2,
  ViewportMobile = 3,
  ViewportTablet = 4,
  ViewportCustom = 5,
  Close = 6,
  Rename = 7,
  Pin = 8,
  Unpin = 9,
  TogglePaths = 10,
  QuickActions = 11,  // a submenu's title, never picked
  CopyPath = 12,
  CopyBranch = 13,
  NewWorktree = 14,
  DeleteWorktree = 15,
  ToggleWorkspaceOnly = 16,
  AllStatuses = 17,
  Blocked = 18,
  Done = 19,
  Working = 20,
  Idle = 21,
  Copy = 22,
  NewFile = 23,
  NewFolder = 24,
  UploadFiles = 25,
  Download = 26,
  DownloadArchive = 27,
  Delete = 28,
  Paste = 29,
  SplitRight = 30,
  SplitDown = 31,
  ForkToNewPane = 32,
  MoveToTab = 33,
  AllRepositories = 34,
  Refresh = 35,
  HideSection = 36,
  TurnOffGithub = 37,
  NewTab = 38,
  Notes = 39,
  Viewport = 40,  // a submenu's title, never picked
  OpenInDefaultBrowser = 42,
  CopyUrl = 43,
  RenameTab = 44,
  CloseTab = 45,
};

// The agents' status filter each entry of the status menu sets (none: every status).
struct StatusFilterCommand {
  MenuCommand command;
  std::optional<std::string_view> status;
};
inline constexpr StatusFilterCommand kStatusFilterCommands[] = {
    {MenuCommand::AllStatuses, std::nullopt},
    {MenuCommand::Blocked, "blocked"},
    {MenuCommand::Done, "done"},
    {MenuCommand::Working, "working"},
    {MenuCommand::Idle, "idle"},
};

// What a menu item hands back when picked.
struct MenuPick {
  MenuCommand command = MenuCommand::Close;
  std::uint32_t extra = 0;
  friend bool operator==(const MenuPick&, const MenuPick&) = default;
};

inline constexpr std::uint64_t menu_tag(MenuCommand command, std::uint32_t extra = 0) {
  return static_cast<std::uint64_t>(command) | (static_cast<std::uint64_t>(extra) << 16);
}
inline constexpr MenuPick menu_pick(std::uint64_t tag) {
  return {static_cast<MenuCommand>(tag & 0xFFFF), static_cast<std::uint32_t>(tag >> 16)};
}

}  // namespace korvo::gui
