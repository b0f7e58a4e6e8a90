// korvo_client/tolka/peer/presence.h — which contacts have called since the GUI last asked, and
// the waker that tells the GUI someone new was heard. Shared by the local peer and its service;
// safe from any thread. The set and the waker have a mutex each, never held together, and the
// waker runs with neither held.
//   presence->hear(caller);          // the service, on every request from a contact
//   auto ids = presence->take();     // the GUI's poller
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace korvo_client::tolka::peer {

class Presence {
 public:
  using Waker = std::function<void()>;

  // Records `id` as heard; wakes the waker when `id` was not heard since the last `take`, so the
  // waker runs at most once per contact between two takes.
  void hear(const std::string& id);

  // The IDs heard since the previous call, ascending by bytes, each once; the set is left empty.
  std::vector<std::string> take();

  // Installs `waker` in place of any earlier one, which is dropped.
  void set_waker(Waker waker);

 private:
  std::mutex heard_mu_;  // guards heard_
  std::set<std::string> heard_;
  std::mutex waker_mu_;  // guards waker_
  std::shared_ptr<const Waker> waker_;
};

}  // namespace korvo_client::tolka::peer
