// korvo_client/tolka/peer/presence.cpp — the heard set and its waker.
#include "korvo_client/tolka/peer/presence.h"

#include <utility>

namespace korvo_client::tolka::peer {

void Presence::hear(const std::string& id) {
  bool fresh = false;
  {
    std::scoped_lock lock(heard_mu_);
    fresh = heard_.insert(id).second;
  }
  std::shared_ptr<const Waker> waker;
  {
    std::scoped_lock lock(waker_mu_);
    waker = waker_;
  }
  // Called outside both locks: the waker may take locks of its own, or call `take`.
  if (fresh && waker && *waker) (*waker)();
}

std::vector<std::string> Presence::take() {
  std::set<std::string> taken;
  {
    std::scoped_lock lock(heard_mu_);
    taken.swap(heard_);
  }
  return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
}

void Presence::set_waker(Waker waker) {
  auto installed = std::make_shared<const Waker>(std::move(waker));
  std::shared_ptr<const Waker> old;
  {
    std::scoped_lock lock(waker_mu_);
    old = std::exchange(waker_, std::move(installed));
  }
  // `old` is dropped here, outside the lock: its captures may take locks when they go.
}

}  // namespace korvo_client::tolka::peer
