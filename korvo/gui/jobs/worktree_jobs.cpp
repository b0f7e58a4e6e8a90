// korvo/gui/jobs/worktree_jobs.cpp — deleting a worktree: a plain removal first, a forced one
// once the person has confirmed.
#include "korvo/gui/jobs/worktree_jobs.h"

#include <fmt/format.h>

#include <utility>

#include "korvo_client/control_layout.h"
#include "korvo_client/git.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::jobs {
namespace {

namespace control = korvo_client::control;
namespace git = korvo_client::git;
using korvo_client::transport::SshTarget;

PaneOutcome deleted(std::string_view label) {
  return PaneOutcome{{}, fmt::format("deleted worktree {}", label), {}};
}

PaneMessage first_pass(const SshTarget* host, control::ControlClient& client,
                       WorktreeDelete& request) {
  auto status = git::run_in_dir(host, request.path, {"status", "--porcelain"});
  if (!status) return pane_failed(std::move(status.error()));
  const bool dirty = !korvo_client::unicode::trim_white_space(*status).empty();

  auto removed = control::remove_worktree(client, request.path, false);
  if (removed) return deleted(request.label);
  WorktreeDeleteNotice blocked;
  if (auto reason = control::worktree_blockers(removed.error())) {
    blocked.notice = fmt::format("{} is still in use", request.label);
    blocked.in_use = std::move(reason);
  } else if (dirty) {
    // The daemon's refusal of a worktree with changes has no code of its own: the status read
    // above is what tells it from the other refusals, which a forced delete would not mend.
    blocked.notice = fmt::format("{} has uncommitted changes", request.label);
    blocked.confirm = true;
  } else {
    return pane_failed(removed.error().message());
  }
  blocked.path = std::move(request.path);
  blocked.label = std::move(request.label);
  return blocked;
}

PaneMessage confirmed_pass(const SshTarget* host, control::ControlClient& client,
                           const WorktreeDelete& request) {
  if (request.discard) {
    auto reset = git::run_in_dir(host, request.path, {"reset", "--hard", "--quiet"});
    if (!reset) return pane_failed(std::move(reset.error()));
    auto clean = git::run_in_dir(host, request.path, {"clean", "-ffdq"});
    if (!clean) return pane_failed(std::move(clean.error()));
  }
  auto removed = control::remove_worktree(client, request.path, true);
  if (!removed) return pane_failed(removed.error().message());
  return deleted(request.label);
}

}  // namespace

PaneMessage delete_worktree(HostTarget host, ControlTarget target, WorktreeDelete request) {
  if (!target) return pane_failed(std::string(kNoDaemon));
  return request.confirmed ? confirmed_pass(host_of(host), *target, request)
                           : first_pass(host_of(host), *target, request);
}

}  // namespace korvo::gui::jobs
