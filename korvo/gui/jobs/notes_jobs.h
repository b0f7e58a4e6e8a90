// korvo/gui/jobs/notes_jobs.h — sending a prompt of Markdown notes to an agent's pane.
//   start_job(channels.notes.tx, [=] { return NotesMessage(NotesSent{send_job(t, pane, text), ids,
//   name}); });
#pragma once

#include <optional>
#include <string>

#include "korvo/gui/jobs/job_target.h"

namespace korvo::gui::jobs {

// The daemon's "agent.prompt" to `pane` with `text`: none on success, else the error's text
// ("Could not reach the daemon" without a control target).
std::optional<std::string> send_job(ControlTarget target, const std::string& pane,
                                    const std::string& text);

}  // namespace korvo::gui::jobs
