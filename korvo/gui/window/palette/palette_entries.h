// korvo/gui/window/palette/palette_entries.h — the command palette's entries, and the lists that
// are made from the same stored records: the palette's session rows and its group "Pinned", and the
// pinned rows of the status item. Pure: the caller hands in the view's lists.
//   palette::session_entries(view.session_infos, view.settings.session_labels, "default", out);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo/gui/menubar/status_model.h"
#include "korvo/ui_state.h"
#include "korvo_client/discovery.h"

namespace korvo_client::machines {
struct MachineInfo;
}  // namespace korvo_client::machines

namespace korvo::gui {

// The commands of the palette's command list, in its order.
enum class FixedCommand : std::uint8_t {
  NewTab,
  OpenLocalTerminal,
  CloseTab,
  SplitVertical,
  SplitHorizontal,
  NewSession,
  RenameSession,
  NewWindow,
  OpenAppearances,
  AboutKorvo,
  QuitKorvo,
  ToggleSidebar,
  ToggleRightSidebar,
  ShowTolka,
  ToggleEnergyMode,
  TogglePaneToolbar,
  IncreaseFontSize,
  DecreaseFontSize,
  ResetFontSize,
  Copy,
  Paste,
  SelectAll,
  CloseWindow,
  CloseAllWindows,
  OpenWorkspace,
  NewAgent,
  SearchSessions,
  Home,
  Insights,
  Settings,
  UiPlayground,
  Process,
  Database,
};
struct GoToTab {
  std::uint16_t tab = 0;
};
struct SwitchSession {
  std::string name;
};
struct StartSession {
  std::string name;
};
struct OpenWorkspaceById {
  std::string id;
};
struct FocusAgent {
  std::string pane;
};
struct OpenPinned {
  std::size_t index = 0;  // among the session's pinned workspaces (session_pinned)
};
using PaletteCommand = std::variant<FixedCommand, GoToTab, SwitchSession, StartSession,
                                    OpenWorkspaceById, FocusAgent, OpenPinned>;

struct PaletteEntry {
  std::string label;
  std::string group;
  std::string shortcut;  // the chord the key map binds on Linux ("Ctrl+Shift+T"); may be empty
  PaletteCommand command;
};

// Where a pinned workspace is kept: a workspace of the window's session (pinned lists are kept
// per session) on the window's endpoint: on this computer (no endpoint) only those saved for
// "local", on a machine only those saved for exactly that machine.
bool pinned_kept(const settings::SavedWorkspace& workspace,
                 const std::optional<std::string>& session,
                 const std::optional<std::string>& endpoint);
// The kept workspaces of `pinned`, in list order.
std::vector<const settings::SavedWorkspace*> kept_pinned(
    std::span<const settings::SavedWorkspace> pinned, const std::optional<std::string>& session,
    const std::optional<std::string>& endpoint);

// The pinned workspaces of `session` on every endpoint, in list order: the palette's pinned list.
std::vector<const settings::SavedWorkspace*> session_pinned(
    std::span<const settings::SavedWorkspace> pinned, const std::optional<std::string>& session);

// The display title of a saved workspace (one rule for every list: settings::workspace_label).
std::string workspace_title(const settings::SavedWorkspace& workspace);
// None for a workspace of this computer ("local"); else its machine's label.
std::optional<std::string> pinned_machine_label(
    const std::vector<korvo_client::machines::MachineInfo>& machines,
    const settings::SavedWorkspace& workspace);

namespace palette {

// One row per session, in order: titled by its label when it has one (even an empty one), else
// its name; switched to when running, started when stopped; "Current" for `current` (by bytes),
// else "Running" or "Stopped". Appended to `out`.
void session_entries(std::span<const korvo_client::discovery::SessionInfo> sessions,
                     const settings::TextMap& labels, std::string_view current,
                     std::vector<PaletteEntry>& out);
// The group "Pinned": one row per pinned workspace of `session` (session_pinned), numbered from 0
// over those only; its title gets " · " and the machine's label for a workspace of a machine.
std::vector<PaletteEntry> pinned_entries_group(
    std::span<const settings::SavedWorkspace> pinned, const std::optional<std::string>& session,
    const std::vector<korvo_client::machines::MachineInfo>& machines);

}  // namespace palette

// The status item's pinned rows: the kept workspaces, each with an empty place on this computer,
// else its machine's label.
std::vector<menubar::StatusPinnedRow> status_pinned_rows(
    std::span<const settings::SavedWorkspace> pinned, const std::optional<std::string>& session,
    const std::optional<std::string>& endpoint,
    const std::vector<korvo_client::machines::MachineInfo>& machines);

}  // namespace korvo::gui
