// korvo/gui/window/panes/pane_area.h — the terminal's part of the main area: the daemon's screen
// drawn with its chrome and toolbar (or, before the first frame, what the window waits for), the
// pointer cursor over it, the pointer listeners through which the terminal gets the mouse, and
// the drop of files from outside with its highlight.
//   Element area = render_terminal_area(view, window);
#pragma once

#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/style.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {

class KorvoView;

// The area, "korvo-pane-area", filling its parent.
korvo_ui::Element render_terminal_area(KorvoView& view, korvo_ui::Window& window);

// Resize arrows while a divider is dragged or under the pointer (column resize for a vertical
// divider, row resize for a horizontal one), the pointing hand over a link, else the arrow.
korvo_ui::CursorStyle pane_cursor(const KorvoView& view);

}  // namespace korvo::gui
