#include "korvo_client/arrival.h"

#include <mutex>
#include <utility>

namespace korvo_client::arrival {

namespace internal {
struct State {
  std::mutex mu;
  bool pending = false;  // guarded by mu
  Waker waker;           // guarded by mu; empty when nobody waits
};
}  // namespace internal

bool Wait::poll(Waker waker) {
  // The replaced waker is destroyed after unlocking: its captures may do anything on release.
  Waker replaced;
  {
    std::scoped_lock lock(state_->mu);
    if (state_->pending) {
      state_->pending = false;
      return true;
    }
    replaced = std::exchange(state_->waker, std::move(waker));
  }
  return false;
}

Arrival::Arrival() : state_(std::make_shared<internal::State>()) {}

void Arrival::signal() const {
  Waker waker;
  {
    std::scoped_lock lock(state_->mu);
    state_->pending = true;
    waker = std::exchange(state_->waker, Waker{});
  }
  if (waker) waker();
}

Wait Arrival::wait() const { return Wait(state_); }

Arrival process_wide() {
  // Never destroyed: detached workers signal it when they finish, which may be while the process
  // exits and runs its static destructors.
  static const Arrival* const kSignal = new Arrival;
  return *kSignal;
}

}  // namespace korvo_client::arrival
