// korvo_client/channel.h — the one queue between threads: multi-producer channels, unbounded or
// bounded (capacity 0 is a rendezvous: a send waits until a receiver has taken the value), with
// blocking, timed and non-blocking send and receive, and `Select` to wait on several receivers and
// a deadline at once. A channel is disconnected when all senders or the receiver are gone.
//   auto [tx, rx] = korvo_client::channel::unbounded<Event>();
//   std::thread([tx] { tx.send(Event{}); }).detach();
//   auto event = rx.recv_timeout(std::chrono::milliseconds(200));
#pragma once

#include <algorithm>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace korvo_client::channel {

enum class ChannelError {
  Full,          // a non-blocking send found no room (or, at capacity 0, no waiting receiver)
  Empty,         // a non-blocking receive found nothing
  Timeout,       // a timed operation's deadline passed
  Disconnected,  // the other side is gone: no receiver to send to, or no sender and nothing queued
};

using Clock = std::chrono::steady_clock;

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

// The state that Select sees of any channel, whatever its element type.
class StateBase {
 public:
  virtual ~StateBase() = default;
  virtual bool ready_to_receive() = 0;  // a value is queued, or no sender is left

  void add_waiter(SelectWaiter* w) {
    std::scoped_lock lock(mu_);
    waiters_.push_back(w);
  }
  void remove_waiter(SelectWaiter* w) {
    std::scoped_lock lock(mu_);
    waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), w), waiters_.end());
  }

 protected:
  // Called with mu_ held after any change a receiver could care about.
  void poke_waiters() {
    for (SelectWaiter* w : waiters_) w->poke();
  }

  std::mutex mu_;
  std::vector<SelectWaiter*> waiters_;  // guarded by mu_
};

template <class T>
class State final : public StateBase {
 public:
  explicit State(std::optional<std::size_t> capacity) : capacity_(capacity) {}

  std::expected<void, ChannelError> send(T value, std::optional<Clock::time_point> deadline,
                                         bool wait) {
    std::unique_lock lock(mu_);
    if (capacity_ && *capacity_ == 0)
      return rendezvous_send(lock, std::move(value), deadline, wait);
    auto has_room = [&] { return !receiver_alive_ || !capacity_ || queue_.size() < *capacity_; };
    if (!has_room()) {
      if (!wait) return std::unexpected(ChannelError::Full);
      if (!wait_until(lock, has_room, deadline)) return std::unexpected(ChannelError::Timeout);
    }
    if (!receiver_alive_) return std::unexpected(ChannelError::Disconnected);
    queue_.push_back(std::move(value));
    changed(lock);
    return {};
  }

  std::expected<T, ChannelError> recv(std::optional<Clock::time_point> deadline, bool wait) {
    std::unique_lock lock(mu_);
    auto ready = [&] { return !queue_.empty() || senders_ == 0; };
    if (!ready()) {
      if (!wait) return std::unexpected(ChannelError::Empty);
      ++waiting_receivers_;
      poke_waiters_and_senders();
      const bool arrived = wait_until(lock, ready, deadline);
      --waiting_receivers_;
      if (!arrived) return std::unexpected(ChannelError::Timeout);
    }
    if (queue_.empty()) return std::unexpected(ChannelError::Disconnected);
    T value = std::move(queue_.front());
    queue_.pop_front();
    if (!tickets_.empty()) tickets_.pop_front();
    changed(lock);
    return value;
  }

  bool ready_to_receive() override {
    std::scoped_lock lock(mu_);
    return !queue_.empty() || senders_ == 0;
  }

  void add_sender() {
    std::scoped_lock lock(mu_);
    ++senders_;
  }
  void drop_sender() {
    std::unique_lock lock(mu_);
    assert(senders_ > 0);
    --senders_;
    changed(lock);
  }
  void drop_receiver() {
    std::unique_lock lock(mu_);
    receiver_alive_ = false;
    // Values nobody will receive are released now, not when the last sender goes.
    queue_.clear();
    tickets_.clear();
    changed(lock);
  }

 private:
  // A rendezvous send queues its value and waits until a receiver has taken it; a value still
  // queued when the wait times out is taken back out. Without waiting, it succeeds only when a
  // receiver is already waiting for a value nobody else has offered.
  std::expected<void, ChannelError> rendezvous_send(std::unique_lock<std::mutex>& lock, T value,
                                                    std::optional<Clock::time_point> deadline,
                                                    bool wait) {
    if (!receiver_alive_) return std::unexpected(ChannelError::Disconnected);
    if (!wait && waiting_receivers_ <= queue_.size()) return std::unexpected(ChannelError::Full);
    const std::uint64_t ticket = next_ticket_++;
    queue_.push_back(std::move(value));
    tickets_.push_back(ticket);
    changed(lock);
    if (!wait) return {};
    auto queued = [&] {
      return std::find(tickets_.begin(), tickets_.end(), ticket) != tickets_.end();
    };
    wait_until(
        lock, [&] { return !queued() || !receiver_alive_; }, deadline);
    if (!receiver_alive_) return std::unexpected(ChannelError::Disconnected);
    const auto it = std::find(tickets_.begin(), tickets_.end(), ticket);
    if (it == tickets_.end()) return {};
    queue_.erase(queue_.begin() + (it - tickets_.begin()));
    tickets_.erase(it);
    return std::unexpected(ChannelError::Timeout);
  }

