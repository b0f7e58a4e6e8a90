// korvo_client/thread_group.cpp — the count of running bodies and the wait for it to reach zero.
#include "korvo_client/thread_group.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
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

// What a new thread takes over: its body and the group's state.
struct ThreadGroup::Start {
  std::shared_ptr<State> state;
  Body body;
};

void* ThreadGroup::run(void* arg) {
  std::unique_ptr<Start> start(static_cast<Start*>(arg));
  const std::shared_ptr<State> state = start->state;
  try {
    Body body = std::move(start->body);
    start.reset();
    body();
  } catch (...) {
    // The body's own waiters learn of it through what it left undone.
  }
  // The body and its captures are gone before the count says so: a waiting destructor may
  // release whatever they pointed to the moment it wakes.
  std::scoped_lock lock(state->mu);
  if (--state->running == 0) state->idle.notify_all();
  return nullptr;
}

bool ThreadGroup::start(Body body) {
  {
    std::scoped_lock lock(state_->mu);
    ++state_->running;
  }
  auto start = std::make_unique<Start>(Start{state_, std::move(body)});
  // Detached from its creation, not made joinable and detached afterwards: the sanitizers'
  // thread registries take a thread's detached state from its creation attributes only, and
  // keep the entry of a thread born joinable after it ends, under its kernel id.
  pthread_attr_t attributes;
  int rc = ::pthread_attr_init(&attributes);
  if (rc == 0) {
    rc = ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    if (rc == 0) rc = ::pthread_create(&thread, &attributes, run, start.get());
    ::pthread_attr_destroy(&attributes);
  }
  if (rc != 0) {
    start.reset();  // the body goes here, on the caller's thread
    std::scoped_lock lock(state_->mu);
    if (--state_->running == 0) state_->idle.notify_all();
    return false;
  }
  (void)start.release();  // the new thread owns it now
  return true;
}

std::size_t ThreadGroup::running() const {
  std::scoped_lock lock(state_->mu);
  return state_->running;
}

}  // namespace korvo_client
