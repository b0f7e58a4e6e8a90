// korvo/gui/diff/changes_page.h — the Changes view as a page of the main window: the header of
// controls, the search row, the file list and the diff body on either side of a draggable
// divider, the status bar and the send panel; and the window operations the list asks for
// (a directory's fold, the discard prompt).
//   sidebar.child(render_diff(view, window, motion.right_sidebar_width));
#pragma once

#include "korvo/gui/diff_model.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::diff {

// The page at `width` px: runs the frame's upkeep (the page width for the dividers, the two
// fields' look, the search text from its field, the display list and the reveals of its rows,
// the Markdown review's rows), then builds the elements.
korvo_ui::Element render_diff(KorvoView& view, korvo_ui::Window& window, float width);

// A directory click of the tree: its key in or out of the collapsed set; it becomes the focus.
void diff_toggle_folder(KorvoView& view, korvo_ui::Context& cx,
                        const diff_model::LayerPath& folder);

// Opens the "Discard changes" prompt for the listed file; nothing is discarded until it is
// confirmed. Nothing happens when the file is no longer listed or is not a working-tree or
// untracked change.
void diff_ask_discard(KorvoView& view, korvo_ui::Context& cx, const diff_model::LayerPath& file);

}  // namespace korvo::gui::diff
