// korvo/gui/window/root/window_action_steps.cpp — the steps of the window's actions that are more
// than a call: selecting the visible grid, closing the active tab or the Files document, and
// opening the "Go to Line" prompt and quick open. The palette's commands run the same steps.
#include <algorithm>
#include <cstdint>

#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/files/find_bar.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs/dialogs.h"
#include "korvo/gui/window/palette/palette_open.h"
#include "korvo/gui/window/palette/quick_open.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/window_actions.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui {

using korvo_ui::Context;

// Selects the interior of the pane that holds the cursor. The whole visible region is taken
// instead when the frame has no cursor, no pane interior is found there, or that interior is
// empty.
void select_all_grid(KorvoView& v, Context& cx) {
  const korvo_protocol::frame::FrameData* frame = shown_frame(v);
  if (frame == nullptr) return;
  const GridRect region = visible_grid_region(v, v.window);
  GridRect chosen = region;
  if (frame->cursor) {
    const auto [col, row] = *frame->cursor;
    const auto inside = pane_interior_at(v.core.pane_frames.frames, region, col, row);
    // Both corners belong to the rectangle, so columns 5 to 5 are one column, while 5 to 4 hold no
    // cell and must not become a selection.
    if (inside && inside->min_col <= inside->max_col && inside->min_row <= inside->max_row) {
      chosen = *inside;
    }
  }
  text_input::Selection selection;
  selection.anchor = {chosen.min_col, chosen.min_row};
  selection.head = {chosen.max_col, chosen.max_row};
  v.pointer.selection = selection;
  cx.notify();
}

// When no tab is marked active the last one in the list is closed: with tabs 1 and 3 and neither
// active, that is 3.
void close_active_tab(KorvoView& v, Context& cx) {
  const auto& tabs = v.lists.tabs;
  if (tabs.empty()) return;
  auto active = std::find_if(tabs.begin(), tabs.end(), [](const auto& t) { return t.active; });
  // The number is copied out here because tabs refers to the view's own list, which the calls
  // below are free to change.
  const std::uint16_t tab = active != tabs.end() ? active->index : tabs.back().index;
  // A sole tab leaves the transient pages as they are and goes straight to close_tab.
  if (tabs.size() > 1) close_transient_ui(v);
  close_tab(v, cx, tab);
}

// Closes in two stages. A document with an editable session only leaves editing and loses its find
// bar, and the function returns before files_close_doc; a read-only one, or one without a session,
// is closed at once.
void close_files_document(KorvoView& v, Context& cx) {
  const auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!doc) return;
  if (doc->session() && !v.pages.get<files::FilesWindow>().editor->read_only) {
    files::files_stop_editing(v, cx);
    files::close_find_bar(v, cx);
    return;
  }
  files::files_close_doc(v, cx);
}

void open_go_to_line(KorvoView& v, Context& cx) {
  // The action can fire whatever the window shows, so without an editable text document no prompt
  // opens.
  if (!files::editable_text_document(v)) return;
  open_dialog(v, cx, GoToLine{}, "Go to Line", "A line, or line:column", "");
}

void toggle_quick_open(KorvoView& v, Context& cx) {
  // Closing leaves the right sidebar as it is, even if opening quick open was what had shown it.
  if (quick_open_is_open(v)) {
    close_quick_open(v);
    cx.notify();
    return;
  }
  close_palette(v);
  // The call is a toggle, so it must be skipped when the sidebar is open, or it would close the
  // sidebar that quick open needs.
  if (!v.layout_motion.open) toggle_right_sidebar(v, cx);
  show_right_sidebar_tab(v, cx, RightSidebarTab::Files);
  open_quick_open(v, cx);
  spawn_quick_open_listing(v, cx, true);
  // Fills the rows from what the view holds now, without waiting for the listing just spawned.
  refresh_quick_open_rows(v);
  cx.notify();
}

}  // namespace korvo::gui
