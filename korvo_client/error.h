// korvo_client/error.h — the error value of the client library's session side: finding and
// starting the daemon, its sockets, the handshake and the framed protocol, and the neighbouring
// request, machine and agent-socket clients. `message()` is the text a person reads.
//   return std::unexpected(Error(error::NotFound{path}));
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "korvo_client/codec_error.h"
#include "korvo_client/io_error.h"

namespace korvo_client::error {

// The frame codec's error: shown without the "transport error: " prefix of `Error::Io`.
class ProtocolError {
 public:
  using Variant = std::variant<IoError, codec::EncodeError, codec::DecodeError>;

  ProtocolError(IoError e) : v_(std::move(e)) {}             // NOLINT: implicit
  ProtocolError(codec::EncodeError e) : v_(std::move(e)) {}  // NOLINT: implicit
  ProtocolError(codec::DecodeError e) : v_(std::move(e)) {}  // NOLINT: implicit
  // Out of line, like Error's: the nested variants' copies are compiled once, in error.cpp.
  ProtocolError(const ProtocolError&);
  ProtocolError(ProtocolError&&) noexcept;
  ProtocolError& operator=(const ProtocolError&);
  ProtocolError& operator=(ProtocolError&&) noexcept;
  ~ProtocolError();

  const Variant& variant() const { return v_; }
  std::string message() const;
  std::optional<std::string> source() const;
  std::string debug() const;

  friend bool operator==(const ProtocolError&, const ProtocolError&) = default;

 private:
  Variant v_;
};

struct Io {
  IoError error;
};
struct Protocol {
  ProtocolError error;
};
struct NotFound {
  std::filesystem::path path;
};
struct VersionMismatch {
  std::uint32_t client;
  std::uint32_t server;
};
struct Rejected {
  std::string text;
};
struct HandshakeClosed {};
struct InvalidSession {
  std::string name;
};
struct ServerStart {
  std::string text;
};
struct Control {
  std::string text;
};
struct Machine {
  std::string text;
};
struct Connector {
  std::string text;
};

class Error {
 public:
  using Variant = std::variant<Io, Protocol, NotFound, VersionMismatch, Rejected, HandshakeClosed,
                               InvalidSession, ServerStart, Control, Machine, Connector>;

  template <class T>
  requires std::is_constructible_v<Variant, T&&> Error(T&& v)
      : v_(std::forward<T>(v)) {}                         // NOLINT: implicit from each variant
  // Built in place: GCC 12 at -O1 reports a moved-from temporary as uninitialised.
  Error(IoError e) : v_(std::in_place_type<Io>, std::move(e)) {}              // NOLINT: implicit
  Error(ProtocolError e) : v_(std::in_place_type<Protocol>, std::move(e)) {}  // NOLINT: implicit
  // Out of line: errors are copied, moved and destroyed in most files of the library and its
  // users, which would otherwise each compile the eleven alternatives' copies and destructors.
  Error(const Error&);
  Error(Error&&) noexcept;
  Error& operator=(const Error&);
  Error& operator=(Error&&) noexcept;
  ~Error();

  const Variant& variant() const { return v_; }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&v_);
  }
  template <class T>
  bool is() const {
    return std::holds_alternative<T>(v_);
  }

  // The user-facing text, e.g. "no Dasko server at /tmp/x.sock".
  std::string message() const;
  // The underlying cause's text: the I/O error, or the protocol error's own cause.
  std::optional<std::string> source() const;
  // For logs: the variant and its fields, e.g. `NotFound { path: "/tmp/x.sock" }`.
  std::string debug() const;

 private:
  Variant v_;
};

}  // namespace korvo_client::error

namespace korvo_client {
using error::Error;
}  // namespace korvo_client
