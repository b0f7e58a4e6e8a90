/*
 * Keeps the Changes tab's data current in two pump steps that share the view's DiffState and the
 * Changes channel. keep_changes starts a list refresh on a worker once the interval has passed,
 * and changes_results later drains the channel and applies each answer to the state.
 * refresh_pending spans the time between the two and holds back a second refresh, while last_fetch
 * times the next one. A finished command clears last_fetch, which makes the next refresh due at
 * once. Both steps return whether something changed that calls for a redraw.
 */
#include "korvo/gui/diff/changes_upkeep.h"

#include <algorithm>
#include <utility>

#include "korvo/gui/diff/changes_actions.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/diff/diff_actions.h"
#include "korvo/gui/diff/preview.h"
#include "korvo/gui/diff_refresh.h"
#include "korvo/gui/jobs/changes_jobs.h"
#include "korvo/gui/jobs/changes_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/process_values.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_states.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::diff {
namespace {

using diff_model::DiffState;

// An answer for `endpoint` belongs to the view unless the view has moved to another one.
bool changes_accepts(const DiffState& state, const std::optional<std::string>& endpoint) {
  // The outer optional is empty until an endpoint has been recorded, and then any answer is
  // accepted. The inner one is the endpoint itself and may be empty too: a state on "box" refuses
  // an answer whose endpoint is empty.
  return !state.endpoint || *state.endpoint == endpoint;
}

void changes_toast(KorvoView& v, korvo_ui::Context& cx, ToastLevel level, std::string text) {
  v.toasts.push(level, std::nullopt, std::move(text), cx.app().now());
}

bool apply_listed(KorvoView& v, korvo_ui::Context& cx, jobs::ChangeListed& listed) {
  DiffState& state = v.pages.get<diff::ChangesView>().diff;
  // Cleared before the answer is judged, so that a refused or failed list still lets the next
  // refresh start.
  state.refresh_pending = false;
  if (!changes_accepts(state, listed.endpoint)) return false;
  if (!listed.list) {
    diff_model::apply_list_error(state, std::move(listed.list.error()));
    return true;
  }
  const auto applied = diff_model::apply_change_list(state, std::move(listed.list->changes),
                                                     std::move(listed.list->notes));
  // Only the refresh's own status is cleared. The text of a command still running, such as
  // "Staging b.md…", stays until after_command removes it.
  if (state.status == diff::kRefreshingStatus) state.status.clear();
  if (applied.fetch_diff) diff_load_selected(v, cx);
  return true;
}

bool apply_hunks(KorvoView& v, korvo_ui::Context& cx, jobs::HunksLoaded& hunks) {
  auto error = diff_model::apply_file_diff(v.pages.get<diff::ChangesView>().diff, hunks.layer,
                                           hunks.path, std::move(hunks.diff));
  if (error) changes_toast(v, cx, ToastLevel::Error, std::move(*error));
  // True even after an error, since the toast has to be drawn as well.
  return true;
}

bool apply_text(KorvoView& v, jobs::TextLoaded& text) {
  // A placeholder that both branches below overwrite.
  std::expected<std::string, std::string> content = std::unexpected(std::string());
  bool truncated = false;
  if (text.text) {
    content = std::move(text.text->text);
    truncated = text.text->truncated;
  } else {
    content = std::unexpected(std::move(text.text.error()));
  }
  const diff_model::FileKey key{text.layer, std::move(text.path), std::move(text.fingerprint)};
  return diff::apply_preview(v.pages.get<diff::ChangesView>().diff, key, std::move(content),
                             truncated);
}

// A command ended: the next upkeep refreshes at once, asking the daemon to recompute first.
void after_command(DiffState& state, bool rescan) {
  state.status.clear();
  state.last_fetch.reset();
  // Set but never cleared here, so a note outcome drained after a stage outcome does not cancel
  // the rescan the stage asked for.
  if (rescan) state.refresh_first = true;
}

void start_refresh(KorvoView& v, korvo_ui::Context& cx, Instant now) {
  DiffState& state = v.pages.get<diff::ChangesView>().diff;
  state.refresh_pending = true;
  // Taken at the start of the request, so the interval runs from start to start however long the
  // answer takes. It also stays when the worker fails to start, which spaces out the retries and
  // their toasts.
  state.last_fetch = now;
  // Reads the flag and clears it in one step, so one command leads to one rescan and the refreshes
  // after it only list.
  const bool first = std::exchange(state.refresh_first, false);
  // The job runs on a worker, so it captures values and not the view. The endpoint is the one at
  // the start, which changes_accepts later compares with the state's.
  auto job = [target = control_target(v, v.endpoint), endpoint = v.endpoint, first] {
    auto message = jobs::refresh_changes(target, first);
    // std::get throws if the message holds another alternative, so refresh_changes has to return a
    // ChangeListed on failure too.
    std::get<jobs::ChangeListed>(message).endpoint = endpoint;
    return message;
  };
  if (!started_or_toast(v, cx, jobs::start_job(v.results->changes.tx, std::move(job)))) {
    // No answer will come from a job that did not start, and a flag left set would block every
    // later refresh for this endpoint.
    state.refresh_pending = false;
  }
}

}  // namespace

