// korvo_client/ports.h — the TCP ports listening on a host (this computer when the target is null,
// else a saved machine over ssh) and the process behind each, forwarding a remote port to this
// computer, and stopping the process that holds a port. One child process (one ssh exchange)
// lists sockets and command lines together. Every call blocks: run them on worker threads.
//   auto listed = ports::list_ports(machine);
//   auto local = ports::free_local_port(listed->front().port);
//   auto forward = ports::PortForward::start(*machine, *local, "localhost", 3000);
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "korvo_client/ssh_target.h"

namespace korvo_client::internal {
class ChildGuard;
}

namespace korvo_client::ports {

struct ForwardErrors;  // ssh's standard error of a forward, shared with its collector thread

struct ListeningPort {
  std::string process;  // short name from lsof or ss; empty when unknown
  std::string command;  // the full command line from ps; empty when unknown
  // "localhost" for wildcard and loopback addresses, IPv6 in brackets, IPv4 as printed.
  std::string host;
  std::optional<std::uint32_t> pid;
  std::uint16_t port = 0;  // never 0

  friend bool operator==(const ListeningPort&, const ListeningPort&) = default;
};

// Every listening port of `host`, sorted by port, one listener per port (the first listed).
// Errors: "couldn't reach the host: {error}", the lister's complaint or "couldn't list the
// host's ports", "the host has neither lsof nor ss to list ports".
std::expected<std::vector<ListeningPort>, std::string> list_ports(const transport::SshTarget* host);

// Reads the listing script's output: the lister's name, its section and the ps section.
std::expected<std::vector<ListeningPort>, std::string> parse_listing(std::string_view output);

// One line of `ss -ltnpH`; none when it names no listener with a process.
std::optional<ListeningPort> parse_ss_line(std::string_view line);

// A listener from an address column ("[::1]:3000"), a process name and a pid; none for
// addresses that name no usable host or port.
std::optional<ListeningPort> listening_port(std::string_view address, std::string_view process,
                                            std::optional<std::uint32_t> pid);

// "pid args..." lines to a map from pid to command line; a later line for a pid wins.
std::unordered_map<std::uint32_t, std::string> index_output_lines(std::string_view section);

// Sends the default termination signal to `pid` on `host`, but only while it still listens on
// `port` (so a reused pid is left alone). Errors: "couldn't reach the host: {error}", "port
// {port} is no longer held by process {pid}", the shell's complaint or "couldn't stop process
// {pid}".
std::expected<void, std::string> kill_process(const transport::SshTarget* host, std::uint32_t pid,
                                              std::uint16_t port);

// `preferred` when it can be bound on 127.0.0.1 and nothing answers on it over 127.0.0.1 or ::1
// within 200 ms each; else a port the system picks; none when even that fails.
std::optional<std::uint16_t> free_local_port(std::uint16_t preferred);

// One open forward from 127.0.0.1:local port to a port of the remote machine, carried by an ssh
// child. Dropping it ends the forward: the child is killed and reaped, unless it has already
// been reaped, so that a reused pid is never signalled.
class PortForward {
 public:
  // Starts ssh and returns once it holds the local port. Errors: "couldn't run ssh: {error}",
  // "timed out waiting for the forward to open" (15 s), ssh's own complaint, or "ssh exited
  // ({status})". A local port that another program already holds is never taken for open.
  static std::expected<PortForward, std::string> start(const transport::SshTarget& target,
                                                       std::uint16_t local_port,
                                                       std::string_view remote_host,
                                                       std::uint16_t remote_port);

  PortForward(PortForward&&) noexcept;
  PortForward& operator=(PortForward&&) noexcept;
  ~PortForward();

  // Whether the ssh child has ended (a failing wait counts as ended).
  bool has_exited();

 private:
  PortForward(std::unique_ptr<internal::ChildGuard> child, std::shared_ptr<ForwardErrors> errors);

  std::unique_ptr<internal::ChildGuard> child_;  // killed and reaped on drop unless reaped
  std::optional<int> status_;
  std::shared_ptr<ForwardErrors> errors_;
};

}  // namespace korvo_client::ports
