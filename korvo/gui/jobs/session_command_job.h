// korvo/gui/jobs/session_command_job.h — stopping or deleting a session with the daemon's command
// line ("session stop NAME" / "session delete NAME", DASKO_HOME set to the daemon home). The
// name is checked before any process starts. Blocks: worker threads only.
//   start_job(topics.session_commands.tx, [home, name] { return session_command_job(home, name,
//   true); });
#pragma once

#include <filesystem>
#include <string>

#include "korvo/gui/jobs/topic_names.h"

namespace korvo::gui::jobs {

// The session stopped (or deleted), or the error's text with the session and the operation.
SessionCommandMessage session_command_job(std::filesystem::path home, std::string name,
                                          bool deleted);

}  // namespace korvo::gui::jobs
