#include "korvo/gui/window/session/machine_list.h"

#include <set>
#include <string>
#include <utility>

#include "korvo/ctl/socket_file.h"
#include "korvo/gui/jobs/machine_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/ports_tab/ctl_tunnels.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/reconnect.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui {
namespace {

using korvo_client::machines::MachineInfo;
using korvo_client::machines::Online;

// A status list keeps the states it does not know from the current list, and this computer's
// entry when it has none.
std::vector<MachineInfo> merged_status(const KorvoView& v, std::vector<MachineInfo> status) {
  for (MachineInfo& m : status) {
    if (m.online != Online::Unknown) continue;
    for (const MachineInfo& old : v.machines) {
      if (old.id != m.id) continue;
      m.online = old.online;
      m.latency_ms = old.latency_ms;
      m.version = old.version;
      break;
    }
  }
  const auto is_local = [](const MachineInfo& m) { return m.id == kLocalEndpoint; };
  if (std::none_of(status.begin(), status.end(), is_local)) {
    const auto local = std::find_if(v.machines.begin(), v.machines.end(), is_local);
    if (local != v.machines.end()) status.insert(status.begin(), *local);
  }
  return status;
}

std::chrono::seconds refresh_interval(const KorvoView& v) {
  const bool waiting_machine =
      std::any_of(v.machines.begin(), v.machines.end(), [&](const MachineInfo& m) {
        return m.enabled && m.id != kLocalEndpoint && !endpoint_known(v, m.id) &&
               !v.core.reconnects.machines.contains(m.id);
      });
  const std::chrono::seconds base = waiting_machine ? kMachineRefreshSoon : kMachineRefreshCalm;
  return v.shell.application_active(v.window_active) ? base : base * kInactiveRefreshFactor;
}

}  // namespace

bool set_machine_list(KorvoView& v, korvo_ui::Context& cx, std::vector<MachineInfo> machines) {
  if (machines == v.machines) return false;
  v.machines = std::move(machines);
  std::set<std::string> present;
  for (const MachineInfo& m : v.machines) present.insert(m.id);
  if (v.current_machine) present.insert(v.current_machine->id);
  for (const std::string& key : v.links->keys()) {
    if (key != kLocalEndpoint && !present.contains(key)) v.links->remove(key);
  }
  std::set<std::string> enabled;
  for (const MachineInfo& m : v.machines) {
    if (m.enabled) enabled.insert(m.id);
  }
  std::erase_if(v.connecting_endpoints,
                [&](const std::string& e) { return e != kLocalEndpoint && !enabled.contains(e); });
  std::erase_if(v.core.reconnects.machines,
                [&](const auto& entry) { return !enabled.contains(entry.first); });
  ports_tab::apply_ctl_tunnels(v.machines, v.settings.ctl_tunnels,
                               v.config_dir / korvo::ctl::kSocketFile);
  const Instant now = cx.app().now();
  for (const MachineInfo& m : v.machines) {
    auto retry = v.core.reconnects.machines.find(m.id);
    if (m.online == Online::Online && retry != v.core.reconnects.machines.end() &&
        retry->second.attempts != 0) {
      retry->second = RetrySchedule{now, 0};
    }
  }
  connect_enabled_machines(v, cx);
  return true;
}

void connect_enabled_machines(KorvoView& v, korvo_ui::Context& cx) {
  for (const MachineInfo& m : v.machines) {
    if (!m.enabled || m.id == kLocalEndpoint || endpoint_known(v, m.id)) continue;
    (void)spawn_connect_attempt(v, cx, m.id);
  }
}

std::optional<Instant> machine_refresh_due(const KorvoView& v, Instant now) {
  if (v.machine_refresh_in_flight) return std::nullopt;
  if (v.core.machine_refresh_now || !v.core.machine_refreshed_at) return now;
  return *v.core.machine_refreshed_at + refresh_interval(v);
}

bool refresh_machine_list(KorvoView& v, korvo_ui::Context& cx) {
  const Instant now = cx.app().now();
  const auto due = machine_refresh_due(v, now);
  if (!due || *due > now) return false;
  spawn_machines_refresh(v, cx);
  return false;
}

void spawn_machines_refresh(KorvoView& v, korvo_ui::Context& cx) {
  if (v.machine_refresh_in_flight) return;
  v.core.machine_refresh_now = false;
  v.core.machine_refreshed_at = cx.app().now();
  auto job = [home = v.daemon_home, session = v.session_name, endpoint = endpoint_key(v.endpoint)] {
    auto message = jobs::machine_refresh(home, session);
    if (auto* list = std::get_if<jobs::MachineList>(&message)) list->endpoint = endpoint;
    return message;
  };
  v.machine_refresh_in_flight =
      started_or_toast(v, cx, jobs::start_job(v.results->machines.tx, std::move(job)));
}

bool apply_machine_results(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  while (auto message = v.results->machines.rx.try_recv()) {
    std::visit(korvo_client::Overloaded{
                   [&](jobs::MachineList& list) {
                     if (list.refreshed) v.machine_refresh_in_flight = false;
                     if (list.endpoint != endpoint_key(v.endpoint)) {
                       if (list.refreshed) v.core.machine_refresh_now = true;
                       return;
                     }
                     if (!list.machines) return;
                     auto machines = list.refreshed ? *std::move(list.machines)
                                                    : merged_status(v, *std::move(list.machines));
                     if (set_machine_list(v, cx, std::move(machines))) changed = true;
                   },
                   [&](jobs::MachineHomes& homes) {
                     v.home_lookup_in_flight = false;
                     for (auto& [machine, home] : homes.homes) {
                       v.machine_homes.insert_or_assign(machine.id, std::move(home));
                     }
                     changed = true;
                   },
                   [&](jobs::AgentModels& models) {
                     calls::take_agent_models(v, std::move(models));
                     changed = true;
                   },
                   [&](jobs::ActionOutcome& outcome) {
                     if (outcome.error) {
                       v.toasts.push(ToastLevel::Error, std::nullopt, outcome.text, cx.app().now());
                       changed = true;
                     }
                   },
               },
               *message);
  }
  return changed;
}

}  // namespace korvo::gui
