// korvo_client/channel.cpp — the channels' locking and waiting, shared by every element type, and
// Select.
#include "korvo_client/channel.h"

#include <algorithm>
#include <cassert>

namespace korvo_client::channel {
namespace internal {

// One thread waiting in `Select`: channels poke it when they change.
struct SelectWaiter {
  std::mutex mu;
  std::condition_variable cv;
  bool poked = false;  // guarded by mu

  void poke() {
    {
      std::scoped_lock lock(mu);
      poked = true;
    }
    cv.notify_one();
  }
};

StateBase::StateBase(std::optional<std::size_t> capacity) : capacity_(capacity) {}
StateBase::~StateBase() = default;

bool StateBase::ready_to_receive() {
  std::scoped_lock lock(mu_);
  return queued() != 0 || senders_ == 0;
}

void StateBase::add_waiter(SelectWaiter* w) {
  std::scoped_lock lock(mu_);
  waiters_.push_back(w);
}

void StateBase::remove_waiter(SelectWaiter* w) {
  std::scoped_lock lock(mu_);
  waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), w), waiters_.end());
}

void StateBase::add_sender() {
  std::scoped_lock lock(mu_);
  ++senders_;
}

void StateBase::drop_sender() {
  std::scoped_lock lock(mu_);
  assert(senders_ > 0);
  --senders_;
  changed();
}

void StateBase::drop_receiver() {
  std::scoped_lock lock(mu_);
  receiver_alive_ = false;
  // Values nobody will receive are released now, not when the last sender goes.
  clear();
  tickets_.clear();
  changed();
}

std::expected<void, ChannelError> StateBase::send_erased(void* value,
                                                         std::optional<Clock::time_point> deadline,
                                                         bool wait) {
  std::unique_lock lock(mu_);
  if (capacity_ && *capacity_ == 0) return rendezvous_send(lock, value, deadline, wait);
  auto has_room = [&] { return !receiver_alive_ || !capacity_ || queued() < *capacity_; };
  if (!has_room()) {
    if (!wait) return std::unexpected(ChannelError::Full);
    if (!wait_until(lock, has_room, deadline)) return std::unexpected(ChannelError::Timeout);
  }
  if (!receiver_alive_) return std::unexpected(ChannelError::Disconnected);
  push(value);
  changed();
  return {};
}

std::expected<void, ChannelError> StateBase::recv_erased(void* out,
                                                         std::optional<Clock::time_point> deadline,
                                                         bool wait) {
  std::unique_lock lock(mu_);
  auto ready = [&] { return queued() != 0 || senders_ == 0; };
  if (!ready()) {
    if (!wait) return std::unexpected(ChannelError::Empty);
    ++waiting_receivers_;
    changed();
    const bool arrived = wait_until(lock, ready, deadline);
    --waiting_receivers_;
    if (!arrived) return std::unexpected(ChannelError::Timeout);
  }
  if (queued() == 0) return std::unexpected(ChannelError::Disconnected);
  pop_front_into(out);
  if (!tickets_.empty()) tickets_.pop_front();
  changed();
  return {};
}

std::expected<void, ChannelError> StateBase::rendezvous_send(
    std::unique_lock<std::mutex>& lock, void* value, std::optional<Clock::time_point> deadline,
    bool wait) {
  if (!receiver_alive_) return std::unexpected(ChannelError::Disconnected);
  if (!wait && waiting_receivers_ <= queued()) return std::unexpected(ChannelError::Full);
  const std::uint64_t ticket = next_ticket_++;
  push(value);
  tickets_.push_back(ticket);
  changed();
  if (!wait) return {};
  auto queued_still = [&] {
    return std::find(tickets_.begin(), tickets_.end(), ticket) != tickets_.end();
  };
  wait_until(
      lock, [&] { return !queued_still() || !receiver_alive_; }, deadline);
  if (!receiver_alive_) return std::unexpected(ChannelError::Disconnected);
  const auto it = std::find(tickets_.begin(), tickets_.end(), ticket);
  if (it == tickets_.end()) return {};
  erase_at(static_cast<std::size_t>(it - tickets_.begin()));
  tickets_.erase(it);
  return std::unexpected(ChannelError::Timeout);
}

template <class Pred>
bool StateBase::wait_until(std::unique_lock<std::mutex>& lock, Pred pred,
                           std::optional<Clock::time_point> deadline) {
  if (!deadline) {
    cv_.wait(lock, pred);
    return true;
  }
  return cv_.wait_until(lock, *deadline, pred);
}

void StateBase::changed() {
  for (SelectWaiter* w : waiters_) w->poke();
  cv_.notify_all();
}

}  // namespace internal

std::optional<std::size_t> Select::ready_until(std::optional<Clock::time_point> deadline) {
  internal::SelectWaiter waiter;
  for (auto* s : states_) s->add_waiter(&waiter);
  std::optional<std::size_t> ready;
  while (true) {
    for (std::size_t i = 0; i < states_.size() && !ready; ++i) {
      if (states_[i]->ready_to_receive()) ready = i;
    }
    if (ready) break;
    std::unique_lock lock(waiter.mu);
    auto poked = [&] { return waiter.poked; };
    if (deadline) {
      if (!waiter.cv.wait_until(lock, *deadline, poked)) break;
    } else {
      waiter.cv.wait(lock, poked);
    }
    waiter.poked = false;
  }
  for (auto* s : states_) s->remove_waiter(&waiter);
  return ready;
}

}  // namespace korvo_client::channel
