// korvo_p2p/close_reason.h — why a connection ended, as both transports report it. A peer's
// application close keeps its code and reason exactly (403 "device not enrolled").
#pragma once

#include <cstdint>
#include <string>

namespace korvo_p2p {

struct CloseReason {
  enum class Origin {
    Local,           // this side called close()
    Peer,            // the peer closed with an application code and reason
    TimedOut,        // the idle time-out passed without a packet from the peer
    Transport,       // a protocol or transport error ended it
    EndpointClosed,  // this side's endpoint shut down
  };

  Origin origin = Origin::Local;
  std::uint64_t code = 0;
  std::string reason;

  // "closed locally", "closed by peer: 403 device not enrolled", "idle timeout",
  // "transport error: <reason>", "endpoint closed".
  std::string message() const;

  friend bool operator==(const CloseReason&, const CloseReason&) = default;
};

}  // namespace korvo_p2p
