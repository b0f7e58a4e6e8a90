// korvo/gui/session_view/session_window.h — the agent session page as a part of the main window:
// its records and what closing the pages resets of it (korvo/gui/window/view/window_parts.h). The
// search page and the overview draw it in their place.
#pragma once

namespace korvo::gui {
class KorvoView;
class PageStates;
struct MainAreaPage;
struct RecordInputs;
}  // namespace korvo::gui

namespace korvo::gui::session_view {

void make_window_records(PageStates& pages, const RecordInputs& in);
void reset_window(KorvoView& view);

}  // namespace korvo::gui::session_view
