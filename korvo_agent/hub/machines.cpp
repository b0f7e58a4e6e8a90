// korvo_agent/hub/machines.cpp — the saved-machine list behind the machine road and
// "hub.machines", kept for kMachineListAge so that a burst of requests runs the daemon's
// `machine list` once.
#include "korvo_agent/hub/hub.h"
#include "korvo_agent/hub/hub_state.h"
#include "korvo_agent/supervisor.h"
#include "korvo_client/discovery.h"
#include "korvo_client/json.h"

namespace korvo_agent::hub {

using korvo_client::machines::MachineInfo;

std::vector<MachineInfo> Hub::saved_machines() const {
  {
    std::scoped_lock lock(state_->machines_mu);
    if (state_->machines) {
      const auto age = state_->clock() - state_->machines->second;
      // A clock that went back counts as no time at all.
      if (age < kMachineListAge) return state_->machines->first;
    }
  }
  // Read without the lock: two requests that both find the list old both read it, and the
  // later one's list stays.
  std::vector<MachineInfo> list;
  try {
    list = korvo_client::machines::list_machines(korvo_client::discovery::config_dir(), session_);
  } catch (...) {
    list.clear();
  }
  std::scoped_lock lock(state_->machines_mu);
  state_->machines.emplace(list, state_->clock());
  return list;
}

Json Hub::machines() const {
  Json here = Json::object();
  here["id"] = "local";
  here["label"] = label_;
  here["kind"] = "local";
  here["enabled"] = true;
  here["ready"] = link_->is_up();
  const auto error = link_->error();
  here["error"] = error ? Json(*error) : Json();

  Json list = Json::array();
  list.push_back(std::move(here));
  for (const MachineInfo& machine : saved_machines()) {
    Json entry = Json::object();
    entry["id"] = machine.id;
    entry["label"] = machine.display_name();
    entry["kind"] = "ssh";
    entry["destination"] = machine.destination;
    entry["enabled"] = machine.enabled;
    entry["ready"] = machine.enabled && machine.ssh_target().has_value();
    list.push_back(std::move(entry));
  }
  Json result = Json::object();
  result["host"] = label_;
  result["machines"] = std::move(list);
  return result;
}

}  // namespace korvo_agent::hub
