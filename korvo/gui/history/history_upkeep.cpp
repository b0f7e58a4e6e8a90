/*
 * Keeps the History tab's state in step with the daemon, one round per call. Jobs are started with
 * copies of what they need and send their answers into a queue; a later round drains it and
 * applies them to the state. Every answer carries the endpoint it was asked for, so one that
 * arrives after a switch is dropped. Applying comes before upkeep in a round, because paging and
 * the refresh timer depend on whether a list has just come in. At most one list runs at a time,
 * guarded by `list_in_flight`.
 */
#include "korvo/gui/history/history_upkeep.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "korvo/gui/highlight/diff_highlight.h"
#include "korvo/gui/history/history_state.h"
#include "korvo/gui/history/history_tab_state.h"
#include "korvo/gui/jobs/history_jobs.h"
#include "korvo/gui/jobs/history_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/process_values.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_states.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo_client/machines.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::history {
namespace {

using history::HistoryState;

// Why a commit of this endpoint cannot be read: its machine has no SSH profile.
constexpr std::string_view kNoCommitHost =
    "Commit contents are only available on this computer and on SSH machines";

// A tab that holds no endpoint yet takes any answer; otherwise the answer must come from the
// endpoint the tab holds now.
bool history_accepts(const HistoryState& state, const std::optional<std::string>& endpoint) {
  return !state.endpoint || *state.endpoint == endpoint;
}

// `changed` asks for a redraw, while `list_applied` holds back paging for the round, even if the
// list was the same as before or an error.
struct HistoryDrain {
  bool changed = false;
  bool list_applied = false;
};

HistoryDrain apply_history_results(KorvoView& v, korvo_ui::Context& cx) {
  HistoryDrain drain;
  HistoryState& state = v.pages.get<history::HistoryTab>().state;
  while (auto message = v.results->history.rx.try_recv()) {
    std::visit(korvo_client::Overloaded{
                   [&](jobs::HistoryStatus& listed) {
                     if (!history_accepts(state, listed.endpoint)) {
                       // The dropped answer still ends the one list in flight; with the flag left
                       // set, the new endpoint's list would never start.
                       state.list_in_flight = false;
                       return;
                     }
                     drain.list_applied = true;
                     std::expected<history::CommitList, std::string> answer;
                     if (listed.status) {
                       answer = history::CommitList{{listed.status->status, listed.limit},
                                                    std::move(listed.status->commits)};
                     } else {
                       answer = std::unexpected(std::move(listed.status.error()));
                     }
                     if (history::apply_commit_list(state, std::move(answer))) {
                       drain.changed = true;
                     }
                     // Runs after every accepted list, so a tab with nothing selected opens the
                     // newest answer's first commit.
                     if (!state.selected && state.list && !state.list->commits.empty()) {
                       if (history_load_commit(v, cx, state.list->commits.front().sha)) {
                         drain.changed = true;
                       }
                     }
                   },
                   [&](jobs::CommitShown& shown) {
                     // Nothing to clear here, unlike for a list: commit reads have no in-flight
                     // flag.
                     if (!history_accepts(state, shown.endpoint)) return;
                     if (history::apply_commit_detail(state, shown.hash, std::move(shown.commit),
                                                      std::move(shown.colours))) {
                       drain.changed = true;
                     }
                   },
               },
               *message);
  }
  return drain;
}

void start_list(KorvoView& v, korvo_ui::Context& cx, Instant now) {
  HistoryState& state = v.pages.get<history::HistoryTab>().state;
  state.list_in_flight = true;
  // Stamped before the start is known to succeed, so a failed start is retried after the refresh
  // interval and not on the next round.
  state.last_refresh = now;
  // Endpoint and limit are copied in and sent back with the answer, since the view's own may have
  // changed by then.
  auto job = [target = control_target(v, v.endpoint), endpoint = v.endpoint,
              limit = state.page_limit] {
    auto message = jobs::history_status(target, limit);
    auto& listed = std::get<jobs::HistoryStatus>(message);
    listed.endpoint = endpoint;
    listed.limit = limit;
    return message;
  };
  if (!started_or_toast(v, cx, jobs::start_job(v.results->history.tx, std::move(job)))) {
    state.list_in_flight = false;
  }
}

// Returns true only when the endpoint changed and the state was reset; starting a list alone asks
// for no redraw.
bool keep_history(KorvoView& v, korvo_ui::Context& cx, bool list_applied) {
  // Without a known branch the sidebar shows Files in History's place.
  if (!v.layout_motion.open || v.right_sidebar.tab != RightSidebarTab::History ||
      !active_workspace_branch_known(v)) {
    return false;
  }
  HistoryState& state = v.pages.get<history::HistoryTab>().state;
  bool changed = false;
  // The reset comes before paging and the timer, so neither works from the previous endpoint's
  // list.
  if (!holds_endpoint(state.endpoint, v.endpoint)) {
    history::reset_for_endpoint(state);
    state.endpoint = v.endpoint;
    changed = true;
  }
  const std::size_t loaded = state.list ? state.list->commits.size() : 0;
  // Only a full page can have more behind it: 50 commits at a limit of 50 raise it to 100, and if
  // 50 come back again, 50 < 100 ends the paging. After a list was just applied, the recorded
  // scroll still belongs to the earlier contents, so the check waits a round.
  if (!list_applied && loaded >= state.page_limit && !state.list_in_flight &&
      history::near_list_end(state)) {
    const std::uint32_t most = std::numeric_limits<std::uint32_t>::max();
    // Compares before adding, so the limit stops at the type's maximum and cannot wrap to a small
    // number.
    state.page_limit =
        state.page_limit > most - history::kPageSize ? most : state.page_limit + history::kPageSize;
    // With no last refresh the timer below is skipped and the larger page is asked for in this
    // same round.
    state.last_refresh.reset();
  }
  if (state.list_in_flight) return changed;
  const Instant now = cx.app().now();
  if (state.last_refresh) {
    // Cut to whole seconds, so 1.9 s counts as 1 and an interval of 2 s still waits; a refresh
    // time after `now` counts as zero elapsed.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(
        std::max(now - *state.last_refresh, Instant::duration::zero()));
    const auto interval = app_active() ? kHistoryActiveInterval : kHistoryIdleInterval;
    if (elapsed < interval) return changed;
  }
  start_list(v, cx, now);
  return changed;
}

}  // namespace

