// testing/fake_dasko/unix_listener.h — the listening Unix socket of one of the fake daemon's
// sockets, and the wake-up that ends the whole server. Shared by every side of the daemon.
//   auto listener = listen_unix(discovery::client_socket_path_under(home, session));
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>

#include "korvo_client/unique_fd.h"

namespace korvo_testing::fake_dasko {

// Binds and listens on `path`. A path in the shared short-socket directory gets that directory
// made (mode 0700) when missing; a directory there that is not ours alone is refused, since
// clients would not trust it and another user could take the socket over. A socket file that
// nobody listens on is removed first; a live one, or a file of another kind, is refused. The reason
// is one line that names the path.
std::expected<korvo_client::UniqueFd, std::string> listen_unix(const std::filesystem::path& path);

// Accepts connections on `listener` and hands each to `on_accept` until `wake` becomes readable
// (or polling fails). When out of descriptors a pending connection stays queued and the loop waits
// a little instead of spinning.
void accept_until_woken(int listener, int wake,
                        const std::function<void(korvo_client::UniqueFd)>& on_accept);

// An eventfd that anything may trigger to end the server: a script's exit step, or the signal
// watcher. Any thread.
class StopSignal {
 public:
  StopSignal();
  // Fails only when the kernel refuses an eventfd.
  bool valid() const { return fd_.get() >= 0; }
  void trigger() const;
  // Readable once triggered; stays readable.
  int fd() const { return fd_.get(); }

 private:
  korvo_client::UniqueFd fd_;
};

}  // namespace korvo_testing::fake_dasko
