// korvo/gui/home/home_window.h — the home page as a part of the main window: its records (its state
// and the composer's prompt), its page in the main area, whether it keeps the keys (its handler
// needs the window's neighbours of the page: korvo/gui/window/root/home_neighbours.h) and what
// closing the pages resets of it (korvo/gui/window/view/window_parts.h).
#pragma once

#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
class PageStates;
struct MainAreaPage;
struct RecordInputs;
}  // namespace korvo::gui

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui::home {

void make_window_records(PageStates& pages, const RecordInputs& in);
MainAreaPage main_area_page();
// While open it keeps the keys ahead of the right sidebar and the pages.
bool keeps_keys(const KorvoView& view);
void reset_window(KorvoView& view);

// The composer alone, as the overview embeds it.
korvo_ui::Element render_home_composer(KorvoView& view, korvo_ui::Window& window);

}  // namespace korvo::gui::home
