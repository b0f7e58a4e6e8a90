// korvo/gui/window/palette/palette_box.h — the command palette's box over the window: its query
// field, then the rows of the entries of its list (commands, pinned workspaces or sessions) that
// match the query, best first, or the list's no-match line; and its keys. The render and the keys
// rank the same entries from the same state, so the highlighted row is the one Enter runs.
// UI thread.
//   if (auto box = render_palette(view, window)) root.child(std::move(*box));
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "korvo/gui/window/palette/palette_entries.h"
#include "korvo/gui/window/view/text_fields.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {

class KorvoView;

inline constexpr float kPaletteBoxWidth = 560;
inline constexpr float kPaletteBoxTop = 52;
inline constexpr float kPaletteBoxMaxHeight = 420;

// The entries of the palette's list and the indices of those matching its query, best first
// (at most 40).
struct PaletteRows {
  std::vector<PaletteEntry> entries;
  std::vector<std::size_t> rows;
};
PaletteRows palette_rows(const KorvoView& view);

// The box (faded in under "korvo-palette-enter") over a backdrop whose press closes the palette;
// none while the palette is closed.
std::optional<korvo_ui::Element> render_palette(KorvoView& view, korvo_ui::Window& window);

// The query row of the palette and of quick open: 44 px high, `field` in the interface font,
// over a bottom border.
korvo_ui::Element palette_query_row(KorvoView& view, korvo_ui::Window& window,
                                    const TextField& field);

// The palette's keys: Up, and Down or Tab (also Ctrl+K/P and Ctrl+J/N) move the highlighted row
// without wrapping and scroll it into view; Enter closes the palette and runs the row's entry;
// Escape closes it.
void palette_key(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx);

}  // namespace korvo::gui
