/*
 * Keeps the overview's data current, tick by tick, and runs the lookups behind the reply box.
 * While the lists are on show, keep_overview_fresh tries the page refresh, the open reply and the
 * chat summaries in turn, and returns whether something changed. A lookup runs as a job on the
 * overview topic, and its answer enters the shared ReplyWait through apply_reply_lookup;
 * lookup_pending keeps a second job from starting meanwhile. The timers rest on stamps held on the
 * page and the wait.
 */
#include "korvo/gui/overview/overview_upkeep.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "korvo/gui/jobs/overview_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/overview/overview_agents.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_window_state.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/process_values.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"

namespace korvo::gui::overview {
namespace {

using namespace std::chrono_literals;
using overview::ReplyStatus;

constexpr std::string_view kNoDaemonForReply = "Couldn't reach that machine's daemon.";

struct Intervals {
  std::chrono::seconds active;
  std::chrono::seconds inactive;
};
// The first value holds while the app is active, the second while it isn't, and the choice is made
// at each check. A refresh 300 seconds old is thus due as soon as the app is active, but not
// before 600 seconds while it stays inactive.
constexpr Intervals kOverviewRefresh{120s, 600s};
constexpr Intervals kChatSummaries{2s, 10s};

// Due when nothing ran yet or the interval has passed; a clock that went back is not due.
bool timer_due(const std::optional<Instant>& last, Intervals every, Instant now) {
  if (!last) return true;
  if (now < *last) return false;
  return now - *last >= (app_active() ? every.active : every.inactive);
}

// While an item is open on it, the overview shows that item instead of its lists.
bool overview_lists_on_show(const KorvoView& v) {
  if (!v.pages.get<overview::OverviewWindow>().open) return false;
  const auto& session = v.pages.get<session_view::SessionView>();
  // Only a session opened from Home covers the lists; one open with another origin leaves them
  // counted as on show.
  return !(session.is_open() && session.origin == session_view::PageOrigin::Home);
}

// Every visible endpoint's agents, as the overview lists them: the box may be open on an agent
// of another machine than the window's.
std::vector<overview::ListedAgent> listed_agents(const KorvoView& v) {
  std::vector<overview::ListedAgent> out;
  for (auto& entry : overview::overview_agent_entries(v)) {
    out.push_back({std::move(entry.pane), std::move(entry.machine), std::move(entry.status)});
  }
  return out;
}

bool keep_reply_wait(KorvoView& v, korvo_ui::Context& cx) {
  auto& wait = v.pages.get<overview::OverviewPage>().reply;
  // repeat_lookup makes the decision; this function carries it out and says whether to redraw.
  // Lookup counts as a change because spawn_reply_lookup can set the status to Failed right away.
  switch (overview::repeat_lookup(wait, listed_agents(v), app_active(), cx.app().now())) {
    case overview::RepeatStep::Wait:
      return false;
    case overview::RepeatStep::Dropped:
      return true;
    case overview::RepeatStep::Lookup:
      spawn_reply_lookup(v, cx);
      return true;
  }
  return false;
}

bool refresh_chat_summaries(KorvoView& v, korvo_ui::Context& cx) {
  auto& page = v.pages.get<overview::OverviewPage>();
  const Instant now = cx.app().now();
  if (!timer_due(page.chats_refreshed_at, kChatSummaries, now)) return false;
  // Stamped before the comparison, so an unchanged list also waits a full interval before it is
  // asked for again.
  page.chats_refreshed_at = now;
  auto chats = v.shell.ports().chat->chat_summaries();
  // Equal summaries report no change, which spares a redraw every two seconds while the chats are
  // quiet.
  if (chats == page.chats) return false;
  page.chats = std::move(chats);
  return true;
}

// The transcript is asked for only where the index has it and the agent can have written it.
bool reads_transcript(const KorvoView& v, const overview::OverviewReply& target, bool blocked) {
  const auto& machines = v.settings.index_machines;
  // The transcript is tested first because the later terms dereference it. Indexing must be on and
  // the local machine listed: a local transcript with index_machines holding only another machine
  // gives false, and the lookup goes out without a hint.
  return target.transcript && v.settings.index_agents && !blocked &&
         target.transcript->machine == kLocalEndpoint &&
         std::ranges::find(machines, std::string(kLocalEndpoint)) != machines.end();
}

}  // namespace

bool refresh_overview_now(KorvoView& v, korvo_ui::Context& cx) {
  return calls::spawn_overview_refresh(v, cx);
}

void spawn_reply_lookup(KorvoView& v, korvo_ui::Context& cx) {
  auto& wait = v.pages.get<overview::OverviewPage>().reply;
  if (!wait.target) return;
  // Stamped before the exits below, so it marks the last attempt, even one that found a job still
  // pending or no control.
  wait.lookup_started = cx.app().now();
  if (wait.lookup_pending) return;
  overview::OverviewReply& target = *wait.target;
  auto control = control_target(v, target.endpoint);
  if (!control) {
    target.status = {ReplyStatus::Kind::Failed, std::string(kNoDaemonForReply)};
    return;
  }
  std::optional<TranscriptHint> hint;
  if (reads_transcript(v, target, wait.blocked)) hint = target.transcript;
  // The job owns all that it uses and holds no reference to the view or the wait, which the UI
  // thread may change while it runs.
  auto job = [control = std::move(control), pane = target.pane, endpoint = target.endpoint,
              index = v.config_dir / "index.db", hint = std::move(hint)]() mutable {
    return jobs::reply_lookup(std::move(control), std::move(pane), std::move(endpoint),
                              std::move(index), std::move(hint));
  };
  // Taken back if the start fails. Left set with no job to answer, it would make the test above
  // turn later lookups away.
  wait.lookup_pending = true;
  if (!started_or_toast(v, cx, jobs::start_job(v.results->overview.tx, std::move(job)))) {
    wait.lookup_pending = false;
  }
}

bool apply_reply_lookup(KorvoView& v, jobs::ReplyLookup&& answer) {
  // Only the reply is moved, so pane and endpoint are intact in whatever order the arguments are
  // evaluated. They name the agent that was asked, which may no longer be the one in the box.
  return overview::apply_lookup(v.pages.get<overview::OverviewPage>().reply, answer.pane,
                                answer.endpoint, std::move(answer.reply));
}

bool keep_overview_fresh(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  // While the lists are hidden no stamp moves, so the first tick after they return finds the old
  // ones and catches up on what is due.
  if (overview_lists_on_show(v)) {
    // Stamped only when a refresh starts: until one can (the account signed in, the last one
    // answered), every tick tries again.
    if (timer_due(v.pages.get<overview::OverviewPage>().refreshed_at, kOverviewRefresh,
                  cx.app().now()) &&
        refresh_overview_now(v, cx)) {
      changed = true;
    }
    // Separate tests instead of one chain of ||, which would skip the later steps as soon as one
    // reported a change.
    if (keep_reply_wait(v, cx)) changed = true;
    if (refresh_chat_summaries(v, cx)) changed = true;
  }
  return changed;
}

}  // namespace korvo::gui::overview
