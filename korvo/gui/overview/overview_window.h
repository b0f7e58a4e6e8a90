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

// A session or an agent picked on the overview: the transient pages close and the window selects
// `session` (none: the endpoint's own) on `endpoint` (none: this computer), focused on `pane`
// when one is given.
void open_overview_session(KorvoView& view, korvo_ui::Context& cx,
                           std::optional<std::string> endpoint, std::optional<std::string> session,
                           std::optional<std::string> pane = std::nullopt);

}  // namespace korvo::gui::overview
