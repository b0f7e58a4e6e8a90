// korvo_agent/uhp_bridge.h — "dasko/uhp/1": each stream a paired device opens is joined byte for
// byte to a TCP connection of its own to the daemon's gateway, whose address the supervisor
// publishes in the GatewayLink. The bytes are neither read nor changed; while the gateway is
// down the device gets one JSON error line instead.
//   router_builder.accept(std::string(p2p::kUhpAlpn), std::make_shared<p2p::Uhp>(link, auth));
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "korvo_p2p/router.h"

namespace korvo_agent::enroll {
class AuthState;
}
namespace korvo_agent::supervisor {
class GatewayLink;
}

namespace korvo_agent::p2p {

inline constexpr std::string_view kUhpAlpn = "dasko/uhp/1";
// Each direction of a bridge copies through a buffer of this size.
inline constexpr std::size_t kBridgeBuffer = 8 * 1024;
// After the device's end, a gateway that sends nothing for this long is done with the stream.
// Far beyond any answer the daemon gives (its own request clients give up after 12 s), and short
// enough that a stream a gateway forgets frees its thread and socket within a minute.
inline constexpr std::chrono::milliseconds kSilentGatewayLimit{60'000};
// How often a bridge whose device has ended looks whether the other direction ended too.
inline constexpr std::chrono::milliseconds kBridgeWatchStep{200};
inline constexpr std::string_view kGatewayNotRunning = "the Dasko gateway is not running";
inline constexpr std::string_view kViewCannotOpenTerminals =
    "a view device cannot open terminal streams";

// {"error":{"code":<code>,"message":<message>}} and a line feed.
std::string error_line(std::string_view code, std::string_view message);

// Joins `stream` to the gateway until both directions have ended. No gateway address: the
// "unavailable" error line (the link's error, else kGatewayNotRunning) and the end of the
// stream. Otherwise the device's bytes go to the gateway until the device finishes (then the
// gateway's write side is shut down) while the gateway's bytes go to the device until the
// gateway closes (then the stream is finished). Once the device's side has ended, a device that
// stops reading or loses its connection ends the bridge at once, and a gateway silent for
// `silence` is closed and the stream finished. A failure to reach the gateway or to pass its
// bytes on is printed as "korvo-agent: stream bridge failed: <error>". Blocks.
void bridge_uhp(korvo_p2p::BiStream stream, std::shared_ptr<supervisor::GatewayLink> link,
                std::chrono::milliseconds silence = kSilentGatewayLimit);

// The handler of "dasko/uhp/1": every stream of a connection gets a bridge on a thread of its
// own; a stream from a device enrolled at view gets the "forbidden" error line instead, since
// the gateway drives terminals and knows nothing of levels.
class Uhp final : public korvo_p2p::ProtocolHandler {
 public:
  Uhp(std::shared_ptr<supervisor::GatewayLink> link, std::shared_ptr<enroll::AuthState> auth,
      std::chrono::milliseconds silence = kSilentGatewayLimit)
      : link_(std::move(link)), auth_(std::move(auth)), silence_(silence) {}

  // Hands each stream on until the connection ends; bridges still running carry on alone.
  std::expected<void, korvo_p2p::Error> accept(
      std::shared_ptr<korvo_p2p::Connection> connection) override;

 private:
  const std::shared_ptr<supervisor::GatewayLink> link_;
  const std::shared_ptr<enroll::AuthState> auth_;
  const std::chrono::milliseconds silence_;
};

}  // namespace korvo_agent::p2p
