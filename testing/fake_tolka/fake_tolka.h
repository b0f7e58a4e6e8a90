// testing/fake_tolka/fake_tolka.h — a scripted tolka agent on a QUIC endpoint of its own, bound
// to 127.0.0.1: it serves "korvo/tolka/1" with its own protocol handler, answers each request
// stream from its script (script.h), each stream on a thread of its own, and logs every request.
// Tests dial it by its ticket; the `fake-tolka` program runs one from the command line.
//   auto fake = FakeTolka::start(demo_script());
//   auto target = tolka::parse_target((*fake)->ticket());
//   …
//   EXPECT_EQ((*fake)->requests().size(), 1u);
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_p2p/addr.h"
#include "testing/fake_tolka/request_log.h"
#include "testing/fake_tolka/script.h"

namespace korvo_p2p {
class Endpoint;
class Router;
}  // namespace korvo_p2p

namespace korvo_testing::fake_tolka {

// The chat protocol the fake speaks.
inline constexpr std::string_view kTolkaAlpn = "korvo/tolka/1";

// The loopback address on a port the system picks.
korvo_p2p::UdpEndpoint loopback_any_port();

struct Options {
  // Where the UDP socket binds.
  korvo_p2p::UdpEndpoint bind = loopback_any_port();
  // Told each request's log entry as it is logged, one at a time (a thread of the fake).
  std::function<void(const LoggedRequest&)> on_request;
};

class FakeTolka {
 public:
  // Binds the endpoint and starts serving; the reason when the endpoint cannot start.
  static std::expected<std::unique_ptr<FakeTolka>, std::string> start(Script script,
                                                                      Options options = {});

  // Ends every pause and stall, closes the endpoint (and so every connection) and joins every
  // thread.
  ~FakeTolka();
  FakeTolka(const FakeTolka&) = delete;
  FakeTolka& operator=(const FakeTolka&) = delete;

  // Its device ID, its address and the same as a ticket.
  std::string id() const;
  korvo_p2p::EndpointAddr addr() const;
  std::string ticket() const;

  // Every request so far, in the order they were read.
  std::vector<LoggedRequest> requests() const;

  class Handler;  // the protocol handler, in fake_tolka.cpp

 private:
  FakeTolka(std::shared_ptr<korvo_p2p::Endpoint> endpoint, std::shared_ptr<Handler> handler,
            std::unique_ptr<korvo_p2p::Router> router);

  std::shared_ptr<korvo_p2p::Endpoint> endpoint_;
  std::shared_ptr<Handler> handler_;
  std::unique_ptr<korvo_p2p::Router> router_;
};

}  // namespace korvo_testing::fake_tolka
