// korvo/gui/window/view/view_page_records.h — the last part of the view's record (view_records.h):
// the pages, the text fields, the notices, and the tick and animation state. Made and dropped out
// of line, in view_page_records.cpp, so that only that file builds these members.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "korvo/gui/agent_status_table.h"
#include "korvo/gui/appearances/vibrancy.h"
#include "korvo/gui/github_repos.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/terminal/blink.h"
#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/panes/screen_copies.h"
#include "korvo/gui/window/shell/ports.h"

namespace korvo::gui {
namespace text_input {
struct FolderPicker;
}

struct MenuRequest;
struct ChatSocial;

struct ViewPageRecords {
  // Makes the folder picker.
  ViewPageRecords();
  ~ViewPageRecords();
  ViewPageRecords(const ViewPageRecords&) = delete;
  ViewPageRecords& operator=(const ViewPageRecords&) = delete;

  // Pages.
  GithubState github;
  PaletteState palette;

  // Notices.
  std::optional<InlineDialog> menu_prompt;
  std::unique_ptr<MenuRequest> open_menu;
  std::unique_ptr<text_input::FolderPicker> folder_picker;
  std::unique_ptr<AgentStatusTracker> agent_notices;
  std::vector<AgentStatusEvent> agent_events;

  // Tick and animation state.
  LayoutMotion layout_motion;
  RightSidebarNav right_sidebar;
  std::optional<FrozenScreen> frozen_screen;
  terminal::BlinkState caret_blink;
  terminal::FadeState motion_fade;
  appearances::VibrancyState vibrancy;
  UpdaterState updater_state;
  RemoteAccessSnapshot remote_access;
  std::shared_ptr<const ChatSocial> chat_social;
};

}  // namespace korvo::gui
