// korvo_client/tolka/peer/daemons.cpp — the shared agent list.
#include "korvo_client/tolka/peer/daemons.h"

#include <utility>

namespace korvo_client::tolka::peer {

void DaemonList::set(std::vector<Daemon> entries) {
  {
    std::scoped_lock lock(mu_);
    entries_.swap(entries);
  }
  // `entries` now holds the old list; the GUI's handles go here, outside the lock.
}

std::vector<Daemon> DaemonList::copy() const {
  std::scoped_lock lock(mu_);
  return entries_;
}

}  // namespace korvo_client::tolka::peer
