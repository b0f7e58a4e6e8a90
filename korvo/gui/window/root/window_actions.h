// korvo/gui/window/root/window_actions.h — the 36 actions a main window answers itself, attached to
// the root element on every render (the root render leaves them out while only the daemon's
// install page shows). Each handler holds a weak handle to the view and does nothing once it
// is gone; most hand over to the operation of the view that owns the behaviour. UI thread.
//   attach_window_handlers(view, root);
#pragma once

#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

void attach_window_handlers(KorvoView& view, korvo_ui::Element& root);

// The action handlers' own steps, for the palette commands that run the same ones.
//
// Selects the whole visible grid of the shown screen, cut to the inside of the pane that holds
// the cursor when there is one and the cut leaves a cell.
void select_all_grid(KorvoView& view, korvo_ui::Context& cx);
// The daemon tab marked active (else the last one) closes; transient UI closes first unless it
// is the only tab, which the close refuses.
void close_active_tab(KorvoView& view, korvo_ui::Context& cx);
// An edited document goes back to viewing, with the find bar closed; a viewed one closes, after
// "Save Changes?" when it holds unsaved text.
void close_files_document(KorvoView& view, korvo_ui::Context& cx);
// The Files tab's document when it is an editable text of at most 1 MiB: the "Go to Line"
// prompt opens for it.
void open_go_to_line(KorvoView& view, korvo_ui::Context& cx);
// Quick open closes when open; otherwise the right sidebar shows its Files tab, quick open
// opens, its listing starts for the tab's folder and its rows are computed.
void toggle_quick_open(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
