// korvo/gui/overview/overview_window.h — the overview as a part of the main window: its records,
// its page in the main area and what closing the pages resets of it
// (korvo/gui/window/view/window_parts.h).
#pragma once

#include <optional>
#include <string>

#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
class PageStates;
struct MainAreaPage;
struct RecordInputs;
}  // namespace korvo::gui

namespace korvo::gui::overview {

void make_window_records(PageStates& pages, const RecordInputs& in);
MainAreaPage main_area_page();
void reset_window(KorvoView& view);

// A session picked on the overview: the transient pages close and the window selects `session`
// on `endpoint` (none: this computer).
void open_overview_session(KorvoView& view, korvo_ui::Context& cx,
                           std::optional<std::string> endpoint, std::string session);

}  // namespace korvo::gui::overview
