// korvo/gui/ui_playground/playground_sections.h — the contents of the playground's sections, one
// builder each, in page order: the theme's colours, the terminal palette, containers, the pill
// bar and dividers (no card), then the buttons, fields, pickers, page menu, tabs, strip tabs,
// toggles and slider, wired to the view's demo state; then the display pieces with fixed demo
// data, from the context gauge to the icon gallery. UI thread.
//   page.child(section(v, "COLORS", colors_content(v)));
#pragma once

#include <string>

#include "korvo_ui/element.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui::ui_playground {

class UiPlaygroundView;

korvo_ui::Element colors_content(const UiPlaygroundView& v);
korvo_ui::Element ansi_content(const UiPlaygroundView& v);
korvo_ui::Element containers_content(const UiPlaygroundView& v);
korvo_ui::Element pill_content(const UiPlaygroundView& v);
korvo_ui::Element dividers_content(const UiPlaygroundView& v);

korvo_ui::Element buttons_content(const UiPlaygroundView& v);
korvo_ui::Element inputs_content(UiPlaygroundView& v, korvo_ui::Window& window);
// The two triggers and, while a picker is open, its option list: drawn above the page 28 px
// below the row's top-left corner and kept 8 px inside the window.
korvo_ui::Element dropdowns_content(const UiPlaygroundView& v);
korvo_ui::Element page_menu_content(const UiPlaygroundView& v);
korvo_ui::Element tabs_content(const UiPlaygroundView& v);
korvo_ui::Element strip_tabs_content(const UiPlaygroundView& v);
korvo_ui::Element toggles_content(const UiPlaygroundView& v);
korvo_ui::Element slider_content(const UiPlaygroundView& v);

korvo_ui::Element gauge_content(const UiPlaygroundView& v);
korvo_ui::Element meter_content(const UiPlaygroundView& v);
korvo_ui::Element stat_tile_content(const UiPlaygroundView& v);
korvo_ui::Element heatmap_content(const UiPlaygroundView& v);
// The hour dial and the line chart, each hour and point with a tooltip.
korvo_ui::Element charts_content(const UiPlaygroundView& v);
// The empty-state block with its three inert buttons.
korvo_ui::Element empty_state_content(const UiPlaygroundView& v);

// The demo pairing link the QR code shows: 70 characters.
std::string demo_pairing_link();
korvo_ui::Element qr_content(const UiPlaygroundView& v);
// The group header's toggle and add button are live; the rows stay while the group is collapsed.
korvo_ui::Element sidebar_content(const UiPlaygroundView& v);
korvo_ui::Element file_tree_content(const UiPlaygroundView& v);

korvo_ui::Element palette_content(const UiPlaygroundView& v);
korvo_ui::Element workspace_picker_content(const UiPlaygroundView& v);
korvo_ui::Element status_bar_content(const UiPlaygroundView& v);
korvo_ui::Element tooltip_content(const UiPlaygroundView& v);
// Feedback texts, two pulsing skeletons and a shortcut chip.
korvo_ui::Element feedback_content(const UiPlaygroundView& v);

korvo_ui::Element toast_content(const UiPlaygroundView& v);
// The confirm button "pg-confirm" arms and disarms the two-step remove.
korvo_ui::Element small_buttons_content(const UiPlaygroundView& v);
korvo_ui::Element badges_content(const UiPlaygroundView& v);
korvo_ui::Element tab_glyph_content(const UiPlaygroundView& v);

// The nine task states "pg-task-chip-N" (glyph "pg-task-glyph-N") in the task pages' glyphs, then
// three chips.
korvo_ui::Element task_status_content(const UiPlaygroundView& v);
// Three cards "pg-board-a/b/c" on a 364 × 128 canvas, a and b linked to c.
korvo_ui::Element board_content(const UiPlaygroundView& v);
// A machine row and two navigation rows.
korvo_ui::Element rows_content(const UiPlaygroundView& v);

// The text styles; the monospace sample in the terminal font at its own size.
korvo_ui::Element typography_content(const UiPlaygroundView& v);
korvo_ui::Element segmented_content(const UiPlaygroundView& v);
// The titled card, 12 px wider than the column on each side (shown without a demo card).
korvo_ui::Element section_card_content(const UiPlaygroundView& v);
// The 31 icon tiles.
korvo_ui::Element icons_content(const UiPlaygroundView& v);

}  // namespace korvo::gui::ui_playground
