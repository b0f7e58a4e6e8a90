/*
 * Turns a refused thread start into an error toast and a redraw, and hands the caller a bool to
 * undo its own running mark by.
 */
#include "korvo/gui/window/session/worker_start.h"

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {

bool started_or_toast(KorvoView& v, korvo_ui::Context& cx,
                      const std::expected<void, std::string>& started) {
  if (started) return true;
  v.toasts.push(ToastLevel::Error, std::nullopt, std::string(jobs::kSpawnFailed), cx.app().now());
  cx.notify();
  return false;
}

}  // namespace korvo::gui
