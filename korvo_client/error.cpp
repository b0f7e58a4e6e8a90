#include "korvo_client/error.h"

#include <fmt/format.h>

#include "korvo_client/overloaded.h"

namespace korvo_client::error {

ProtocolError::ProtocolError(const ProtocolError&) = default;
ProtocolError::ProtocolError(ProtocolError&&) noexcept = default;
ProtocolError& ProtocolError::operator=(const ProtocolError&) = default;
ProtocolError& ProtocolError::operator=(ProtocolError&&) noexcept = default;
ProtocolError::~ProtocolError() = default;

std::string ProtocolError::message() const {
  return std::visit(
      Overloaded{
          [](const IoError& e) { return e.message(); },
          [](const codec::EncodeError& e) { return "protocol codec error: " + e.message(); },
          [](const codec::DecodeError& e) { return "protocol decode error: " + e.message(); },
      },
      v_);
}

std::optional<std::string> ProtocolError::source() const {
  // An I/O error's own cause is the operating-system error behind it, which has none of its own.
  if (std::holds_alternative<IoError>(v_)) return std::nullopt;
  return std::visit([](const auto& e) -> std::optional<std::string> { return e.message(); }, v_);
}

std::string ProtocolError::debug() const {
  return std::visit(
      Overloaded{
          [](const IoError& e) { return fmt::format("Io({})", e.debug()); },
          [](const codec::EncodeError& e) { return fmt::format("Codec(\"{}\")", e.text); },
          [](const codec::DecodeError& e) { return fmt::format("Decode({})", e.debug()); },
      },
      v_);
}

Error::Error(const Error&) = default;
Error::Error(Error&&) noexcept = default;
Error& Error::operator=(const Error&) = default;
Error& Error::operator=(Error&&) noexcept = default;
Error::~Error() = default;

std::string Error::message() const {
  return std::visit(
      Overloaded{
          [](const Io& e) { return "transport error: " + e.error.message(); },
          [](const Protocol& e) { return e.error.message(); },
          [](const NotFound& e) { return "no Dasko server at " + e.path.string(); },
          [](const VersionMismatch& e) {
            return fmt::format("protocol mismatch: client speaks {}, server speaks {}", e.client,
                               e.server);
          },
          [](const Rejected& e) { return "server rejected the connection: " + e.text; },
          [](const HandshakeClosed&) {
            return std::string("server closed the connection during the handshake");
          },
          [](const InvalidSession& e) { return "invalid session name: " + e.name; },
          [](const ServerStart& e) { return "could not start Dasko server: " + e.text; },
          [](const Control& e) { return "control API error: " + e.text; },
          [](const Machine& e) { return e.text; },
          [](const Connector& e) { return "connector error: " + e.text; },
      },
      v_);
}

std::optional<std::string> Error::source() const {
  if (const auto* io = get_if<Io>()) return io->error.message();
  if (const auto* protocol = get_if<Protocol>()) return protocol->error.source();
  return std::nullopt;
}

std::string Error::debug() const {
  return std::visit(
      Overloaded{
          [](const Io& e) { return fmt::format("Io({})", e.error.debug()); },
          [](const Protocol& e) { return fmt::format("Protocol({})", e.error.debug()); },
          [](const NotFound& e) {
            return fmt::format("NotFound {{ path: \"{}\" }}", e.path.string());
          },
          [](const VersionMismatch& e) {
            return fmt::format("VersionMismatch {{ client: {}, server: {} }}", e.client, e.server);
          },
          [](const Rejected& e) { return fmt::format("Rejected(\"{}\")", e.text); },
          [](const HandshakeClosed&) { return std::string("HandshakeClosed"); },
          [](const InvalidSession& e) { return fmt::format("InvalidSession(\"{}\")", e.name); },
          [](const ServerStart& e) { return fmt::format("ServerStart(\"{}\")", e.text); },
          [](const Control& e) { return fmt::format("Control(\"{}\")", e.text); },
          [](const Machine& e) { return fmt::format("Machine(\"{}\")", e.text); },
          [](const Connector& e) { return fmt::format("Connector(\"{}\")", e.text); },
      },
      v_);
}

}  // namespace korvo_client::error
