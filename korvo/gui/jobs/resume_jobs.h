// korvo/gui/jobs/resume_jobs.h — continuing or forking an indexed agent session on its machine's
// daemon: the order of the daemon requests, the name the new agent gets and the command-line words
// it starts with when the daemon cannot resume the session itself. They block on the daemon:
// worker threads only.
//   auto done = resume_session(client, Agent::Claude, "/work/app", id, /*fork=*/false, now);
//   if (!done) toast(fmt::format("Couldn't resume: {}", done.error()));
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/topic_names.h"
#include "korvo_index/model.h"

namespace korvo::gui::jobs {

// What the daemon says when it has no session of that id to resume: the agent then starts afresh
// on the transcript instead.
inline constexpr std::string_view kNoResumableSession = "no resumable session";
// A transcript's session id becomes a word of the agent's command line; one that could read as an
// option or mean something else to the program is refused before any request.
inline constexpr std::string_view kUnsafeSessionId =
    "this session's id can't be passed to the agent";

// Opens `folder` when it is not empty ("workspace.open"), then either starts a fork
// ("{agent}-fork-{now_unix % 100000}" with fork_args) or asks the daemon to resume the session
// ("agent.resume"); when the daemon's error text holds "no resumable session", starts the agent
// as "{agent}-{first eight characters of the id}" with "--resume" (Claude) or "--session" (Pi)
// and the id. The error is the display text of the first request that failed.
Outcome<void> resume_session(korvo_client::ControlClient& client, korvo_index::model::Agent agent,
                             std::string_view folder, std::string_view session_id, bool fork,
                             std::int64_t now_unix);

// Starts the agent named `name` with `args` in the focused pane when that pane is idle (an error
// finding it counts as none), else where the daemon puts it; then focuses that pane, ignoring
// whether the focus worked. The error is "agent.start"'s.
Outcome<void> start_and_focus(korvo_client::ControlClient& client, korvo_index::model::Agent agent,
                              std::string_view name, const std::vector<std::string>& args);

// One Continue or Fork, as the worker is given it.
struct ResumeRequest {
  std::string title;
  std::optional<std::string> endpoint;  // none: this computer
  std::string folder;                   // the session's working directory
  std::string session_id;
  korvo_index::model::Agent agent = korvo_index::model::Agent::Claude;
  bool fork = false;
};

// The resume worker's body: resume_session at the wall clock's now, reported as a ResumeOutcome
// with the request's title, endpoint and fork flag.
IndexMessage resume_job(korvo_client::ControlClient client, ResumeRequest request);

}  // namespace korvo::gui::jobs
