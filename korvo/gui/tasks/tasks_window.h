// korvo/gui/tasks/tasks_window.h — the tasks page and its board as a part of the main window: its
// records (the list, the compose form, the page's flags), its page in the main area, the instant
// it waits for and what closing the pages resets of it (korvo/gui/window/view/window_parts.h).
#pragma once

#include <chrono>
#include <optional>

namespace korvo::gui {
class KorvoView;
class PageStates;
struct MainAreaPage;
struct RecordInputs;
}  // namespace korvo::gui

namespace korvo::gui::tasks {

void make_window_records(PageStates& pages, const RecordInputs& in);
MainAreaPage main_area_page();
// The next list of another machine's tasks, while the page shows them.
std::optional<std::chrono::steady_clock::time_point> window_due(
    const KorvoView& view, std::chrono::steady_clock::time_point now);
void reset_window(KorvoView& view);

}  // namespace korvo::gui::tasks
