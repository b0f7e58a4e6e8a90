/*
 * Connects the tasks page to the main window. make_window_records creates the records that the
 * page's code later fetches from the view, so it has to run first. main_area_page hands over the
 * callbacks that name the open page, draw it and take its keys, and reset_window puts the records
 * back.
 */
#include "korvo/gui/tasks/tasks_window.h"

#include "korvo/gui/orchestration/board_view.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/task_compose_view.h"
#include "korvo/gui/tasks/task_scope.h"
#include "korvo/gui/tasks/tasks_view.h"
#include "korvo/gui/tasks/tasks_window_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo/settings.h"

namespace korvo::gui::tasks {
namespace {

std::string_view open_id(const KorvoView& v) {
  const TasksWindow& page = v.pages.get<TasksWindow>();
  // `open` decides first: a set `board` flag has no effect while the page is closed.
  if (!page.open) return "";
  return page.board ? "korvo-page-orchestration" : "korvo-page-tasks";
}

korvo_ui::Element render(KorvoView& v, korvo_ui::Window& window, const PageLayout&) {
  return tasks_page_content(v, window);
}

// The compose form and an open task picker take the page's keys first, then the board.
void page_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  // The first handler to return true ends the chain, so one key press is not handled twice.
  if (task_compose_key(v, e, cx) || orchestration::board_key(v, e, cx)) return;
  tasks_key(v, e, cx);
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs& in) {
  pages.make<TasksPageState>();
  pages.make<ComposeState>().inputs = make_compose_inputs(in.app, in.settings, in.theme);
  pages.make<TasksWindow>();
}

MainAreaPage main_area_page() {
  return {.open_id = &open_id,
          .render = &render,
          .frame = PageFrame::Card,
          .shares_main_area = true,
          .keys = &page_key};
}

std::optional<std::chrono::steady_clock::time_point> window_due(
    const KorvoView& v, std::chrono::steady_clock::time_point now) {
  return scope_tasks_refresh_due(v, now);
}

void reset_window(KorvoView& v) {
  v.pages.get<TasksWindow>() = TasksWindow{};
  reset(v.pages.get<TasksPageState>());
  // The form is cleared in place; assigning a new ComposeState would also replace the inputs that
  // make_window_records put there.
  v.pages.get<ComposeState>().clear();
}

}  // namespace korvo::gui::tasks
