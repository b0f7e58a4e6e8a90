// korvo_client/tolka/peer/daemons.h — the tolka agents this device knows, as the GUI lists them:
// the local peer's service reads it to find the agents a channel line mentions. Shared by the
// local peer and its service; safe from any thread.
//   daemons->set({{.id = agent_id, .name = "bot", .handle = gui_client}});
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace korvo_client::tolka::peer {

struct Daemon {
  std::string id;    // the agent's device ID
  std::string name;  // its display name
  // The GUI's own handle to the agent, carried along and never read here.
  std::shared_ptr<void> handle;
};

class DaemonList {
 public:
  // Replaces the list; the old entries are dropped outside the lock.
  void set(std::vector<Daemon> entries);
  // A copy of the list, in its order.
  std::vector<Daemon> copy() const;

 private:
  mutable std::mutex mu_;  // guards entries_
  std::vector<Daemon> entries_;
};

}  // namespace korvo_client::tolka::peer
