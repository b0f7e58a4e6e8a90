// korvo_client/channel.h — the one queue between threads: multi-producer channels, unbounded or
// bounded (capacity 0 is a rendezvous: a send waits until a receiver has taken the value), with
// blocking, timed and non-blocking send and receive, and `Select` to wait on several receivers and
// a deadline at once. A channel is disconnected when all senders or the receiver are gone.
//   auto [tx, rx] = korvo_client::channel::unbounded<Event>();
//   std::thread([tx] { tx.send(Event{}); }).detach();
//   auto event = rx.recv_timeout(std::chrono::milliseconds(200));
#pragma once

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

struct SelectWaiter;

// A channel's state whatever its element type: the lock, the waits, the counts of senders and
// waiting receivers, and the rendezvous tickets. The values themselves are queued by State<T>,
// reached through the virtual functions below with the lock held, so that the waiting logic is
// compiled once, in channel.cpp, instead of in every file that makes a channel of its own type.
class StateBase {
 public:
  explicit StateBase(std::optional<std::size_t> capacity);
  virtual ~StateBase();

  // A value is queued, or no sender is left: what Select waits for.
  bool ready_to_receive();
  void add_waiter(SelectWaiter* w);
  void remove_waiter(SelectWaiter* w);

  void add_sender();
  void drop_sender();
  void drop_receiver();

 protected:
  // `value` is the T to move into the queue; on failure it is left as it was.
  std::expected<void, ChannelError> send_erased(void* value,
                                                std::optional<Clock::time_point> deadline,
                                                bool wait);
  // On success the front value has been moved into `out`, an empty std::optional<T>.
  std::expected<void, ChannelError> recv_erased(void* out,
                                                std::optional<Clock::time_point> deadline,
                                                bool wait);

 private:
  // The queue, always called with mu_ held.
  virtual std::size_t queued() const = 0;
  virtual void push(void* value) = 0;
  virtual void pop_front_into(void* out) = 0;
  virtual void erase_at(std::size_t index) = 0;
  virtual void clear() = 0;

  // A rendezvous send queues its value and waits until a receiver has taken it; a value still
  // queued when the wait times out is taken back out. Without waiting, it succeeds only when a
  // receiver is already waiting for a value nobody else has offered.
  std::expected<void, ChannelError> rendezvous_send(std::unique_lock<std::mutex>& lock, void* value,
                                                    std::optional<Clock::time_point> deadline,
                                                    bool wait);
  template <class Pred>
  bool wait_until(std::unique_lock<std::mutex>& lock, Pred pred,
                  std::optional<Clock::time_point> deadline);
  // Called with mu_ held after any change a receiver, a sender or a Select could care about.
  void changed();

  const std::optional<std::size_t> capacity_;  // nullopt: unbounded
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<SelectWaiter*> waiters_;  // guarded by mu_
  std::size_t senders_ = 0;             // guarded by mu_
  bool receiver_alive_ = true;          // guarded by mu_
  std::size_t waiting_receivers_ = 0;   // guarded by mu_
  // Capacity 0 only: the ticket of each queued value, so its sender knows when it was taken.
  std::deque<std::uint64_t> tickets_;  // guarded by mu_
  std::uint64_t next_ticket_ = 0;      // guarded by mu_
};

template <class T>
class State final : public StateBase {
 public:
  using StateBase::StateBase;

  std::expected<void, ChannelError> send(T value, std::optional<Clock::time_point> deadline,
                                         bool wait) {
    return send_erased(&value, deadline, wait);
  }

  std::expected<T, ChannelError> recv(std::optional<Clock::time_point> deadline, bool wait) {
    std::optional<T> value;
    if (auto received = recv_erased(&value, deadline, wait); !received) {
      return std::unexpected(received.error());
    }
    return std::move(*value);
  }

 private:
  std::size_t queued() const override { return queue_.size(); }
  void push(void* value) override { queue_.push_back(std::move(*static_cast<T*>(value))); }
  void pop_front_into(void* out) override {
    static_cast<std::optional<T>*>(out)->emplace(std::move(queue_.front()));
    queue_.pop_front();
  }
  // Rebuilt rather than erased: deque::erase needs T's move assignment, which for a large
  // variant costs every file that makes such a channel. A rendezvous queue holds one value per
  // waiting sender, and this runs only when one of them gives up.
  void erase_at(std::size_t index) override {
    std::deque<T> rest;
    for (std::size_t i = 0; i < queue_.size(); ++i) {
      if (i != index) rest.push_back(std::move(queue_[i]));
    }
    queue_.swap(rest);
  }
  void clear() override { queue_.clear(); }

  std::deque<T> queue_;  // guarded by the base's lock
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

}  // namespace korvo_client::channel

namespace korvo_client {
using channel::Receiver;
using channel::Sender;
}  // namespace korvo_client
