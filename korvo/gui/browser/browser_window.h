// korvo/gui/browser/browser_window.h — the Browser page as a part of the main window: its records
// (the tabs and its text fields), its tab of the right sidebar with the body drawn from the
// window's state, and the badge it draws on the tab bar (korvo/gui/window/view/window_parts.h).
#pragma once

#include "korvo_ui/element.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
class PageStates;
struct RecordInputs;
struct SideTab;
}  // namespace korvo::gui

namespace korvo::gui::browser {

void make_window_records(PageStates& pages, const RecordInputs& in);
// The address field, or the page while it has a web view, takes the keys.
SideTab side_tab();
// The body under the sidebar's header, `width` wide: its inputs filled from the window, its
// commands run on it.
korvo_ui::Element sidebar_content(KorvoView& view, korvo_ui::Window& window, float width);
korvo_ui::Element tab_badge(KorvoView& view, bool selected);

}  // namespace korvo::gui::browser
