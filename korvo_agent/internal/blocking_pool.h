// korvo_agent/internal/blocking_pool.h — the threads that blocking work runs on (daemon sockets,
// `ssh` children, the machine list), so that the thread serving a request only waits and can
// stop waiting. Workers are started on demand up to a cap, reused while work keeps coming, and
// end after a quiet spell.
//   internal::BlockingPool pool;
//   pool.spawn([tx] { (void)tx.try_send(slow_call()); });
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace korvo_agent::internal {

struct BlockingPoolOptions {
  // More workers than this at once queue their work, first come first served.
  std::size_t max_threads = 512;
  // A worker with nothing to do for this long ends.
  std::chrono::milliseconds keep_alive{10'000};
};

class BlockingPool {
 public:
  using Job = std::move_only_function<void()>;

  explicit BlockingPool(BlockingPoolOptions options = {});
  // Drops the jobs that have not started (whoever waits for them sees them end unanswered), lets
  // running ones finish and joins their threads. Safe to run on one of the pool's own workers
  // (when a job held the pool's last owner): that worker is let go instead of joined.
  ~BlockingPool();
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  // Runs `job` on an idle worker, on a new one while fewer than max_threads exist, or queues it.
  // false (and `job` is dropped) when no worker exists and none could be started. A job that
  // throws is ended there; the worker carries on.
  bool spawn(Job job);

  // Workers alive now, busy or idle.
  std::size_t threads() const;

 private:
  struct State;
  static void run_worker(const std::shared_ptr<State>& state, std::uint64_t id);

  std::shared_ptr<State> state_;
};

}  // namespace korvo_agent::internal
