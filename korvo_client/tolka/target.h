// korvo_client/tolka/target.h — a tolka agent as a person names it: a device ID (found through
// the node's address lookup) or a ticket that also carries where to reach it. And `call_error`,
// which words a failed node call to it as the sentence a person reads.
//   auto target = tolka::parse_target(pasted);
//   if (!target) return show(target.error().message());
//   label(target->short_id());  // "0a1b2c3d"
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "korvo_client/tolka/tolka_error.h"
#include "korvo_p2p/addr.h"

namespace korvo_client::tolka {

namespace node {
class CallError;
}

struct Target {
  // The device ID in its canonical form, or the ticket as the person gave it (trimmed).
  std::string text;
  // The peer's key and, for a ticket, the relay and direct addresses it carries.
  korvo_p2p::EndpointAddr addr;

  // The device ID: 64 lower-case hex digits (also for a target given by ticket).
  std::string id() const;
  // The first 8 characters of the device ID, for labels and error texts.
  std::string short_id() const;
  // The ticket, when the target was given by one.
  std::optional<std::string> ticket() const;

  friend bool operator==(const Target&, const Target&) = default;
};

// The target in `pasted`: white space around it is ignored; a URL or a text with white space
// inside, a device ID that is not a valid key, and anything that is neither a device ID nor a
// ticket are `Message` errors saying so.
std::expected<Target, TolkaError> parse_target(std::string_view pasted);

// A failed call or watch to `target`: out of reach (with the failure's text, or "no answer"
// after the time limit), a refusal with the peer's code and message, or an unreadable answer.
TolkaError call_error(const Target& target, const node::CallError& error);

}  // namespace korvo_client::tolka
