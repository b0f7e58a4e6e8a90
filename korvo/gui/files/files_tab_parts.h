// korvo/gui/files/files_tab_parts.h — what the Files tab's window half shares between its files:
// the look the settings give, the sink that runs the renders' commands on the window, and the
// steps those commands take (a row's click, a header button, the find bar's replace toggle, outside
// files dragged and dropped). Private to the tab's window files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/files/files_view_inputs.h"
#include "korvo_ui/entity.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::files {

// The settings' interface and terminal fonts, and the window's theme.
FilesLook files_look(const KorvoView& view);
// Runs the renders' commands on the window (files_tab_view.cpp).
FilesCommandSink files_command_sink(const korvo_ui::WeakEntity<KorvoView>& self);

// A row's click: a file opens (a repeated click in a pane), a folder folds, unfolds or is listed
// (files_rows_view.cpp).
void files_row_clicked(KorvoView& view, korvo_ui::Context& cx,
                       const korvo_client::files::TreeRow& row, bool repeated);
// A button of the document's header by its id, and the disk prompt's Reload (files_document.cpp).
void files_header_pressed(KorvoView& view, korvo_ui::Context& cx, std::string_view id);
void files_disk_reload(KorvoView& view, korvo_ui::Context& cx);
// The find bar's replace row opens or closes, taking the keys with it, and the bar's inputs
// over the fields' views (files_find_bar_view.cpp).
void files_toggle_replace_row(KorvoView& view, korvo_ui::Context& cx);
FindBarInputs files_find_bar_inputs(KorvoView& view, korvo_ui::Window& window,
                                    style::InputView& find, style::InputView& replace);

// A drag move inside `row`: `folder` (none: the root) becomes the drop target, and a change
// redraws.
void files_drag_move(KorvoView& view, korvo_ui::Context& cx, RowBox row, double x, double y,
                     std::optional<std::string> folder);
// A drop: the target goes, and the files are uploaded in their order into `destination` (none:
// the root).
void files_drop(KorvoView& view, korvo_ui::Context& cx, std::vector<std::string> paths,
                std::optional<std::string> destination);

}  // namespace korvo::gui::files
