// korvo/gui/tolka_panel/tolka_panel_window.h — the contacts panel as a part of the main window: its
// record, the right sidebar's Tolka tab whose content it is (korvo/gui/window/view/window_parts.h),
// and the panel's making on the tab's first reveal, with what the window hands it.
#pragma once

#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
class PageStates;
struct RecordInputs;
struct SideTab;
}  // namespace korvo::gui

namespace korvo::gui::tolka_panel {

void make_window_records(PageStates& pages, const RecordInputs& in);

// The Tolka tab: the panel under the sidebar's header. While the window has its panel the tab
// holds the keys the sidebar takes, so none of them reaches the terminal; the panel's root takes
// those pressed inside it, and the tab hands the panel those the window's root heard.
SideTab side_tab();

// Makes the window's panel unless it has one: on the window's theme, settings, clipboard,
// tooltip view and the chat's person side, saving the online switch through the window's
// settings. Escape with none of the panel's fields focused gives the keys back to the panes.
void open_panel(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui::tolka_panel
