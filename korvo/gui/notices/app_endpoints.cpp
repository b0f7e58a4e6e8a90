/*
 * Runs one agent feed for this computer and one per usable saved machine, and merges them into one
 * row list and one event queue. poll() adopts the machine list once the worker has filled the
 * slot, drains the feeds, and puts new agent lists through the tracker, which fills pending_.
 * take_status_events() hands those events out and applies them to the attention set, so a blocked
 * agent counts from when its event is taken, not from when it is polled.
 */
#include "korvo/gui/notices/app_endpoints.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "korvo/gui/jobs/spawn.h"

namespace korvo::gui::notices {
namespace {

namespace control = korvo_client::control;

// The folder's last component, as the local rows show it.
std::string last_component(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  // With trailing slashes gone, "/src/web/" is "/src/web" here and gives "web". The root "/" keeps
  // its one slash and is returned whole, since cutting after the slash would leave an empty name.
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos || path.size() == 1 ? path
                                                                           : path.substr(slash + 1));
}

}  // namespace

std::unique_ptr<AppEndpoints> AppEndpoints::spawn_control_worker(
    const std::filesystem::path& api_socket, const std::filesystem::path& daemon_home,
    const std::optional<std::string>& session) {
  // Shared with the worker, so the slot stays alive if the AppEndpoints is destroyed before the
  // listing ends.
  auto slot = std::make_shared<MachineListSlot>();
  (void)jobs::spawn_job([slot, daemon_home, session] {
    // Listed before the lock is taken, so a poll on the UI thread does not wait for the listing.
    auto machines = korvo_client::machines::list_machines(daemon_home, session);
    std::lock_guard lock(slot->mu);
    slot->machines = std::move(machines);
  });
  AppEndpoint local{control::AgentFeed::start(control::Endpoint(control::UnixEndpoint{api_socket}),
                                              false, true),
                    "local", "Local", {}};
  return std::make_unique<AppEndpoints>(std::move(local), std::move(slot),
                                        [](control::Endpoint endpoint) {
                                          return control::AgentFeed::start(std::move(endpoint),
                                                                           true, true);
                                        });
}

AppEndpoints::AppEndpoints(AppEndpoint local, std::shared_ptr<MachineListSlot> machines,
                           FeedStarter start)
    : local_(std::move(local)), machines_(std::move(machines)), start_(std::move(start)) {}

void AppEndpoints::take_machines() {
  std::optional<std::vector<korvo_client::machines::MachineInfo>> list;
  {
    std::lock_guard lock(machines_->mu);
    list = std::exchange(machines_->machines, std::nullopt);
  }
  if (!list) return;
  std::vector<AppEndpoint> remotes;
  for (const auto& machine : *list) {
    // An entry called "local" would duplicate local_, and its rows and events would carry the same
    // endpoint id.
    if (machine.id == "local" || !machine.enabled) continue;
    auto ssh = machine.ssh_target();
    if (!ssh) continue;
    remotes.push_back(AppEndpoint{start_(control::Endpoint(control::SshEndpoint{*std::move(ssh)})),
                                  machine.id, machine.label.empty() ? machine.id : machine.label,
                                  {}});
  }
  remotes_ = std::move(remotes);
}

void AppEndpoints::drop_missing(const AppEndpoint& endpoint) {
  std::erase_if(attention_, [&](const auto& entry) {
    // A vanished agent gets no cleared event, so without this step its entry would stay in the
    // attention count.
    return entry.first == endpoint.id &&
           std::ranges::none_of(endpoint.agents,
                                [&](const auto& agent) { return agent.pane == entry.second; });
  });
}

std::vector<AgentRow> AppEndpoints::poll(std::array<float, 3> other_color, Instant now) {
  take_machines();
  std::vector<AgentRow> rows;
  auto poll_one = [&](AppEndpoint& endpoint, bool local) {
    bool taken = false;
    // Only the last waiting snapshot is kept and tracked. An agent that became blocked and moved
    // on between two polls therefore makes no event.
    while (auto snapshot = endpoint.feed.try_recv()) {
      endpoint.agents = std::move(snapshot->agents);
      taken = true;
    }
    if (taken) {
      auto events = tracker_.track(endpoint.id, endpoint.agents, now);
      pending_.insert(pending_.end(), std::make_move_iterator(events.begin()),
                      std::make_move_iterator(events.end()));
      drop_missing(endpoint);
    }
    // Rows are built from the stored list, so an endpoint without a new snapshot still shows its
    // agents.
    for (const auto& agent : endpoint.agents) {
      rows.push_back(agent_row(endpoint.id, endpoint.label, agent,
                               local ? last_component(agent.cwd) : agent.cwd, other_color));
    }
  };
  poll_one(local_, true);
  for (AppEndpoint& remote : remotes_) poll_one(remote, false);
  return rows;
}

std::vector<AgentStatusEvent> AppEndpoints::take_status_events() {
  std::vector<AgentStatusEvent> events = std::exchange(pending_, {});
  for (const AgentStatusEvent& event : events) {
    if (event.kind == AgentStatusEvent::Kind::Blocked) {
      attention_.emplace(event.endpoint, event.agent);
    } else {
      attention_.erase({event.endpoint, event.agent});
    }
  }
  return events;
}

}  // namespace korvo::gui::notices
