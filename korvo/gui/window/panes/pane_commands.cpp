/*
 * Starts pane commands on a worker and turns failures to start into error toasts. Outcomes come
 * back later through the view's pane results channel.
 */
#include "korvo/gui/window/panes/pane_commands.h"

#include <utility>

#include "korvo/gui/jobs/pane_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {

// The target is resolved before the job starts, and both are moved into the closure, so the
// closure itself holds no reference to the view. It moves them out again when run, so it can run
// only once. False means nothing was started.
bool start_pane_command(KorvoView& v, korvo_ui::Context& cx,
                        const std::optional<std::string>& endpoint, PaneCommand job) {
  jobs::ControlTarget target = control_target(v, endpoint);
  if (!target) {
    show_error(v, cx, std::string(kNoControlConnection));
    return false;
  }
  return started_or_toast(
      v, cx,
      jobs::start_job(v.results->panes.tx,
                      [target = std::move(target), job = std::move(job)]() mutable {
                        return job(std::move(target));
                      }));
}

void show_error(KorvoView& v, korvo_ui::Context& cx, std::string message) {
  v.toasts.push(ToastLevel::Error, std::nullopt, std::move(message), cx.app().now());
  // Asks for a redraw; without it the new toast could wait for some other change.
  cx.notify();
}

void show_info(KorvoView& v, korvo_ui::Context& cx, std::string message) {
  v.toasts.push(ToastLevel::Info, std::nullopt, std::move(message), cx.app().now());
  cx.notify();
}

}  // namespace korvo::gui
