// korvo/gui/window/palette/workspace_picker_actions.h — what the workspace picker's controls and
// keys do: the endpoint menu's rows and choice, a folder row opened, editing the path, the hidden
// folders, opening the folder shown as a workspace and creating a new worktree. Each keeps the
// overlay flag that the key routing and the grid read equal to the picker's own `open`. UI thread;
// the daemon requests and the listings run on workers.
//   palette::workspace_picker::open_this_folder(view, cx);
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "korvo/gui/text_input/folder_picker.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo_client::machines {
struct MachineInfo;
}  // namespace korvo_client::machines

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::palette::workspace_picker {

// The endpoint menu's rows: "Local" (online), then each saved machine in list order, leaving out
// the id "local", disabled machines and those without an SSH target; a machine shows its label,
// else its id, and its reachability (online 1, offline 0, not checked yet 2). The row of the
// place being browsed (`target`; none or no machine: this computer) is the current one.
std::vector<text_input::Place> endpoint_rows(
    std::span<const korvo_client::machines::MachineInfo> machines,
    const std::optional<text_input::Place>& target);
// The endpoint button's name: "Local" for this computer, else the saved machine's label or id,
// else the place's own label.
std::string endpoint_name(std::span<const korvo_client::machines::MachineInfo> machines,
                          const std::optional<text_input::Place>& target);

// Unfolds the endpoint menu (its rows built afresh) or folds it.
void toggle_endpoint_menu(KorvoView& view, korvo_ui::Context& cx);
// Row `index` of the menu: its place is browsed from "~", the back history forgotten, the list
// back at its top.
void choose_endpoint(KorvoView& view, korvo_ui::Context& cx, std::size_t index);
// Folder row `index` is highlighted and opened.
void open_row(KorvoView& view, korvo_ui::Context& cx, std::size_t index);
// The path field takes the folder's path and the keys.
void edit_path(KorvoView& view, korvo_ui::Context& cx);
void toggle_hidden(KorvoView& view, korvo_ui::Context& cx);

// Closes the picker, stores the folder first among the recent workspaces ("~" expanded, no name,
// the window's session), hands it to the new-agent picker while the home page is open, shows
// "opening {path}…" and asks the place's daemon for `workspace.open` with the path as shown.
void open_this_folder(KorvoView& view, korvo_ui::Context& cx);
// Closes the picker, shows "creating worktree {branch}…" and asks the place's daemon for
// `worktree.create` with a fresh two-word branch only.
void open_with_new_worktree(KorvoView& view, korvo_ui::Context& cx);

// The picker's keys while it is open (folder_picker.h has the table): the listing a key asks
// for starts, the list follows, and a handled key redraws. Every other key is dropped.
void on_key(KorvoView& view, const korvo_ui::KeyDownEvent& event, korvo_ui::Context& cx);

}  // namespace korvo::gui::palette::workspace_picker
