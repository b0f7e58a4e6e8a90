// korvo/gui/database/database_window.h — the database page as a part of the main window: its
// records, its page in the main area and what closing the pages resets of it
// (korvo/gui/window/view/window_parts.h).
#pragma once

namespace korvo::gui {
class KorvoView;
class PageStates;
struct MainAreaPage;
struct RecordInputs;
}  // namespace korvo::gui

namespace korvo::gui::database {

void make_window_records(PageStates& pages, const RecordInputs& in);
MainAreaPage main_area_page();
void reset_window(KorvoView& view);

}  // namespace korvo::gui::database
