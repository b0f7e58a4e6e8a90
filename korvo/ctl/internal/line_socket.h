// korvo/ctl/internal/line_socket.h — the socket steps both ends of the control socket share: one
// line each way over a Unix stream socket, with time-outs and bounded reads.
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "korvo/cli.h"
#include "korvo_client/io_error.h"
#include "korvo_client/unique_fd.h"

namespace korvo::ctl::internal {

using korvo_client::IoError;
using korvo_client::UniqueFd;

// A Unix stream socket connected to `path`; the system error (ENOENT, ECONNREFUSED, ...) on
// failure. A path too long for a socket address is an InvalidData error.
std::expected<UniqueFd, IoError> connect_unix(const std::filesystem::path& path);

// SO_RCVTIMEO / SO_SNDTIMEO; a zero duration would mean "no time-out", so it is raised to 1 ms.
std::expected<void, IoError> set_receive_timeout(int fd, std::chrono::milliseconds timeout);
std::expected<void, IoError> set_send_timeout(int fd, std::chrono::milliseconds timeout);

// Writes all of `bytes`, retrying when interrupted. Never raises SIGPIPE: a peer that has gone
// is a BrokenPipe error. A send time-out is the system error EAGAIN.
std::expected<void, IoError> write_all(int fd, std::string_view bytes);

// Reads up to and including the first line feed, or to end of stream, or until `limit` bytes
// have been read, through a buffer of `buffer` bytes. The text must be UTF-8 (InvalidData
// otherwise). Bytes after the line feed are not kept: each end reads one line per connection.
std::expected<std::string, IoError> read_line(int fd, std::size_t limit, std::size_t buffer);

// Leading and trailing white space removed.
std::string_view trim(std::string_view text);

// A failed run of either end: `message`, then the system's text of the socket error under it.
cli::Failure failure(std::string message, const IoError& cause);

}  // namespace korvo::ctl::internal
