// korvo_client/tolka/node/blocking_pool.cpp — idle threads wait each on a slot of their own; a
// submit fills the slot of the most recently idle one (so the oldest idle threads are the ones
// that time out) or starts a thread. No task ever queues. Threads share the state by
// shared_ptr, so one that is let go during a shutdown from inside the pool still finds it.
#include "korvo_client/tolka/node/blocking_pool.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "korvo_client/thread_name.h"

namespace korvo_client::tolka::node {
namespace internal {

struct PoolWorker {
  std::thread thread;
  std::optional<BlockingPool::Task> task;  // guarded by PoolState::mu
  std::condition_variable wake;
};

struct PoolState {
  explicit PoolState(BlockingPoolOptions o) : options(std::move(o)) {}

  // The life of one thread: its first task, then whatever a submit hands it while it is idle.
  void work(PoolWorker* self) {
    thread_name::set_current(options.thread_name);
    std::unique_lock lock(mu);
    while (true) {
      BlockingPool::Task task = std::move(*self->task);
      self->task.reset();
      lock.unlock();
      task();
      task = nullptr;  // what the task holds is released before the thread counts as idle
      lock.lock();
      if (stopping) break;
      idle.push_back(self);
      const bool handed = self->wake.wait_for(lock, options.keep_alive,
                                              [&] { return self->task.has_value() || stopping; });
      if (!handed || !self->task) {
        std::erase(idle, self);
        break;
      }
    }
    --alive;
    // After a shutdown began, the shutdown joins this thread (or has let it go).
    if (!stopping) ended.push_back(self);
  }

  // Joins the threads that have ended. Called with `mu` held; joins after letting it go.
  std::vector<std::unique_ptr<PoolWorker>> take_ended() {
    std::vector<std::unique_ptr<PoolWorker>> out;
    for (PoolWorker* w : ended) {
      auto it = std::find_if(workers.begin(), workers.end(),
                             [&](const auto& owned) { return owned.get() == w; });
      if (it == workers.end()) continue;
      out.push_back(std::move(*it));
      workers.erase(it);
    }
    ended.clear();
    return out;
  }

  const BlockingPoolOptions options;
  std::mutex shutdown_mu;  // held through a whole shutdown, so a second one waits
  mutable std::mutex mu;   // guards what follows
  bool stopping = false;
  std::vector<std::unique_ptr<PoolWorker>> workers;  // every thread not yet joined
  std::vector<PoolWorker*> idle;                     // waiting for a task, oldest first
  std::vector<PoolWorker*> ended;                    // returned from `work`, to be joined
  std::size_t alive = 0;                             // threads started and not yet ended
};

namespace {

void join_or_release(std::thread& t) {
  if (!t.joinable()) return;
  if (t.get_id() == std::this_thread::get_id()) {
    t.detach();
  } else {
    t.join();
  }
}

void join_all(std::vector<std::unique_ptr<PoolWorker>>& workers) {
  for (auto& w : workers) join_or_release(w->thread);
}

}  // namespace
}  // namespace internal

BlockingPool::BlockingPool(BlockingPoolOptions options)
    : state_(std::make_shared<internal::PoolState>(std::move(options))) {}

BlockingPool::~BlockingPool() { shutdown(); }

bool BlockingPool::submit(Task task) {
  std::vector<std::unique_ptr<internal::PoolWorker>> ended;
  bool started = false;
  {
    std::scoped_lock lock(state_->mu);
    if (state_->stopping) return false;
    ended = state_->take_ended();
    if (!state_->idle.empty()) {
      internal::PoolWorker* w = state_->idle.back();
      state_->idle.pop_back();
      w->task = std::move(task);
      w->wake.notify_one();
      started = true;
    } else {
      auto worker = std::make_unique<internal::PoolWorker>();
      worker->task = std::move(task);
      internal::PoolWorker* w = worker.get();
      try {
        w->thread = std::thread([state = state_, w] { state->work(w); });
        state_->workers.push_back(std::move(worker));
        ++state_->alive;
        started = true;
      } catch (const std::system_error&) {
        // No thread: the task goes with `worker`, after the lock is let go.
        ended.push_back(std::move(worker));
      }
    }
  }
  internal::join_all(ended);
  return started;
}

void BlockingPool::shutdown() {
  std::scoped_lock whole(state_->shutdown_mu);
  std::vector<std::unique_ptr<internal::PoolWorker>> workers;
  {
    std::scoped_lock lock(state_->mu);
    state_->stopping = true;
    for (internal::PoolWorker* w : state_->idle) w->wake.notify_one();
    state_->idle.clear();
    workers.swap(state_->workers);
    state_->ended.clear();
  }
  internal::join_all(workers);
}

std::size_t BlockingPool::threads() const {
  std::scoped_lock lock(state_->mu);
  return state_->alive;
}

}  // namespace korvo_client::tolka::node
