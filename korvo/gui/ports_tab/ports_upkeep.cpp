/*
 * Runs the Ports tab's share of a pump pass: worker answers are applied first, forwards that have
 * ended are reaped next, and a new listing is started last, if the tab is on show and one is due.
 * The tab's in-flight flag, load time and endpoint carry the listing's state from one pass to the
 * next.
 */
#include "korvo/gui/ports_tab/ports_upkeep.h"

#include <utility>

#include "korvo/gui/jobs/ports_jobs.h"
#include "korvo/gui/jobs/ports_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/ports_tab/ports_tab_state.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/palette/quick_open.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/process_values.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_states.h"
#include "korvo_client/machines.h"

namespace korvo::gui::ports_tab {
namespace {

bool keep_listing(KorvoView& v, korvo_ui::Context& cx) {
  if (!v.layout_motion.open || v.right_sidebar.tab != RightSidebarTab::Ports) return false;
  PortsTab& tab = v.pages.get<ports_tab::PortsTab>();
  bool changed = false;
  // Clearing the load time makes the new endpoint due at once, though a listing still in flight
  // holds it back until its flag is cleared.
  if (!holds_endpoint(tab.endpoint, v.endpoint)) {
    tab.listing = {};
    tab.expanded = false;
    tab.endpoint = v.endpoint;
    tab.loaded_at.reset();
    changed = true;
  }
  if (tab.listing_in_flight) return changed;
  const Instant now = cx.app().now();
  // A load time ahead of the clock counts as due, so a clock set back cannot stall the listing.
  // Elapsed time is cut to whole seconds: 2.999 s counts as 2 and waits, 3 s is due.
  if (tab.loaded_at && now >= *tab.loaded_at) {
    const auto interval = app_active() ? kPortsActiveInterval : kPortsIdleInterval;
    if (std::chrono::duration_cast<std::chrono::seconds>(now - *tab.loaded_at) < interval) {
      return changed;
    }
  }
  jobs::HostTarget host;
  if (v.endpoint) {
    const auto* machine = find_machine(v.machines, *v.endpoint);
    if (machine != nullptr) host = machine->ssh_target();
    if (!host) {
      if (tab.listing.apply(std::unexpected(std::string(kPortsNeedSsh)))) changed = true;
      return changed;
    }
  }
  tab.listing_in_flight = true;
  // Counted from the start of the job and kept when the start fails, so the next try waits out the
  // interval instead of coming on the next pass.
  tab.loaded_at = now;
  auto job = [host = std::move(host), endpoint = v.endpoint] {
    return jobs::list_ports_job(host, endpoint);
  };
  if (!started_or_toast(v, cx, jobs::start_job(v.results->ports.tx, std::move(job)))) {
    tab.listing_in_flight = false;
  }
  return changed;
}

}  // namespace

bool ports_upkeep(KorvoView& view, korvo_ui::Context& cx) {
  bool changed = apply_ports_results(view, cx);
  if (ports_tab::reap_forwards(view.pages.get<ports_tab::PortsTab>().forwards)) changed = true;
  if (keep_listing(view, cx)) changed = true;
  return changed;
}

}  // namespace korvo::gui::ports_tab
