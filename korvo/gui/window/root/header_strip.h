// korvo/gui/window/root/header_strip.h — the strip along the window's top edge by which the window
// is moved: the window manager keeps its decorations, but the band under the title bar still drags
// the window, and a double click on it maximises or restores it, as a title bar would.
//   root.child(header_strip(view));
#pragma once

#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo::gui {

class KorvoView;

inline constexpr float kHeaderHeight = 40;

// A press moves nothing while a popover or the palette is open, or while a prompt is pending.
bool header_moves_window(const KorvoView& view);
// A left press on the strip: from two clicks on, maximise or restore; a single press moves the
// window once the pointer drags it further than a double click may stray. Starting the move on
// the press itself would hand the pointer to the window manager, which then takes the second
// press of a double click.
void on_header_mouse_down(KorvoView& view, const korvo_ui::MouseDownEvent& e,
                          korvo_ui::Window& window, korvo_ui::Context& cx);
void on_header_mouse_move(KorvoView& view, const korvo_ui::MouseMoveEvent& e,
                          korvo_ui::Window& window, korvo_ui::Context& cx);

// "korvo-header-drag": 40 px high across the top. A drag from a left press moves the window; a
// double click toggles maximised.
korvo_ui::Element header_strip(const KorvoView& view);

}  // namespace korvo::gui
