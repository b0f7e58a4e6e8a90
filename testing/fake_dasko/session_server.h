// testing/fake_dasko/session_server.h — the fake daemon's session side: serves the binary session
// protocol on "dasko-client.sock", one thread per connection. Each connection answers the
// handshake as the script says (Welcome, Ready, EndpointIdentity; then the client's TerminalColors
// when Ready asked for it), plays the script's steps, and from then on logs what the client sends
// until the client goes away.
//   auto server = SessionServer::start(std::move(listener), script, log, stop);
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <list>
#include <memory>
#include <string>
#include <thread>

#include "korvo_client/unique_fd.h"
#include "testing/fake_dasko/event_log.h"
#include "testing/fake_dasko/script.h"
#include "testing/fake_dasko/unix_listener.h"

namespace korvo_testing::fake_dasko {

// The longest frame either side may send: 64 MiB of payload.
inline constexpr std::uint32_t kMaxFrame = 64u * 1024 * 1024;

class Connection;

class SessionServer {
 public:
  // Accepts on `listener` on the thread "fake-dasko-accept" until destroyed. `log` and `stop` must
  // outlive the server; a script's exit step triggers `stop`. Fails when no thread can be started.
  static std::expected<std::unique_ptr<SessionServer>, std::string> start(
      korvo_client::UniqueFd listener, Script script, const EventLog& log, const StopSignal& stop);

  // Stops accepting, ends every connection (their peers see the socket close) and joins all
  // threads. The socket file is the owner's to remove.
  ~SessionServer();

  SessionServer(const SessionServer&) = delete;
  SessionServer& operator=(const SessionServer&) = delete;

 private:
  SessionServer(korvo_client::UniqueFd listener, korvo_client::UniqueFd wake, Script script,
                const EventLog& log, const StopSignal& stop);
  void accept_loop();
  void serve(korvo_client::UniqueFd fd);
  void reap_finished();

  struct Served {
    std::unique_ptr<Connection> connection;
    std::thread thread;
  };

  korvo_client::UniqueFd listener_;
  korvo_client::UniqueFd wake_;  // eventfd: written once by the destructor
  const Script script_;
  const EventLog& log_;
  const StopSignal& stop_;
  // The accept thread alone touches these, and after it has stopped the destructor.
  std::uint64_t next_number_ = 1;
  std::list<Served> connections_;
  std::thread acceptor_;
};

}  // namespace korvo_testing::fake_dasko
