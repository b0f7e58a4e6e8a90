/*
 * Answers the History tab by asking the daemon for the checkout's state and by reading single
 * commits with git on a host. Each failure is folded into the returned message's `Outcome`, so a
 * caller gets one message whatever went wrong. A commit needs both sides: the daemon supplies the
 * repository folder, and git on the host reads the commit there.
 */
#include "korvo/gui/jobs/history_jobs.h"

#include <utility>

#include "korvo/gui/jobs/history_messages.h"
#include "korvo_client/diffs.h"

namespace korvo::gui::jobs {

HistoryMessage history_status(ControlTarget target, std::uint32_t limit) {
  namespace git_status = korvo_client::git_status;
  if (!target) return HistoryStatus{std::unexpected(std::string(kNoDaemon))};
  auto status = git_status::git_status(*target);
  if (!status) return HistoryStatus{std::unexpected(status.error().message())};
  auto log = git_status::git_log(*target, limit);
  // The commits start out empty, so a failed log needs no branch of its own.
  StatusWithLog shown{std::move(*status), {}};
  if (log) shown.commits = std::move(*log);
  return HistoryStatus{std::move(shown)};
}

HistoryMessage commit_contents(ControlTarget target, std::expected<HostTarget, std::string> host,
                               std::string hash) {
  // Preset to the missing-daemon report, which the early return below hands back unchanged.
  CommitShown shown{std::move(hash), std::unexpected(std::string(kNoDaemon))};
  if (!host) {
    shown.commit = std::unexpected(std::move(host.error()));
    return shown;
  }
  if (!target) return shown;
  auto changes = korvo_client::diff::diff_list(*target);
  if (!changes) {
    shown.commit = std::unexpected(changes.error().message());
  } else if (changes->repo.empty()) {
    shown.commit = std::unexpected(std::string("The daemon reported no repository"));
  } else {
    // Reads `shown.hash` because `hash` was moved from above.
    shown.commit = korvo_client::commit::show_commit(host_of(*host), changes->repo, shown.hash);
  }
  return shown;
}

}  // namespace korvo::gui::jobs
