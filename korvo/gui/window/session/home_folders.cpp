/*
 * Finds the visible SSH machines whose home folder is still unknown and asks for all of them in
 * one background job. The tabs of each machine, shown or parked, decide whether it is worth
 * asking. The in-flight flag in the view keeps a second job from starting while one runs.
 */
#include "korvo/gui/window/session/home_folders.h"

#include <utility>

#include "korvo/gui/jobs/machine_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/parked_session.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {

std::vector<std::string> collect_folders(const KorvoView& view, const std::string& endpoint) {
  const FeedLists* lists = nullptr;
  if (view.endpoint == endpoint) {
    lists = &view.lists;
  } else if (const ParkedSession* parked = view.links->find(endpoint)) {
    lists = &parked->lists;
  }
  std::vector<std::string> folders;
  if (lists == nullptr) return folders;
  for (const auto& tab : lists->tabs) {
    if (!tab.cwd.empty()) folders.push_back(tab.cwd);
  }
  return folders;
}

// Returns false even when a job starts, since nothing shown has changed yet; the answers arrive
// later through the machines topic.
bool request_home_folders(KorvoView& v, korvo_ui::Context& cx) {
  if (v.home_lookup_in_flight) return false;
  std::vector<korvo_client::machines::MachineInfo> asked;
  for (const auto& endpoint : visible_endpoints(v)) {
    if (!endpoint || v.machine_homes.contains(*endpoint)) continue;
    const auto* machine = find_machine(v.machines, *endpoint);
    if (machine == nullptr || !machine->ssh_target()) continue;
    if (collect_folders(v, *endpoint).empty()) continue;
    asked.push_back(*machine);
  }
  if (asked.empty()) return false;
  v.home_lookup_in_flight = true;
  // The job owns copies of the machines, so the worker never reads the view's list, which the UI
  // thread may change meanwhile.
  auto job = [asked = std::move(asked)] { return jobs::machine_homes(asked); };
  // On a failed start no answer will come to end the lookup, so the flag is cleared here and a
  // later tick can try again.
  if (!started_or_toast(v, cx, jobs::start_job(v.results->machines.tx, std::move(job)))) {
    v.home_lookup_in_flight = false;
  }
  return false;
}

}  // namespace korvo::gui
