// korvo_client/thread_group.h — threads that leave nothing behind as they end, for servers that
// start one per connection or request. A joinable thread that has ended keeps its stack until
// someone joins it, so a server that joins only later holds one stack per finished request;
// worse, the sanitizers' thread registries keep an ended thread that was born joinable under its
// kernel id, and once the kernel hands that id to a new thread, LeakSanitizer reads the old entry
// and skips the new thread's stack, reporting what it holds as leaked. Here each thread is born
// detached, so all of it goes the moment its body returns, and the group's destructor waits
// until every body has returned.
//   korvo_client::ThreadGroup streams;
//   if (!streams.start([stream = std::move(stream)]() mutable { serve(std::move(stream)); })) {
//     refuse(...);  // no thread could be started
//   }
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace korvo_client {

class ThreadGroup {
 public:
  using Body = std::move_only_function<void()>;

  ThreadGroup();
  // Waits until every body has returned and released its captures. Must not run on one of the
  // group's own threads, which would wait for itself.
  ~ThreadGroup();
  ThreadGroup(const ThreadGroup&) = delete;
  ThreadGroup& operator=(const ThreadGroup&) = delete;

  // Runs `body` on a new thread; false (and `body` is dropped on this thread) when no thread
  // could be started. A body that throws ends there. Any thread.
  bool start(Body body);

  // Bodies that have not returned yet.
  std::size_t running() const;

 private:
  struct State;
  struct Start;
  // A new thread's routine: runs the body it is handed, then counts it out.
  static void* run(void* start);

  // Shared with the threads, which signal through it after the group may have begun to go.
  std::shared_ptr<State> state_;
};

}  // namespace korvo_client
