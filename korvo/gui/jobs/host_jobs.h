// korvo/gui/jobs/host_jobs.h — the changes view's git commands on the repository's host: staging
// or unstaging the chosen entries, and throwing their changes away. A host is this computer
// (none) or a saved machine over ssh; every path reaches git as one argument, taken literally.
// An empty selection runs nothing and succeeds. They block: worker threads only.
//   post(channels.changes.tx, stage_entries(std::nullopt, "/src/app", {"-notes.md"}, false));
#pragma once

#include <string>
#include <vector>

#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/topic_names.h"

namespace korvo::gui::jobs {

// `paths` (inside `repository`) into the index when they are not `staged`, out of it when they
// are. The error is git's complaint, or "couldn't stage the file" / "couldn't unstage the file".
ChangesMessage stage_entries(HostTarget host, std::string repository,
                             std::vector<std::string> paths, bool staged);

// `paths` back to the index's version, or removed (files and folders) when `untracked`. The
// error is git's complaint or "couldn't discard the changes".
ChangesMessage discard_changes(HostTarget host, std::string repository,
                               std::vector<std::string> paths, bool untracked);

}  // namespace korvo::gui::jobs
