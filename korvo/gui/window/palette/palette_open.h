// korvo/gui/window/palette/palette_open.h — showing and hiding the window's keyboard overlays: the
// command palette in one of its modes, and quick open. The palette's query is its text field's
// own text; opening empties it and asks for the field's focus. The overlay flags that the key
// routing reads follow every change made here. UI thread.
//   toggle_palette(view, cx, PaletteMode::Sessions);  // the session switcher's key
#pragma once

#include "korvo/gui/window/palette/palette_state.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

bool palette_is_open(const KorvoView& view);
bool quick_open_is_open(const KorvoView& view);

// Quick open closes; the palette opens on `mode` with an empty query, first row highlighted.
void open_palette(KorvoView& view, korvo_ui::Context& cx, PaletteMode mode);
// Hides the palette and empties its query.
void close_palette(KorvoView& view);
// The window actions' rule: an open palette closes (`mode` aside, for the Commands list), or
// closes only in `mode` and otherwise switches to it (the other two lists); a closed one opens.
// Opening the session list closes the session menu and the pinned workspaces menu.
void toggle_palette(KorvoView& view, korvo_ui::Context& cx, PaletteMode mode);

// The palette closes; quick open shows with an empty query, first row highlighted.
void open_quick_open(KorvoView& view, korvo_ui::Context& cx);
void close_quick_open(KorvoView& view);

}  // namespace korvo::gui
