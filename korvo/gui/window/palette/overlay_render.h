// korvo/gui/window/palette/overlay_render.h — the overlays over the window: the session menu, the
// pinned workspaces menu, the workspace picker, and the keyboard overlays, quick open's box (its query field, then the
// listing's line or its rows) and the command palette's list of entries matching its query. A
// press on the backdrop closes the overlay. UI thread.
//   add_overlays(root, view, window);
#pragma once

#include <optional>

#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {

class KorvoView;

std::optional<korvo_ui::Element> render_keyboard_overlays(KorvoView& view,
                                                          korvo_ui::Window& window);

// The overlay pass over the window: the session menu first, the pinned workspaces menu, the
// keyboard overlays, then the workspace picker.
void add_overlays(korvo_ui::Element& root, KorvoView& view, korvo_ui::Window& window);

// The palette's keys: Up and Down (Ctrl+K/P, Ctrl+J/N) move the highlighted row without
// wrapping, Enter closes the palette and runs the row's entry, Escape closes it.
void palette_key(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx);

}  // namespace korvo::gui
