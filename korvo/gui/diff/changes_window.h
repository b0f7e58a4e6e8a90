// korvo/gui/diff/changes_window.h — the Changes view as a part of the main window: its records (the
// view and its text fields) and its tab of the right sidebar
// (korvo/gui/window/view/window_parts.h).
#pragma once

namespace korvo::gui {
class KorvoView;
class PageStates;
struct RecordInputs;
struct SideTab;
}  // namespace korvo::gui

namespace korvo::gui::diff {

void make_window_records(PageStates& pages, const RecordInputs& in);
SideTab side_tab();

}  // namespace korvo::gui::diff
