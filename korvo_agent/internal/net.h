// korvo_agent/internal/net.h — the few socket steps the agent repeats: resolving "host:port",
// connecting with a deadline, whole writes, and reading one bounded line. Errors are the
// operating system's; callers map them to their own texts.
//   auto addrs = internal::resolve("127.0.0.1:7000");
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/io_error.h"
#include "korvo_client/unique_fd.h"

namespace korvo_agent::internal {

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

// Host and port of "host:port", split at the last colon (so "::1:7000" is host "::1"); square
// brackets around the host are dropped. Nothing when there is no colon or the port is not a
// decimal number of at most 65535.
std::optional<std::pair<std::string, std::uint16_t>> split_host_port(std::string_view address);

// Every socket address "host:port" resolves to, in the resolver's order (a numeric host or a
// name). InvalidData "invalid socket address" when `address` is not of that form.
std::expected<std::vector<SocketAddress>, korvo_client::IoError> resolve(std::string_view address);

// A connected TCP stream socket (close-on-exec, blocking) to `address`, or the connect failure;
// TimedOut when `timeout` passes first. No limit when `timeout` is nullopt.
std::expected<korvo_client::UniqueFd, korvo_client::IoError> connect_to(
    const SocketAddress& address, std::optional<std::chrono::milliseconds> timeout);

// Writes all of `bytes`, repeating partial and interrupted writes; WriteZero "failed to write
// whole buffer" when a write accepts nothing.
std::expected<void, korvo_client::IoError> write_all(int fd, std::string_view bytes);

// Reads up to and including the first line feed, or to end of input, but never more than
// `limit` bytes (what was read by then is returned). Reads are repeated when interrupted.
std::expected<std::string, korvo_client::IoError> read_line(int fd, std::size_t limit);

// Sets the receive and send time-outs of a socket.
std::expected<void, korvo_client::IoError> set_timeouts(int fd, std::chrono::milliseconds timeout);

}  // namespace korvo_agent::internal
