// korvo_p2p/error.h — the one error of the peer-to-peer layer. `message()` is the text a caller
// shows or wraps ("invalid relay `{}`: " + message()); it never holds a secret.
//   if (!conn) return std::unexpected(conn.error());
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "korvo_p2p/close_reason.h"

namespace korvo_p2p {

class Error {
 public:
  // The connection ended; the reason says who closed it and why.
  struct Closed {
    CloseReason reason;
  };
  // The peer abandoned the stream (reset on its send side, stop on its receive side).
  struct Reset {
    std::uint64_t code = 0;
  };
  // A read to the end met more bytes than the caller's limit.
  struct TooLong {
    std::size_t limit = 0;
  };
  // A wait ran past its deadline; `what` names the wait ("waiting for a home relay").
  struct TimedOut {
    std::string what;
  };
  // A socket or system failure, with the layer that met it ("udp", "relay", "quic").
  struct Transport {
    std::string layer;
    std::string text;
  };
  // The TLS handshake failed or the peer is not who was dialled.
  struct Handshake {
    std::string text;
  };
  // Bad input: a ticket, a relay URL, an id, a frame. `text` is the reason.
  struct Invalid {
    std::string text;
  };

  using Variant = std::variant<Closed, Reset, TooLong, TimedOut, Transport, Handshake, Invalid>;

  Error(Closed e) : v_(std::move(e)) {}     // NOLINT: implicit from each variant
  Error(Reset e) : v_(e) {}                 // NOLINT
  Error(TooLong e) : v_(e) {}               // NOLINT
  Error(TimedOut e) : v_(std::move(e)) {}   // NOLINT
  Error(Transport e) : v_(std::move(e)) {}  // NOLINT
  Error(Handshake e) : v_(std::move(e)) {}  // NOLINT
  Error(Invalid e) : v_(std::move(e)) {}    // NOLINT

  // Out of line, in error.cpp: copying, moving or destroying the variant instantiates each of
  // its alternatives' members, and errors are passed along in nearly every file of the layer.
  Error(const Error&);
  Error(Error&&) noexcept;
  Error& operator=(const Error&);
  Error& operator=(Error&&) noexcept;
  ~Error();

  static Error invalid(std::string text) { return Error(Invalid{std::move(text)}); }
  static Error transport(std::string layer, std::string text) {
    return Error(Transport{std::move(layer), std::move(text)});
  }

  const Variant& variant() const { return v_; }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&v_);
  }
  template <class T>
  bool is() const {
    return std::holds_alternative<T>(v_);
  }

  // "connection closed: <reason>", "stream reset by peer (code N)", "stream too long",
  // "<what> timed out", "<layer> transport error: <text>", "handshake failed: <text>", or the
  // reason of bad input as it stands.
  std::string message() const;

 private:
  Variant v_;
};

}  // namespace korvo_p2p
