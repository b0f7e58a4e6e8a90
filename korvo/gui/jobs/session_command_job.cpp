#include "korvo/gui/jobs/session_command_job.h"

#include "korvo/gui/jobs/connection_messages.h"
#include "korvo_client/autostart.h"

namespace korvo::gui::jobs {

SessionCommandMessage session_command_job(std::filesystem::path home, std::string name,
                                          bool deleted) {
  auto done = korvo_client::autostart::run_session_command(home, deleted ? "delete" : "stop", name);
  if (done) return SessionStopped{std::move(name), deleted};
  return SessionCommandFailed{done.error().message(), std::move(name),
                              deleted ? SessionOperation::Delete : SessionOperation::Stop};
}

}  // namespace korvo::gui::jobs
