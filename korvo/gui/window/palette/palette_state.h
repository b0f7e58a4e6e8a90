// korvo/gui/window/palette/palette_state.h — the window's keyboard overlays: the command palette
// (its query, highlighted row, open flag and mode) and quick open (its query, the workspace's file
// listing and the rows computed from it). The open flags are mirrored into OverlayFlags, which
// the key routing and the pointer tests read; palette_open.h is the one writer of both. Also the
// workspace picker's list and focus (its model is the window's folder picker).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "korvo/gui/text_input/picker_query.h"
#include "korvo_ui/handles.h"
#include "korvo_ui/list_state.h"

namespace korvo::gui {

// The palette's lists, as its `mode`.
enum class PaletteMode : std::uint8_t { Commands = 0, Pinned = 1, Sessions = 2 };

// The workspace a palette entry last asked the session for, on which session and endpoint: the
// same pick again asks nothing.
struct WorkspaceRequest {
  std::optional<std::string> session;
  std::optional<std::string> endpoint;
  std::string workspace_id;
  friend bool operator==(const WorkspaceRequest&, const WorkspaceRequest&) = default;
};

struct PaletteState {
  text_input::PickerQuery palette;
  korvo_ui::ScrollHandle palette_scroll;  // the palette's list
  // Quick open: `picker` is its query and rows; `files`, `scan_key`, `failed`, `scanning` and
  // `generation` are its listing; `recent` the files opened lately.
  text_input::QuickOpenList quick_open;
  korvo_ui::ScrollHandle quick_open_scroll;  // the rows' list
  std::optional<WorkspaceRequest> last_workspace_request;
  // The workspace picker's folder list, and what holds the keys while no path is typed: its box,
  // which takes no text, so that typing reaches neither a field under it nor the terminal.
  korvo_ui::ListState picker_list;
  korvo_ui::FocusHandle picker_focus;
};

}  // namespace korvo::gui
