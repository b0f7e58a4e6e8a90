// korvo_client/ssh_target.h — how one remote machine is reached over `ssh`, and the only place
// that builds `ssh` command lines: remote shell commands, the remote daemon's own commands, port
// and socket forwards, and the shared control connection that short commands reuse. Each form
// returns a prepared Command; the caller runs it (for example with transport::Stream::spawn).
//   SshTarget target{"build-box", "/home/me/.local/bin/dasko", std::nullopt};
//   auto stream = transport::Stream::spawn(target.multiplexed_command({"uhp", "proxy"}));
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/command.h"

namespace korvo_client::transport {

// A plain value: copy it into worker threads freely; building commands is thread-safe.
// The program of every command is DASKO_SSH when set and not empty, else "ssh" on PATH, read
// each time a command is built and taken as one path, never split into words.
struct SshTarget {
  std::string destination;             // as ssh takes it: a host alias, a host, or user@host
  std::string binary;                  // the Dasko binary on the remote machine
  std::optional<std::string> session;  // none: that machine's default session

  // Runs `script` under /bin/sh on the remote machine, whatever the remote login shell, on a
  // connection of its own. Notes "shell" in the network log.
  Command shell(std::string_view script) const;
  // The same over the shared control connection when the control directory is usable; otherwise
  // exactly shell(script).
  Command shell_multiplexed(std::string_view script) const;
  // Runs the remote Dasko binary with the target's session and `words`, over the shared control
  // connection when usable. Notes the first word ("dasko" when there is none).
  Command multiplexed_command(const std::vector<std::string>& words) const;

  // The ssh program, the common options, the control-connection options when `control_dir` is
  // given, and the destination.
  Command base_command(const std::optional<std::filesystem::path>& control_dir) const;
  // Appends the binary, "--session" and the session when it is set and not empty, and `words`,
  // each through quote_arg.
  void push_daemon_args(Command& command, const std::vector<std::string>& words) const;

  // A TCP forward from 127.0.0.1:`local_port` here to `host`:`remote_port` as the remote machine
  // sees it. Never shares the control connection; ssh exits when the forward cannot be set up.
  Command local_forward(std::uint16_t local_port, std::string_view host,
                        std::uint16_t remote_port) const;
  // A reverse forward of the local Unix socket `local_path` to `remote_path` on the remote
  // machine, or the error text when either path holds a colon (ssh would split it there). Notes
  // "ctl tunnel".
  std::expected<Command, std::string> remote_socket_forward(
      std::string_view remote_path, const std::filesystem::path& local_path) const;

  // Tells the shared control connection to this destination to exit, on a short-lived thread of
  // its own; the caller never waits, and a missing master or a failed release is ignored.
  void release_control_master() const;

  friend bool operator==(const SshTarget&, const SshTarget&) = default;
};

// The control directory, "/tmp/korvo-<euid>", created when missing and made private; nothing when
// it is not a directory of this user that only this user may use. Run each time a multiplexed
// command is built.
std::optional<std::filesystem::path> control_dir();

// The word between single quotes, a single quote inside written as '\'' and a backslash as
// '\\'; everything else, non-ASCII included, unchanged. "" becomes ''.
std::string quote(std::string_view word);
// The word unchanged when it is not empty and made only of ASCII letters, digits and
// "_./:@%+=,-"; otherwise quote(word).
std::string quote_arg(std::string_view word);

namespace internal {

// control_dir()'s checks on an explicit directory.
std::optional<std::filesystem::path> prepare_control_dir(const std::filesystem::path& dir);

}  // namespace internal

}  // namespace korvo_client::transport
