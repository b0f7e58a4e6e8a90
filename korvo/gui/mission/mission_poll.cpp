// Mission Control's poll step: its workers' answers, and the fetches that keep the page fresh.
#include <utility>

#include "korvo/gui/jobs/mission_fetch_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/mission/mission_view.h"
#include "korvo/gui/mission/mission_window_state.h"
#include "korvo/gui/mission/page_state.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/process_values.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_states.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::mission {
namespace {

using mission::MissionPageState;

constexpr std::string_view kNoControl = "No control connection to this machine";

// The job owns copies of the target and the machine, since it runs on a worker while the view may
// change. The machine travels with the answer so that apply_mission_results can tell whom the
// budget belongs to.
void start_budget_read(KorvoView& v, korvo_ui::Context& cx) {
  auto job = [target = control_target(v, v.endpoint), machine = v.endpoint]() mutable {
    auto message = jobs::mission_budget_job(std::move(target));
    std::get<jobs::MissionBudgetRead>(message).machine = std::move(machine);
    return message;
  };
  // Without a thread the page shows no budget, as when the read fails.
  started_or_toast(v, cx, jobs::start_job(v.results->mission.tx, std::move(job)));
}

void start_fetch(KorvoView& v, korvo_ui::Context& cx) {
  MissionPageState& page = v.pages.get<mission::MissionPageState>();
  auto target = control_target(v, v.endpoint);
  if (!target) {
    page.error = std::string(kNoControl);
    // Counts as a try, so the wait for the next fetch starts now even though nothing was sent.
    page.last_fetch = cx.app().now();
    return;
  }
  // Generation and refresh are copied now; the generation comes back with the answer and is handed
  // to apply_fetch.
  auto job = [target = std::move(target), generation = page.generation,
              refresh = page.refresh_requested]() mutable {
    return jobs::mission_fetch_job(std::move(target), generation, refresh);
  };
  if (!started_or_toast(v, cx, jobs::start_job(v.results->mission.tx, std::move(job)))) {
    // The next try waits one interval, so a refused thread does not toast on every tick.
    page.last_fetch = cx.app().now();
    return;
  }
  // Set only once the worker has started: after a refused start no answer would come, and
  // keep_mission_fresh starts nothing while in_flight is set. A refresh request likewise survives
  // a refused start and goes with the next try.
  page.in_flight = true;
  page.refresh_requested = false;
}

}  // namespace

// Empties the queue without waiting and returns whether anything shown has changed. It does not
// ask whether the page is open, so answers that arrive after closing are still taken in.
bool apply_mission_results(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  MissionPageState& page = v.pages.get<mission::MissionPageState>();
  while (auto message = v.results->mission.rx.try_recv()) {
    std::visit(korvo_client::Overloaded{
                   [&](jobs::MissionFetched& fetched) {
                     if (page.apply_fetch(fetched.generation, std::move(fetched.fetch),
                                          cx.app().now())) {
                       changed = true;
                     }
                   },
                   [&](jobs::MissionBudgetRead& read) {
                     // Leaves only this handler; the loop goes on with the next message.
                     if (!holds_endpoint(page.machine_key, read.machine)) return;
                     page.budget = read.budget;
                     changed = true;
                   },
                   [&](jobs::ActionOutcome& outcome) {
                     v.toasts.push(outcome.error ? ToastLevel::Error : ToastLevel::Success,
                                   std::nullopt, std::move(outcome.text), cx.app().now());
                     page.status_text.clear();
                     // Forgets the last fetch time, so the wait after it no longer holds back a
                     // fetch that would show the action's effect.
                     page.last_fetch.reset();
                     changed = true;
                   },
               },
               *message);
  }
  return changed;
}

bool keep_mission_fresh(KorvoView& v, korvo_ui::Context& cx) {
  if (!v.pages.get<mission::MissionWindow>().open) return false;
  MissionPageState& page = v.pages.get<mission::MissionPageState>();
  bool changed = false;
  // Checked before in_flight, so a change of machine resets the page even while a fetch is
  // running.
  if (!holds_endpoint(page.machine_key, v.endpoint)) {
    page.reset_for_machine(v.endpoint);
    // Read once per machine; an answer for the machine shown before is dropped.
    page.budget.reset();
    start_budget_read(v, cx);
    changed = true;
  }
  if (page.in_flight || !mission::fetch_due(page, app_active(), cx.app().now())) return changed;
  start_fetch(v, cx);
  // True even if no fetch started, because start_fetch may have set an error or raised a toast
  // that needs drawing.
  return true;
}

}  // namespace korvo::gui::mission
