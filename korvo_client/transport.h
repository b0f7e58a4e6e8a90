// korvo_client/transport.h — the byte stream to a Dasko daemon: a Unix socket, a TCP socket, or a
// child process (usually `ssh`) whose stdin takes the writes and whose stdout gives the reads.
// Callers read and write without knowing which kind they hold. A child stream also keeps the
// beginning of what the child writes to stderr, and never lets the child outlive it.
//   auto stream = transport::Stream::connect(path);
//   if (!stream) return std::unexpected(stream.error());
//   if (auto sent = stream->write_all(bytes); !sent) return std::unexpected(Error(sent.error()));
#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "korvo_client/command.h"
#include "korvo_client/error.h"
#include "korvo_client/io_error.h"
#include "korvo_client/unique_fd.h"

namespace korvo_client::transport {

// What a child stream keeps of the child's stderr: the first this many bytes, plus at most one
// chunk that began below the limit. Enough for any complaint ssh or the daemon prints, bounded
// whatever the child writes.
inline constexpr std::size_t kStderrLimit = 16 * 1024;
inline constexpr std::size_t kStderrChunk = 1024;

// Move-only. One thread may read while another writes and flushes: every operation is const.
class Stream {
 public:
  // Connects to the Unix-domain socket at `path`. NotFound{path} when nothing is there, the file
  // is not a socket, or nobody listens on it (a daemon that has exited); Io for anything else,
  // such as a directory the user may not search. A socket directly in the shared short-socket
  // directory (discovery::short_socket_dir()) is used only when that directory is ours alone and
  // the listening process runs as this user; otherwise NotFound, as if no server were there.
  static std::expected<Stream, Error> connect(const std::filesystem::path& path);

  // Starts `command` with stdin, stdout and stderr on new pipes; the stream reads the child's
  // stdout and writes its stdin, and the thread "korvo-ssh-stderr" keeps its stderr. The child
  // inherits no other descriptor of this process. Io when the program cannot be started (also
  // when it is not found on PATH).
  static std::expected<Stream, Error> spawn(const Command& command);

  // Wraps a connected TCP socket and sets TCP_NODELAY on it; Io when that fails (not a TCP
  // socket).
  static std::expected<Stream, Error> from_tcp(UniqueFd socket);

  Stream(Stream&&) noexcept;
  Stream& operator=(Stream&&) noexcept;
  // A child stream kills the child (SIGKILL when not yet reaped), reaps it, then closes its pipes.
  ~Stream();

  // One read into `buffer`: the number of bytes that arrived, 0 at end of stream. Blocks without
  // a time-out; kill_child() ends a read blocked on a child.
  std::expected<std::size_t, IoError> read(std::span<std::uint8_t> buffer) const;
  // One write: how many bytes were taken.
  std::expected<std::size_t, IoError> write(std::span<const std::uint8_t> bytes) const;
  // Writes all of `bytes`. A write that takes nothing fails with WriteZero "failed to write
  // whole buffer"; a closed peer or an exited child fails with a broken pipe, never a signal.
  std::expected<void, IoError> write_all(std::span<const std::uint8_t> bytes) const;
  // Nothing is buffered here; always succeeds.
  std::expected<void, IoError> flush() const;

  // What the child has written to stderr so far, trimmed of white space at both ends; nothing
  // when that is empty or for a socket stream.
  std::optional<std::string> stderr_tail() const;

  // For a child whose conversation has failed: ends it (kill_child), waits at most `wait` for the
  // collector to read the rest of its stderr, then gives stderr_tail(). Without the wait, a
  // complaint written just before the child exited could still sit in the pipe. Nothing for a
  // socket.
  std::optional<std::string> final_stderr(std::chrono::milliseconds wait) const;

  // For a child: SIGKILL unless already reaped, then reap it. Idempotent; never signals a reaped
  // child. Nothing for a socket. Any thread, also while another thread is blocked in read().
  void kill_child() const;

  // Waits until a read would not block (data, end of stream or an error are all "readable"), at
  // most `timeout`: true when readable, false when the time ran out. For deadlines on reads that
  // must not wait forever, such as a handshake.
  std::expected<bool, IoError> wait_readable(std::chrono::milliseconds timeout) const;

  // Ends both directions at once, so that threads blocked reading or writing return: a socket is
  // shut down, a child killed and reaped. The descriptors stay open until the stream is dropped.
  void shutdown() const;

 private:
  struct UnixSocket {
    UniqueFd fd;
  };
  struct TcpSocket {
    UniqueFd fd;
  };
  struct Child;  // transport.cpp
  using Kind = std::variant<UnixSocket, TcpSocket, std::unique_ptr<Child>>;

  explicit Stream(Kind kind);

  Kind kind_;
};

namespace internal {

// Shared by the transport and the SSH target code, and open to tests.

// Stream::connect's steps with the shared short-socket directory given: the connected socket.
std::expected<UniqueFd, Error> connect_unix(const std::filesystem::path& path,
                                            const std::filesystem::path& shared_dir);

// A command with its environment already resolved: made on the thread that owns the environment,
// it can be started from another thread without reading the environment there.
struct ExecImage {
  std::string program;
  std::vector<std::string> argv;
  std::vector<std::string> environment;  // "NAME=value"
};
ExecImage exec_image(const Command& command);

// Starts `image` with the given descriptors as its stdin, stdout and stderr, SIGPIPE at its
// default and no signals blocked. The program is looked up on PATH when it has no '/'.
std::expected<pid_t, IoError> spawn_process(ExecImage image, std::array<int, 3> stdio);

}  // namespace internal

}  // namespace korvo_client::transport
