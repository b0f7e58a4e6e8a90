/*
 * Starts the worker that continues or forks an indexed session, using one flag in the window's
 * records to keep a second one from starting alongside it.
 */
#include "korvo/gui/search/session_resume.h"

#include <optional>
#include <string>
#include <utility>

#include "korvo/gui/jobs/overview_messages.h"
#include "korvo/gui/jobs/resume_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/session_view/index_scope.h"
#include "korvo/gui/session_view/session_window_state.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_index/model.h"

namespace korvo::gui::search {

void spawn_session_resume(KorvoView& v, korvo_ui::Context& cx,
                          const korvo_index::model::IndexedSession& session, bool fork) {
  // A reference into the record, so the assignment at the end updates the window's flag. The
  // unreachable-machine return leaves it false, and the person can try again.
  bool& pending = v.pages.get<session_view::SessionWindow>().resume_pending;
  if (pending) return;
  // "local" becomes no endpoint; a machine "m1" stays "m1".
  const std::optional<std::string> endpoint = session.machine == session_view::kLocalScope
                                                  ? std::nullopt
                                                  : std::optional<std::string>(session.machine);
  auto target = control_target(v, endpoint);
  if (!target) {
    v.toasts.push(ToastLevel::Error, std::nullopt, std::string(kMachineUnreachable),
                  cx.app().now());
    return;
  }
  // Copies the session's fields, because the worker may run after the caller's session is gone.
  jobs::ResumeRequest request{session.title,      endpoint,      session.cwd,
                              session.session_id, session.agent, fork};
  // False when the worker could not start, so the next press passes the check above.
  pending = started_or_toast(v, cx,
                             jobs::start_job<jobs::IndexMessage>(
                                 v.results->index.tx, [client = std::move(*target),
                                                       request = std::move(request)]() mutable {
                                   // Moves the captures out, so the job can run only once.
                                   return jobs::resume_job(std::move(client), std::move(request));
                                 }));
}

}  // namespace korvo::gui::search
