// korvo_client/connection.h — one window's live attachment to a daemon session: the handshake
// over the session's client socket, then three threads: "korvo-writer" sends queued messages,
// "korvo-reader" decodes what arrives, and "korvo-coalesce" hands it to the window in batches and
// raises the process-wide arrival signal once per batch.
//   auto connection = korvo_client::connection::connect(ConnectTarget{.session = "work"}, 159, 43);
//   connection->send(ClientMessage{client_message::Paste{"ls\n"}});
//   for (auto& event : connection->drain()) ...  // Attached first, Closed last
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "korvo_client/client_message.h"
#include "korvo_client/connect_target.h"
#include "korvo_client/environment.h"
#include "korvo_client/error.h"
#include "korvo_client/server_message.h"
#include "korvo_client/transport.h"

namespace korvo_client::connection {

// Always the first event of a connection.
struct Attached {
  std::string session;
  std::uint64_t boot_id = 0;
  bool colors_requested = false;  // the daemon's Ready
  friend bool operator==(const Attached&, const Attached&) = default;
};
// The reading side has ended; always the last event. `reason` is the failure's text.
struct Closed {
  std::string reason;
  friend bool operator==(const Closed&, const Closed&) = default;
};
using SessionEvent = std::variant<ServerMessage, Attached, Closed>;

// A batch closes at most this long after its first event arrived...
inline constexpr std::chrono::milliseconds kBatchWindow{12};
// ...or after this much silence once the reader has nothing more buffered.
inline constexpr std::chrono::milliseconds kBatchIdleGap{3};
// How long each handshake frame may take to arrive: a socket that accepts and never answers must
// not hang the window.
inline constexpr std::chrono::seconds kHandshakeFrameWait{10};
// How long connect() waits for a daemon it started to open its socket, and how often it looks.
inline constexpr std::chrono::seconds kStartedServerWait{5};
inline constexpr std::chrono::milliseconds kStartedServerRetry{100};

class Connection {
 public:
  // Connects to the target's socket and attaches, offering protocol 20 and then, on a fresh
  // stream, 18. NotFound when no daemon listens; VersionMismatch (client 20) when both are refused.
  static std::expected<Connection, Error> open(const ConnectTarget& target, std::uint16_t columns,
                                               std::uint16_t rows);
  // Runs the handshake on an open stream and starts the threads. `label` names the connection.
  static std::expected<Connection, Error> attach(transport::Stream stream, std::string label,
                                                 std::uint16_t columns, std::uint16_t rows,
                                                 std::uint32_t version);

  Connection(Connection&&) noexcept;
  Connection& operator=(Connection&&) noexcept;
  // Ends the stream so that every thread returns, and waits for them.
  ~Connection();

  // Queues `message` for the writer; never waits. Io "writer stopped" once the writer has ended.
  std::expected<void, Error> send(ClientMessage message) const;
  // Queues the workspace dock request (00 01 01 00 00 00).
  std::expected<void, Error> request_workspace_dock() const;
  // Every event received so far, oldest first; a batch is seen whole or not at all. Never waits.
  std::vector<SessionEvent> drain() const;
  // Waits at most `timeout` for the next batch and returns it (empty when none came). After the
  // Closed event has been handed out, fails with an Io error carrying its reason.
  std::expected<std::vector<SessionEvent>, Error> recv_timeout(
      std::chrono::milliseconds timeout) const;

  const std::string& label() const;
  const std::string& session() const;  // as the daemon announced it
  std::uint64_t boot_id() const;
  std::uint32_t version() const;  // the agreed protocol version

 private:
  struct Shared;
  explicit Connection(std::unique_ptr<Shared> shared);
  std::unique_ptr<Shared> shared_;
};

// The window's entry point: open; when no daemon listens, start one (autostart) and keep trying
// for 5 seconds.
std::expected<Connection, Error> connect(const ConnectTarget& target, std::uint16_t columns,
                                         std::uint16_t rows);
// The same on a worker: a daemon it starts is found and started with what `env` holds (the copy
// of the environment made where the worker began).
std::expected<Connection, Error> connect(const ConnectTarget& target, std::uint16_t columns,
                                         std::uint16_t rows, const Environment& env);

}  // namespace korvo_client::connection

namespace korvo_client {
using connection::Connection;
}  // namespace korvo_client
