// korvo_client/internal/sigpipe_block.h — blocks SIGPIPE on the calling thread while it lives, so
// that a write to a child that has stopped reading fails with EPIPE instead of ending the
// program; a SIGPIPE raised meanwhile is taken off the thread before the old mask returns.
//   SigpipeBlock no_sigpipe;
//   ::write(child_stdin, data, size);  // EPIPE, not death
#pragma once

#include <pthread.h>
#include <signal.h>

#include <ctime>

namespace korvo_client::internal {

class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;
  ~SigpipeBlock() {
    const timespec none{};
    while (::sigtimedwait(&pipe_, nullptr, &none) > 0) {
    }
    ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }

 private:
  sigset_t pipe_{};
  sigset_t old_{};
};

}  // namespace korvo_client::internal