bool history_load_commit(KorvoView& v, korvo_ui::Context& cx, std::string id) {
  HistoryState& state = v.pages.get<history::HistoryTab>().state;
  // Picking the selected commit again does nothing while it is loading, loaded or failed; only an
  // empty detail is asked for again.
  if (state.selected == id && !std::holds_alternative<std::monostate>(state.detail)) return false;
  state.selected = id;
  state.detail = history::DetailLoading{};
  // Folds and focus belong to the files of the commit shown before.
  state.folded.clear();
  state.focused_file.reset();
  // The view compares this revision with the one it laid out last, and puts the rows back at their
  // top when they differ.
  ++state.detail_revision;
  // The default target stands for this computer; an endpoint replaces it with its machine's SSH
  // target, or with an error if the machine is unknown or has none. The job is started either way.
  std::expected<jobs::HostTarget, std::string> host = jobs::HostTarget{};
  if (v.endpoint) {
    const auto* machine = find_machine(v.machines, *v.endpoint);
    auto target = machine != nullptr ? machine->ssh_target() : std::nullopt;
    if (target) {
      host = std::move(target);
    } else {
      host = std::unexpected(std::string(kNoCommitHost));
    }
  }
  auto job = [target = control_target(v, v.endpoint), host = std::move(host), id = std::move(id),
              endpoint = v.endpoint] {
    auto message = jobs::commit_contents(target, host, id);
    auto& shown = std::get<jobs::CommitShown>(message);
    shown.endpoint = endpoint;
    // Colouring a commit of thousands of lines takes many frames: it is done here, off the UI
    // thread, once for the commit's life in the tab.
    if (shown.commit) {
      shown.colours = history::commit_colours(*shown.commit, highlight::DiffHighlighter{});
    }
    return message;
  };
  // Back to the empty detail, so that picking the same commit again gets past the check at the
  // top.
  if (!started_or_toast(v, cx, jobs::start_job(v.results->history.tx, std::move(job)))) {
    state.detail = std::monostate{};
  }
  return true;
}

bool history_results_and_upkeep(KorvoView& v, korvo_ui::Context& cx) {
  // Both steps run every round; folding them into one `||` would skip upkeep whenever an answer
  // changed something.
  const HistoryDrain drain = apply_history_results(v, cx);
  const bool kept = keep_history(v, cx, drain.list_applied);
  return drain.changed || kept;
}

}  // namespace korvo::gui::history
