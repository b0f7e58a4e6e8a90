// korvo_client/once.cpp — the start of a process-wide background thread.
#include "korvo_client/once.h"

#include <system_error>
#include <thread>

#include "korvo_client/thread_name.h"

namespace korvo_client {

bool OnceThread::ensure(std::string_view name, std::function<void()> body) {
  bool started = false;
  std::call_once(once_, [&] {
    try {
      std::thread([name = std::string(name), body = std::move(body)] {
        thread_name::set_current(name);
        body();
      }).detach();
      started = true;
    } catch (const std::system_error&) {
      // Out of threads: the value still counts as created, so nobody tries again and fails the
      // same way on every window that opens.
    }
  });
  return started;
}

}  // namespace korvo_client