bool keep_changes(KorvoView& v, korvo_ui::Context& cx) {
  if (!v.layout_motion.open || v.right_sidebar.tab != RightSidebarTab::Changes ||
      !current_tab_has_folder(v)) {
    return false;
  }
  DiffState& state = v.pages.get<diff::ChangesView>().diff;
  bool changed = false;
  // This comes before the pending check: the reset drops the old endpoint's request and fetch
  // time, so the new endpoint's refresh starts in this same call.
  if (!holds_endpoint(state.endpoint, v.endpoint)) {
    diff_model::reset_for_endpoint(state);
    // Answers of workers started for the old endpoint go to the dropped channel.
    v.results->changes = jobs::Topic<jobs::ChangesMessage>::open();
    state.endpoint = v.endpoint;
    changed = true;
  }
  if (state.refresh_pending) return changed;
  const Instant now = cx.app().now();
  const auto interval = app_active() ? kChangesActiveInterval : kChangesIdleInterval;
  if (state.last_fetch) {
    // A time after now (the clock stepped back) counts as no time passed.
    const auto elapsed = std::max(now - *state.last_fetch, Instant::duration::zero());
    // The bound is exact: while active, 1 ns short of 1500 ms still waits, and 1500 ms refreshes.
    if (elapsed < interval) return changed;
  }
  start_refresh(v, cx, now);
  return changed;
}

bool changes_results(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  while (auto message = v.results->changes.rx.try_recv()) {
    DiffState& state = v.pages.get<diff::ChangesView>().diff;
    const bool applied =
        std::visit(korvo_client::Overloaded{
                       [&](jobs::ChangeListed& listed) { return apply_listed(v, cx, listed); },
                       [&](jobs::HunksLoaded& hunks) { return apply_hunks(v, cx, hunks); },
                       [&](jobs::TextLoaded& text) { return apply_text(v, text); },
                       [&](jobs::NoteOutcome& note) {
                         changes_toast(v, cx, note.error ? ToastLevel::Error : ToastLevel::Success,
                                       std::move(note.text));
                         // A note asks for a new list without a rescan, unlike the staging below.
                         after_command(state, false);
                         return true;
                       },
                       [&](jobs::StageOutcome& staged) {
                         if (staged.error) {
                           // diff_stage set this so that the selection would follow the file to
                           // its other layer. The command failed, so a later list must not act on
                           // it.
                           state.pending_selection.reset();
                           changes_toast(v, cx, ToastLevel::Error, std::move(*staged.error));
                         }
                         // Runs after a failure too, which also takes the "Staging" or "Unstaging"
                         // status away.
                         after_command(state, true);
                         return true;
                       },
                   },
                   *message);
    // The message is applied before this line combines the results, so the short circuit never
    // skips one.
    changed = changed || applied;
  }
  // Tried on every call, even when no message came in.
  if (diff::ensure_changed_lines(v.pages.get<diff::ChangesView>().diff)) changed = true;
  return changed;
}

}  // namespace korvo::gui::diff
