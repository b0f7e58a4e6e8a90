// korvo_client/threads_test_support.h — counts this process's threads by their kernel name, for
// tests that check a thread was started or joined.
#pragma once

#include <dirent.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace korvo_client::testing {

// Threads of this process whose kernel name (at most 15 bytes) equals `name`.
inline int threads_named(std::string_view name) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir("/proc/self/task"), &::closedir);
  if (!dir) return -1;
  int n = 0;
  while (const dirent* e = ::readdir(dir.get())) {
    if (e->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
    std::string line;
    if (std::getline(comm, line) && line == name) ++n;
  }
  return n;
}

// The count once it reaches `want`, or the last one seen after `within`. A joined thread can
// still be listed for a moment: the kernel wakes the joiner before it removes the task, and a
// new thread names itself only once it runs.
inline int settled_threads_named(std::string_view name, int want,
                                 std::chrono::milliseconds within = std::chrono::seconds(2)) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  int n = threads_named(name);
  while (n != want && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    n = threads_named(name);
  }
  return n;
}

}  // namespace korvo_client::testing
