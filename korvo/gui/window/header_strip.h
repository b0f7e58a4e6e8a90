// korvo/gui/window/header_strip.h — the strip along the window's top edge by which the window is
// moved: the window manager keeps its decorations, but the band under the title bar still drags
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
// A left press on the strip: below two clicks a window move, from two on maximise or restore.
void on_header_mouse_down(KorvoView& view, const korvo_ui::MouseDownEvent& e,
                          korvo_ui::Window& window, korvo_ui::Context& cx);

// "korvo-header-drag": 40 px high across the top. A left press starts a window move; a double
// click toggles maximised.
korvo_ui::Element header_strip(const KorvoView& view);

}  // namespace korvo::gui
