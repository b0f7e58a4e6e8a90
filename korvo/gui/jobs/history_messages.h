// korvo/gui/jobs/history_messages.h — the messages of the History tab's topic: the checkout's
// status with its recent commits, and one commit with its patch.
#pragma once

#include <string>
#include <vector>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/commit.h"
#include "korvo_client/git_status.h"

namespace korvo::gui::jobs {

struct StatusWithLog {
  korvo_client::git_status::GitStatus status;
  std::vector<korvo_client::git_status::GitCommit> commits;  // none when the log failed
};
struct HistoryStatus {
  Outcome<StatusWithLog> status;
};
// The commit the tab asked for, named as it asked.
struct CommitShown {
  std::string hash;
  Outcome<korvo_client::commit::CommitView> commit;
};

}  // namespace korvo::gui::jobs
