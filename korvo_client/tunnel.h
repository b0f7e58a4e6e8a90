// korvo_client/tunnel.h — the control tunnel: an ssh reverse forward that makes this window's
// control socket reachable on a remote machine as "~/.korvo/korvo-remote.sock", so that agents
// there can run `korvo ctl`. `start` returns once the forward is really open; `wait_exit` then
// reports why it ended. The window's tunnel keeper stops a tunnel through its CtlKiller.
//   auto tunnel = tunnel::CtlTunnel::start(machine, config_dir / "korvo.sock");
//   if (!tunnel) return show(tunnel.error());
//   keep(tunnel->killer());
//   std::string why = std::move(*tunnel).wait_exit();
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_client/channel.h"
#include "korvo_client/ssh_target.h"

namespace korvo_client::tunnel {

// The forwarded socket's name in the remote user's "~/.korvo".
inline constexpr std::string_view kRemoteSocketName = "korvo-remote.sock";
// Longer than any sane login plus forward set-up; a server that needs more is not answering.
inline constexpr std::chrono::seconds kOpenTimeout{20};
// How often start() asks the remote side whether the socket exists yet.
inline constexpr std::chrono::milliseconds kOpenPoll{250};
// Of ssh's stderr the watcher keeps what arrives while it holds this many bytes or fewer.
inline constexpr std::size_t kStderrKeep = 4095;

class CtlTunnel;

namespace internal {
struct Child;  // tunnel.cpp

// CtlTunnel::start with its waits given, so that tests need not sit out 20 s.
std::expected<CtlTunnel, std::string> start(const transport::SshTarget& target,
                                            const std::filesystem::path& local_socket,
                                            std::chrono::milliseconds open_timeout,
                                            std::chrono::milliseconds poll);
}  // namespace internal

// A shared handle of the tunnel's ssh process. Copy it freely into other threads.
class CtlKiller {
 public:
  // Sends SIGKILL unless the process has already been reaped, and returns at once; the tunnel's
  // watcher then reaps it and a pending wait_exit() returns. Killing twice does nothing more.
  void kill() const;

 private:
  friend class CtlTunnel;
  explicit CtlKiller(std::shared_ptr<internal::Child> child) : child_(std::move(child)) {}
  std::shared_ptr<internal::Child> child_;
};

// Move-only. Dropping a tunnel that has not been waited for kills its ssh.
class CtlTunnel {
 public:
  // Prepares "$HOME/.korvo" on the host (0700, a leftover socket removed) over the shared
  // control connection, starts the reverse forward of its "korvo-remote.sock" to
  // `local_socket`, and waits until the remote socket exists. Fails with a ready-to-show text:
  // "couldn't run ssh: {}", the host's own stderr, "couldn't prepare ~/.korvo on the host",
  // "the host did not say where its home is", the forward's refusal of a path with a colon, what
  // ssh said when it ended early (or "ssh exited ({})"), "timed out waiting for the tunnel to
  // open". Blocks up to kOpenTimeout and more: call it on a worker thread.
  static std::expected<CtlTunnel, std::string> start(const transport::SshTarget& target,
                                                     const std::filesystem::path& local_socket);

  CtlTunnel(CtlTunnel&& other) noexcept;
  CtlTunnel& operator=(CtlTunnel&& other) noexcept;
  ~CtlTunnel();

  // A handle that stops this tunnel from any thread.
  CtlKiller killer() const { return CtlKiller(child_); }

  // Blocks until ssh has ended and returns why: ssh's stderr, "ssh exited ({exit status})",
  // "ssh ended: {}" or "the tunnel ended".
  std::string wait_exit() &&;

 private:
  friend std::expected<CtlTunnel, std::string> internal::start(const transport::SshTarget&,
                                                               const std::filesystem::path&,
                                                               std::chrono::milliseconds,
                                                               std::chrono::milliseconds);
  CtlTunnel(std::shared_ptr<internal::Child> child, channel::Receiver<std::string> ended)
      : child_(std::move(child)), ended_(std::move(ended)) {}

  std::shared_ptr<internal::Child> child_;
  std::optional<channel::Receiver<std::string>> ended_;  // nullopt once waited for or moved from
};

}  // namespace korvo_client::tunnel
