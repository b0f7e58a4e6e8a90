// korvo_client/internal/child_guard.h — the one owner of a started child's pid: it is killed and
// reaped when the guard goes, however the code that started it leaves.
//   ChildGuard child(pid);
//   while (!child.try_reap()) ...;  // or let the guard kill it
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <optional>

namespace korvo_client::internal {

class ChildGuard {
 public:
  explicit ChildGuard(pid_t pid) : pid_(pid) {}
  ChildGuard(const ChildGuard&) = delete;
  ChildGuard& operator=(const ChildGuard&) = delete;
  ~ChildGuard() { (void)kill_and_reap(); }

  // Kills the child and waits for it; its wait status (0 once it was reaped before).
  int kill_and_reap() {
    // A pid of 0 or -1 would signal a whole process group or every process.
    if (pid_ <= 0) return 0;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }

  // Waits for the child to exit; its wait status (0 once it was reaped before).
  int wait() {
    if (pid_ <= 0) return 0;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }

  // The wait status once the child has exited (it is then reaped and never signalled again);
  // nullopt while it runs.
  std::optional<int> try_reap() {
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (r == 0) return std::nullopt;
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_;
};

}  // namespace korvo_client::internal
