// korvo/gui/automations/automations_upkeep.cpp — the automations page's part of the window's pump:
// storing the workers' answers and asking for the list while the page shows.
#include <optional>
#include <utility>

#include "korvo/gui/automations/automations_view.h"
#include "korvo/gui/automations/automations_window_state.h"
#include "korvo/gui/automations/page_state.h"
#include "korvo/gui/jobs/automation_jobs.h"
#include "korvo/gui/jobs/automation_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/session/command_workers.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/process_values.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::automations {
namespace {

using automations::AutomationsPage;

void apply_detail(AutomationsPage& page, jobs::AutomationDetailReply reply) {
  // A late answer for an automation no longer waited for is dropped.
  if (page.detail_id != reply.id) return;
  if (reply.detail) {
    page.detail = std::move(*reply.detail);
  } else {
    page.detail = automations::DetailError{std::move(reply.detail.error())};
  }
}

}  // namespace

bool apply_automation_results(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  AutomationsPage& page = v.pages.get<automations::AutomationsPage>();
  while (auto message = v.results->automations.rx.try_recv()) {
    if (auto* reply = std::get_if<jobs::AutomationDetailReply>(&*message)) {
      apply_detail(page, std::move(*reply));
      changed = true;
    } else if (auto* outcome = std::get_if<jobs::ActionOutcome>(&*message)) {
      // The footer is the only feedback; the list is asked for again at the next tick, and
      // the open detail at once, since the action changed it.
      page.action_message = std::move(outcome->text);
      page.last_refresh.reset();
      if (page.selected) spawn_automation_detail(v, cx, *page.selected);
      changed = true;
    } else if (auto* fetched = std::get_if<jobs::AutomationsSnapshot>(&*message)) {
      if (automations::apply_snapshot(page, fetched->generation, std::move(fetched->snapshot),
                                      cx.app().now())) {
        changed = true;
      }
    }
  }
  return changed;
}

bool keep_automations_fresh(KorvoView& v, korvo_ui::Context& cx) {
  if (!v.pages.get<automations::AutomationsWindow>().open) return false;
  AutomationsPage& page = v.pages.get<automations::AutomationsPage>();
  const std::uint64_t generation = page.generation;
  automations::set_machine(page, endpoint_key(v.endpoint));
  const bool switched = page.generation != generation;
  const Instant now = cx.app().now();
  if (page.in_flight || !automations::refresh_due(page, app_active(), now)) return switched;
  auto target = control_target(v, v.endpoint);
  if (!target) {
    page.error = "No control connection to this machine";
    page.last_refresh = now;
    return true;
  }
  auto job = [target = std::move(target), generation = page.generation]() mutable {
    return jobs::automations_snapshot_job(std::move(target), generation);
  };
  if (started_or_toast(v, cx, jobs::start_job(v.results->automations.tx, std::move(job)))) {
    page.in_flight = true;
  } else {
    page.last_refresh = now;  // the next try waits one interval
  }
  return true;
}

}  // namespace korvo::gui::automations
