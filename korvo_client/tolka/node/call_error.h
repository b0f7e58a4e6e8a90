// korvo_client/tolka/node/call_error.h — why a call or a watch to a chat peer failed: the peer
// could not be reached (or a stream to it broke), it did not answer in time, it refused, or what
// it sent could not be read. Callers word these for people themselves.
//   if (e.kind() == CallError::Kind::Refused) show(e.refusal()->message);
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "korvo_client/tolka/wire.h"

namespace korvo_client::tolka::node {

class CallError {
 public:
  enum class Kind {
    Unreachable,  // dialling, or opening, writing or reading a stream failed; `text()` says how
    TimedOut,     // the exchange, or the opening of a watch, ran past its time limit
    Refused,      // the peer answered with a refusal; `refusal()` holds it
    Unreadable,   // the answer was not a reply, or a watch line was not JSON or grew too long
  };

  static CallError unreachable(std::string text) {
    return CallError(Kind::Unreachable, std::move(text), std::nullopt);
  }
  static CallError timed_out() { return CallError(Kind::TimedOut, {}, std::nullopt); }
  static CallError refused(wire::WireError refusal) {
    return CallError(Kind::Refused, {}, std::move(refusal));
  }
  static CallError unreadable() { return CallError(Kind::Unreadable, {}, std::nullopt); }

  Kind kind() const { return kind_; }
  // The failure's own text for `Unreachable`; empty for the other kinds.
  const std::string& text() const { return text_; }
  // The peer's code and message for `Refused`; null for the other kinds.
  const wire::WireError* refusal() const { return refusal_ ? &*refusal_ : nullptr; }

  friend bool operator==(const CallError&, const CallError&) = default;

 private:
  CallError(Kind kind, std::string text, std::optional<wire::WireError> refusal)
      : kind_(kind), text_(std::move(text)), refusal_(std::move(refusal)) {}

  Kind kind_;
  std::string text_;
  std::optional<wire::WireError> refusal_;
};

}  // namespace korvo_client::tolka::node
