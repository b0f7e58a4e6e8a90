// korvo_client/arrival.h — a wake-up signal from worker threads to a task on the UI thread.
// Signals coalesce: however many arrive before the task looks, it wakes once, and a signal with
// nobody waiting is kept until the next look. The GUI's waker posts to its event loop.
//   auto wait = arrival.wait();
//   if (!wait.poll([loop] { loop->post_wake(); })) return;  // woken later by signal()
//   ... drain the connections ...
#pragma once

#include <functional>
#include <memory>

namespace korvo_client::arrival {

// Called by `signal()` on the signalling thread, outside the signal's lock.
using Waker = std::function<void()>;

namespace internal {
struct State;
}  // namespace internal

// One pending wait on an `Arrival`; it shares the signal's state, so it may outlive the handle it
// came from.
class Wait {
 public:
  // True when a signal arrived since the last completed poll (and consumes it). Otherwise keeps
  // `waker` (replacing the one kept before, which is never called) and returns false; the next
  // `signal()` calls it once. Called from the one waiting task.
  bool poll(Waker waker);

 private:
  friend class Arrival;
  explicit Wait(std::shared_ptr<internal::State> state) : state_(std::move(state)) {}

  std::shared_ptr<internal::State> state_;
};

// A cheap copyable handle; copies share one signal. Any number of threads may signal.
class Arrival {
 public:
  // A fresh signal with nothing pending.
  Arrival();

  // Marks the signal pending and wakes the stored waker, if any, after releasing the lock, so a
  // waker that polls again does not deadlock. Any thread.
  void signal() const;

  // A wait on this signal, for the waiting task to poll.
  Wait wait() const;

 private:
  std::shared_ptr<internal::State> state_;
};

// The one signal of the process: session connections raise it after queuing received messages,
// other background work after storing a result, and the window waits on it.
Arrival process_wide();

}  // namespace korvo_client::arrival
