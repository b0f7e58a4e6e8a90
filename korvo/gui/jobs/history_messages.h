// korvo/gui/jobs/history_messages.h — the messages of the History tab's topic: the checkout's
// status with its recent commits, and one commit with its patch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/history/commit_rows.h"
#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/commit.h"
#include "korvo_client/git_status.h"

namespace korvo::gui::jobs {

struct StatusWithLog {
  korvo_client::git_status::GitStatus status;
  std::vector<korvo_client::git_status::GitCommit> commits;  // none when the log failed
};
// The window stamps each answer with the endpoint it asked (none: this computer), and a list
// with the page limit it asked for.
struct HistoryStatus {
  Outcome<StatusWithLog> status;
  std::optional<std::string> endpoint{};
  std::uint32_t limit = 0;
};
// The commit the tab asked for, named as it asked, with each file's syntax colouring.
struct CommitShown {
  std::string hash;
  Outcome<korvo_client::commit::CommitView> commit;
  std::optional<std::string> endpoint{};
  history::CommitColours colours{};
};

}  // namespace korvo::gui::jobs
