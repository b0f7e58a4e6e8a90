/*
 * Passes one prompt on to the daemon and inverts the result: an empty optional means success, a
 * string is the failure's text.
 */
#include "korvo/gui/jobs/notes_jobs.h"

#include "korvo_client/control_agents.h"

namespace korvo::gui::jobs {

std::optional<std::string> send_job(ControlTarget target, const std::string& pane,
                                    const std::string& text) {
  if (!target) return std::string(kNoDaemon);
  auto done = korvo_client::control::prompt_agent(*target, pane, text);
  if (!done) return done.error().message();
  return std::nullopt;
}

}  // namespace korvo::gui::jobs
