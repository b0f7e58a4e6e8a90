// korvo_agent/internal/blocking_pool.cpp — workers, their queue, and their ends. A worker that
// ends records itself as finished; the next spawn (or the destructor) joins it, so a pool that
// lives as long as the agent does not pile up ended threads.
#include "korvo_agent/internal/blocking_pool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korvo_agent::internal {

struct BlockingPool::State {
  explicit State(BlockingPoolOptions o) : options(o) {}

  const BlockingPoolOptions options;
  std::mutex mu;  // guards everything below
  std::condition_variable work_or_close;
  std::deque<Job> queue;
  std::size_t idle = 0;
  bool closing = false;
  std::uint64_t next_id = 0;
  std::unordered_map<std::uint64_t, std::thread> workers;
  std::vector<std::uint64_t> finished;  // workers that have left their loop and may be joined

  // Threads of workers that have ended, taken out of `workers` for joining outside the lock.
  std::vector<std::thread> take_finished() {
    std::vector<std::thread> done;
    for (const std::uint64_t id : finished) {
      auto it = workers.find(id);
      if (it == workers.end()) continue;
      done.push_back(std::move(it->second));
      workers.erase(it);
    }
    finished.clear();
    return done;
  }
};

namespace {

void join_all(std::vector<std::thread>& threads) {
  for (auto& t : threads) {
    if (!t.joinable()) continue;
    // The pool's last owner can be dropped by a job: its own worker cannot join itself.
    if (t.get_id() == std::this_thread::get_id()) {
      t.detach();
    } else {
      t.join();
    }
  }
}

}  // namespace

BlockingPool::BlockingPool(BlockingPoolOptions options)
    : state_(std::make_shared<State>(options)) {}

BlockingPool::~BlockingPool() {
  std::deque<Job> dropped;
  std::vector<std::thread> threads;
  {
    std::scoped_lock lock(state_->mu);
    state_->closing = true;
    dropped.swap(state_->queue);
    for (auto& [id, t] : state_->workers) threads.push_back(std::move(t));
    state_->workers.clear();
    state_->finished.clear();
  }
  state_->work_or_close.notify_all();
  dropped.clear();  // outside the lock: a job's captures may do anything when released
  join_all(threads);
}

bool BlockingPool::spawn(Job job) {
  // Once the lock is let go, the job may run and drop the pool's last owner on its worker: the
  // rest of the call uses its own reference to the state and never the pool.
  const std::shared_ptr<State> state = state_;
  std::vector<std::thread> done;
  bool accepted = true;
  {
    std::unique_lock lock(state->mu);
    done = state->take_finished();
    if (state->closing) {
      accepted = false;
    } else if (state->idle > state->queue.size() ||
               state->workers.size() >= state->options.max_threads) {
      state->queue.push_back(std::move(job));
    } else {
      const std::uint64_t id = state->next_id++;
      try {
        state->workers.emplace(id, std::thread([state, id] { run_worker(state, id); }));
        state->queue.push_back(std::move(job));
      } catch (const std::system_error&) {
        // No new thread: the work waits for an existing worker, when there is one.
        state->workers.erase(id);
        if (state->workers.empty()) {
          accepted = false;
        } else {
          state->queue.push_back(std::move(job));
        }
      }
    }
  }
  if (accepted) state->work_or_close.notify_one();
  join_all(done);
  return accepted;
}

std::size_t BlockingPool::threads() const {
  std::scoped_lock lock(state_->mu);
  return state_->workers.size() - state_->finished.size();
}

void BlockingPool::run_worker(const std::shared_ptr<State>& state, std::uint64_t id) {
  std::unique_lock lock(state->mu);
  for (;;) {
    if (!state->queue.empty()) {
      BlockingPool::Job job = std::move(state->queue.front());
      state->queue.pop_front();
      lock.unlock();
      try {
        job();
      } catch (...) {
        // The job's own waiter learns of the failure through what the job left undone.
      }
      job = nullptr;  // its captures are released before the worker takes the lock again
      lock.lock();
      continue;
    }
    if (state->closing) break;
    ++state->idle;
    const bool woken = state->work_or_close.wait_for(
        lock, state->options.keep_alive, [&] { return !state->queue.empty() || state->closing; });
    --state->idle;
    if (!woken) break;
  }
  state->finished.push_back(id);
}

}  // namespace korvo_agent::internal
