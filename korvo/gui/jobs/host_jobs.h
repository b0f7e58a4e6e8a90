// korvo/gui/jobs/host_jobs.h — jobs that act on a host's files and processes for the window's
// confirmations: the changes of one file thrown away with git, a listening process stopped. A host
// is this computer (none) or a saved machine over ssh. They block: worker threads only.
//   post(channels.changes.tx, discard_changes(std::nullopt, "/src/app", "-notes.md", true));
#pragma once

#include <cstdint>
#include <string>

#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/topic_names.h"

namespace korvo::gui::jobs {

// `path` (inside `repository`, taken literally) back to the index's version, or removed when
// `untracked`. "discarded the changes", else git's complaint or "couldn't discard the changes".
ChangesMessage discard_changes(HostTarget host, std::string repository, std::string path,
                               bool untracked);
// Stops `pid` while it still listens on `port`: "stopped process {pid}", or why not.
PortsMessage stop_listener(HostTarget host, std::uint32_t pid, std::uint16_t port);

}  // namespace korvo::gui::jobs
