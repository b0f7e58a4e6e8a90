// korvo_client/tolka/node/blocking_pool.h — the threads that serve incoming streams: each task
// runs on an idle thread of the pool, or on a new one, so a task never waits for another and a
// service may block as long as it needs. Threads idle for longer than `keep_alive` end, so a
// burst leaves nothing behind.
//   BlockingPool pool({.thread_name = "korvo-tolka-net"});
//   pool.submit([stream = std::move(bi)]() mutable { serve(std::move(stream)); });
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace korvo_client::tolka::node {

namespace internal {
struct PoolState;
}

struct BlockingPoolOptions {
  std::string thread_name;
  std::chrono::steady_clock::duration keep_alive = std::chrono::seconds(10);
};

class BlockingPool {
 public:
  using Task = std::move_only_function<void()>;

  explicit BlockingPool(BlockingPoolOptions options);
  // Shuts down (see `shutdown`).
  ~BlockingPool();
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  // Runs `task` at once on a pool thread. False when the pool is shut down or no thread could be
  // started; the task is then dropped on the caller's thread. Any thread.
  bool submit(Task task);

  // Takes no more tasks, waits for the running ones and joins every thread. A second call waits
  // for the first. Called from a pool thread (its task dropped the last owner), that thread is
  // let go instead and finishes on its own.
  void shutdown();

  // Threads started and not yet ended.
  std::size_t threads() const;

 private:
  std::shared_ptr<internal::PoolState> state_;
};

}  // namespace korvo_client::tolka::node
