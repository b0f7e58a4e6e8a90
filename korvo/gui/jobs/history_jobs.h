// korvo/gui/jobs/history_jobs.h — the History tab's requests: the checkout's status with its
// recent commits from the daemon, and one commit's contents read with git on the repository's
// host. Without a control target they report kNoDaemon and call nothing. They block: worker
// threads only.
//   start_job(channels.history.tx, [t = target] { return history_status(t, 50); });
#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/topic_names.h"

namespace korvo::gui::jobs {

// "git.status", then "git.log" with `limit`. A failed status is the report; a failed log only
// leaves the commit list empty.
HistoryMessage history_status(ControlTarget target, std::uint32_t limit);

// The commit `hash` of the session's repository (the folder "diff.list" names) on `host`. The
// host may instead be the tab's reason why it has none, which is then the report and nothing is
// called. "The daemon reported no repository" when the list names no folder.
HistoryMessage commit_contents(ControlTarget target, std::expected<HostTarget, std::string> host,
                               std::string hash);

}  // namespace korvo::gui::jobs