  template <class Pred>
  bool wait_until(std::unique_lock<std::mutex>& lock, Pred pred,
                  std::optional<Clock::time_point> deadline) {
    if (!deadline) {
      cv_.wait(lock, pred);
      return true;
    }
    return cv_.wait_until(lock, *deadline, pred);
  }

  void poke_waiters_and_senders() {
    poke_waiters();
    cv_.notify_all();
  }

  void changed(std::unique_lock<std::mutex>&) { poke_waiters_and_senders(); }

  const std::optional<std::size_t> capacity_;  // nullopt: unbounded
  std::condition_variable cv_;
  std::deque<T> queue_;                // guarded by mu_
  std::size_t senders_ = 0;            // guarded by mu_
  bool receiver_alive_ = true;         // guarded by mu_
  std::size_t waiting_receivers_ = 0;  // guarded by mu_
  // Capacity 0 only: the ticket of each queued value, so its sender knows when it was taken.
  std::deque<std::uint64_t> tickets_;  // guarded by mu_
  std::uint64_t next_ticket_ = 0;      // guarded by mu_
};

}  // namespace internal

template <class T>
class Receiver;

template <class T>
class Sender {
 public:
  Sender(const Sender& o) : state_(o.state_) {
    if (state_) state_->add_sender();
  }
  Sender(Sender&& o) noexcept = default;
  Sender& operator=(Sender o) noexcept {
    std::swap(state_, o.state_);
    return *this;
  }
  ~Sender() {
    if (state_) state_->drop_sender();
  }

  // Waits for room (or, at capacity 0, for a receiver to take the value).
  std::expected<void, ChannelError> send(T value) const {
    return state_->send(std::move(value), std::nullopt, true);
  }
  std::expected<void, ChannelError> try_send(T value) const {
    return state_->send(std::move(value), std::nullopt, false);
  }
  std::expected<void, ChannelError> send_timeout(T value, Clock::duration timeout) const {
    return state_->send(std::move(value), Clock::now() + timeout, true);
  }

 private:
  template <class U>
  friend std::pair<Sender<U>, Receiver<U>> make_channel(std::optional<std::size_t>);
  explicit Sender(std::shared_ptr<internal::State<T>> state) : state_(std::move(state)) {
    state_->add_sender();
  }
  std::shared_ptr<internal::State<T>> state_;
};

template <class T>
class Receiver {
 public:
  Receiver(Receiver&& o) noexcept = default;
  Receiver& operator=(Receiver o) noexcept {
    std::swap(state_, o.state_);
    return *this;
  }
  Receiver(const Receiver&) = delete;
  ~Receiver() {
    if (state_) state_->drop_receiver();
  }

  std::expected<T, ChannelError> recv() const { return state_->recv(std::nullopt, true); }
  std::expected<T, ChannelError> try_recv() const { return state_->recv(std::nullopt, false); }
  std::expected<T, ChannelError> recv_timeout(Clock::duration timeout) const {
    return state_->recv(Clock::now() + timeout, true);
  }
  std::expected<T, ChannelError> recv_deadline(Clock::time_point deadline) const {
    return state_->recv(deadline, true);
  }

 private:
  friend class Select;
  template <class U>
  friend std::pair<Sender<U>, Receiver<U>> make_channel(std::optional<std::size_t>);
  explicit Receiver(std::shared_ptr<internal::State<T>> state) : state_(std::move(state)) {}
  std::shared_ptr<internal::State<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::optional<std::size_t> capacity) {
  auto state = std::make_shared<internal::State<T>>(capacity);
  return {Sender<T>(state), Receiver<T>(state)};
}

template <class T>
std::pair<Sender<T>, Receiver<T>> unbounded() {
  return make_channel<T>(std::nullopt);
}

// Capacity 0 is a rendezvous; any other capacity bounds the queue.
template <class T>
std::pair<Sender<T>, Receiver<T>> bounded(std::size_t capacity) {
  return make_channel<T>(capacity);
}

// Waits until one of several receivers can be received from (a value, or disconnection) or a
// deadline passes. The caller then receives from the one reported, without waiting.
//   Select select; auto a = select.add(rx_a); auto b = select.add(rx_b);
//   if (auto i = select.ready_until(deadline); i == a) handle(rx_a.try_recv());
class Select {
 public:
  template <class T>
  std::size_t add(const Receiver<T>& rx) {
    states_.push_back(rx.state_.get());
    return states_.size() - 1;
  }

  // The index of a ready receiver (the lowest one when several are), or nullopt at the deadline.
  std::optional<std::size_t> ready_until(std::optional<Clock::time_point> deadline);

 private:
  std::vector<internal::StateBase*> states_;
};

inline std::optional<std::size_t> Select::ready_until(std::optional<Clock::time_point> deadline) {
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

namespace korvo_client {
using channel::Receiver;
using channel::Sender;
}  // namespace korvo_client
