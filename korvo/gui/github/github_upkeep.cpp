/*
 * Runs one pump step in a fixed order: the workers' answers are drained into the view's GitHub
 * state first, and the resulting status then decides what to start next. A probe answer that
 * arrives in this step can therefore lead to a list fetch in the same step. Jobs started here
 * answer through the results channel, so their outcome is seen by a later drain. The returned flag
 * tells the caller whether to redraw.
 */
#include "korvo/gui/github/github_upkeep.h"

#include <fmt/format.h>

#include "korvo/gui/github/account_results.h"
#include "korvo/gui/jobs/snapshot_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/session/command_workers.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::github {
namespace {

bool apply_github_results(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  // Takes what is waiting and stops at an empty channel, so the UI thread does not block on a
  // worker.
  while (auto message = v.results->github.rx.try_recv()) {
    const github::Applied applied = github::apply_result(v.github, std::move(*message));
    if (applied.load_repositories) spawn_github_repos_fetch(v, cx, false);
    if (applied.error) {
      v.toasts.push(ToastLevel::Error, std::nullopt, fmt::format("GitHub: {}", *applied.error),
                    cx.app().now());
    }
    changed = changed || applied.changed;
  }
  return changed;
}

// One worker per pinned repository still without its summary; the name stays requested until
// the next cycle, so a failed one is not asked for again before then.
void request_pinned_summaries(KorvoView& v, korvo_ui::Context& cx) {
  for (std::string& name : github::pinned_to_request(v.github, v.settings.github_pinned)) {
    std::string key = github::lower_name(name);
    // Marked before the job starts, so a job that fails to start is not retried on every pump
    // either.
    v.github.requested.insert(key);
    // The job owns its copies of the account pointer and the key and takes nothing from the view,
    // which belongs to the UI thread.
    auto job = [account = v.shell.ports().github, key] {
      return jobs::GithubMessage(github::SummaryLoaded{key, account->repo_summary(key, false)});
    };
    started_or_toast(v, cx, jobs::start_job(v.results->github.tx, std::move(job)));
  }
}

bool keep_account(KorvoView& v, korvo_ui::Context& cx) {
  GithubState& state = v.github;
  if (!v.settings.github || !v.settings.github_repositories) {
    // Already off, so no redraw is asked for; otherwise a switched-off feature would repaint on
    // every pump.
    if (state.status == GithubAccountStatus::None) return false;
    state.status = GithubAccountStatus::None;
    return true;
  }
  // None with both settings on means the feature was just enabled. The cache is restored before
  // the probe starts, so there is a list to show while the answer is pending.
  if (state.status == GithubAccountStatus::None) {
    github::restore_cached(state, *v.shell.ports().github);
    spawn_github_probe(v, cx);
    return true;
  }
  const Instant now = cx.app().now();
  // A missing last_probe counts as due. With a last probe at 0 s, a pump at 119.999 s is early and
  // one at 120 s is due.
  const bool due = !state.last_probe || now >= *state.last_probe + kGithubCycle;
  if (due && state.status == GithubAccountStatus::SignedIn) {
    state.last_probe = now;
    // Lets summaries that failed in the last cycle be asked for again.
    state.requested.clear();
    spawn_github_repos_fetch(v, cx, false);
  } else if (due && state.status == GithubAccountStatus::Advice) {
    spawn_github_probe(v, cx);
  }
  if (state.status != GithubAccountStatus::SignedIn) return false;
  // The first fetch after sign-in. A recorded error holds it back, so a failing list waits for the
  // next cycle instead of being fetched on every pump.
  if (!state.loading && !state.error && !state.loaded) spawn_github_repos_fetch(v, cx, false);
  if (state.loaded) request_pinned_summaries(v, cx);
  return false;
}

}  // namespace

bool github_upkeep(KorvoView& view, korvo_ui::Context& cx) {
  bool changed = apply_github_results(view, cx);
  // Called in its own statement because `changed || keep_account(...)` would skip the upkeep
  // whenever a result had just been applied.
  if (keep_account(view, cx)) changed = true;
  return changed;
}

}  // namespace korvo::gui::github
