// korvo/gui/window/palette/overlay_render.h — the overlays over the window, each drawn above the
// one before: the session menu, the pinned workspaces menu, the command palette, quick open's box
// (its query field, then the listing's line or its rows) and the workspace picker. A press on an
// overlay's backdrop closes it. UI thread.
//   add_overlays(root, view, window);
#pragma once

#include "korvo_ui/element.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {

class KorvoView;

void add_overlays(korvo_ui::Element& root, KorvoView& view, korvo_ui::Window& window);

}  // namespace korvo::gui
