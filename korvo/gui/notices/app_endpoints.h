// korvo/gui/notices/app_endpoints.h — the application's own agent feeds, one per daemon it knows
// (this computer's and every enabled saved machine's), for the time no main window is open: the
// status item's agent rows, the blocked and cleared events to notify, and the attention set the
// badge counts. UI thread only; the feeds and the one machine listing run on their own threads.
//   auto endpoints = AppEndpoints::spawn_control_worker(api_socket, daemon_home, session);
//   auto rows = endpoints->poll(colour, now);
//   for (auto& event : endpoints->take_status_events()) notify(event);
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "korvo/gui/agent_status_table.h"
#include "korvo/gui/session_labels.h"
#include "korvo_client/agent_feed.h"
#include "korvo_client/machines.h"

namespace korvo::gui::notices {

struct AppEndpoint {
  korvo_client::control::AgentFeed feed;
  std::string id;     // "local" or the machine's id
  std::string label;  // "Local", or the machine's label (its id when that is empty)
  std::vector<korvo_client::control::AgentInfo> agents;  // the newest list, empty at first
};

// Where the machine list comes from: filled once by a worker, taken once by the poll.
struct MachineListSlot {
  std::mutex mu;
  std::optional<std::vector<korvo_client::machines::MachineInfo>> machines;  // guarded by mu
};

class AppEndpoints {
 public:
  // How a machine's feed starts; tests put in their own.
  using FeedStarter =
      std::function<korvo_client::control::AgentFeed(korvo_client::control::Endpoint)>;

  // This computer's feed on `api_socket`, and a worker that lists the saved machines of
  // `daemon_home` (with `session`) once. A worker the system refuses leaves only the local one.
  static std::unique_ptr<AppEndpoints> spawn_control_worker(
      const std::filesystem::path& api_socket, const std::filesystem::path& daemon_home,
      const std::optional<std::string>& session);

  AppEndpoints(AppEndpoint local, std::shared_ptr<MachineListSlot> machines, FeedStarter start);

  // Takes the machine list once it has come (replacing the remote endpoints), then every
  // endpoint's waiting snapshots, newest counting; a changed endpoint is tracked at `now`.
  // Returns one row per agent, this computer's first, in list order.
  std::vector<AgentRow> poll(std::array<float, 3> other_color, Instant now);
  // The events since the last call; blocked ones enter the attention set, cleared ones leave it.
  std::vector<AgentStatusEvent> take_status_events();
  // How many agents wait for the person.
  std::size_t attention_count() const { return attention_.size(); }
  // Forgets every endpoint state (the next list of each is a first one again).
  void reset_tracker() { tracker_.reset(); }

 private:
  void take_machines();
  // Drops attention ids of `endpoint` whose agent is not in its list any more.
  void drop_missing(const AppEndpoint& endpoint);

  AppEndpoint local_;
  std::vector<AppEndpoint> remotes_;
  std::shared_ptr<MachineListSlot> machines_;
  FeedStarter start_;
  AgentStatusTable tracker_;
  std::vector<AgentStatusEvent> pending_;
  std::set<std::pair<std::string, std::string>> attention_;  // (endpoint id, pane)
};

}  // namespace korvo::gui::notices
