// korvo_client/thread_group.cpp — the count of running bodies and the wait for it to reach zero.
#include "korvo_client/thread_group.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace korvo_client {

struct ThreadGroup::State {
  mutable std::mutex mu;
  std::condition_variable idle;
  std::size_t running = 0;  // guarded by mu
};

ThreadGroup::ThreadGroup() : state_(std::make_shared<State>()) {}

ThreadGroup::~ThreadGroup() {
  std::unique_lock lock(state_->mu);
  state_->idle.wait(lock, [&] { return state_->running == 0; });
}

bool ThreadGroup::start(Body body) {
  {
    std::scoped_lock lock(state_->mu);
    ++state_->running;
  }
  try {
    std::thread([state = state_, body = std::move(body)]() mutable {
      try {
        Body run = std::move(body);
        run();
      } catch (...) {
        // The body's own waiters learn of it through what it left undone.
      }
      // The body and its captures are gone before the count says so: a waiting destructor may
      // release whatever they pointed to the moment it wakes.
      std::scoped_lock lock(state->mu);
      if (--state->running == 0) state->idle.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    std::scoped_lock lock(state_->mu);
    if (--state_->running == 0) state_->idle.notify_all();
    return false;
  }
  return true;
}

std::size_t ThreadGroup::running() const {
  std::scoped_lock lock(state_->mu);
  return state_->running;
}

}  // namespace korvo_client
