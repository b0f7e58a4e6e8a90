// korvo/gui/ports_tab/ports_window.h — the Ports tab as a part of the main window: its record and
// its tab of the right sidebar (korvo/gui/window/view/window_parts.h), whose content is the
// tab's view (ports_view.h).
#pragma once

namespace korvo::gui {
class KorvoView;
class PageStates;
struct RecordInputs;
struct SideTab;
}  // namespace korvo::gui

namespace korvo::gui::ports_tab {

void make_window_records(PageStates& pages, const RecordInputs& in);
SideTab side_tab();

}  // namespace korvo::gui::ports_tab
