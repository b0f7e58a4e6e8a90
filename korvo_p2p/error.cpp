/*
 * Turns close reasons and errors into one-line texts and holds the error's out-of-line copy, move
 * and destructor; an error wrapping a close reason nests that reason's own text after its prefix.
 */
#include "korvo_p2p/error.h"

#include <fmt/format.h>

#include "korvo_client/overloaded.h"

namespace korvo_p2p {

std::string CloseReason::message() const {
  switch (origin) {
    case Origin::Local:
      return "closed locally";
    case Origin::Peer:
      // The empty case avoids a trailing space: code 7 gives "closed by peer: 7", and with reason
      // "busy" "closed by peer: 7 busy".
      return reason.empty() ? fmt::format("closed by peer: {}", code)
                            : fmt::format("closed by peer: {} {}", code, reason);
    case Origin::TimedOut:
      return "idle timeout";
    case Origin::Transport:
      // The numeric code is left out here, unlike for a peer's close.
      return fmt::format("transport error: {}", reason);
    case Origin::EndpointClosed:
      return "endpoint closed";
  }
  return "closed";
}

Error::Error(const Error&) = default;
Error::Error(Error&&) noexcept = default;
Error& Error::operator=(const Error&) = default;
Error& Error::operator=(Error&&) noexcept = default;
Error::~Error() = default;

std::string Error::message() const {
  // Each alternative needs a matching lambda, or the visit does not compile.
  return std::visit(
      korvo_client::Overloaded{
          [](const Closed& e) { return fmt::format("connection closed: {}", e.reason.message()); },
          [](const Reset& e) { return fmt::format("stream reset by peer (code {})", e.code); },
          [](const TooLong&) { return std::string("stream too long"); },
          [](const TimedOut& e) { return fmt::format("{} timed out", e.what); },
          [](const Transport& e) { return fmt::format("{} transport error: {}", e.layer, e.text); },
          [](const Handshake& e) { return fmt::format("handshake failed: {}", e.text); },
          [](const Invalid& e) { return e.text; },
      },
      v_);
}

}  // namespace korvo_p2p
