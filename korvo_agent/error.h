// korvo_agent/error.h — the one error value of every korvo-agent operation. Its message() is the
// text people read: after "Error: " on the command line, as the gateway's error in the admin
// status, and as the `message` of an error reply.
//   if (!descriptor) return std::unexpected(Error(error::MissingField{"pairing.code"}));
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "korvo_client/io_error.h"

namespace korvo_agent {

namespace error {
struct Io {
  korvo_client::IoError error;
};
struct MissingField {
  std::string_view field;  // always a literal: the descriptor member that was looked for
};
struct NoDescriptor {};
struct Descriptor {
  std::string text;  // the parser's message
};
struct Gateway {
  std::string text;
};
struct P2p {
  std::string text;
};
struct DeviceStore {
  std::string text;
};
struct Service {
  std::string text;
};
struct Timeout {
  std::string_view subject;  // always a literal: what timed out
};
}  // namespace error

class Error {
 public:
  using Variant =
      std::variant<error::Io, error::MissingField, error::NoDescriptor, error::Descriptor,
                   error::Gateway, error::P2p, error::DeviceStore, error::Service, error::Timeout>;

  template <class T>
  requires std::is_constructible_v<Variant, T&&> Error(T&& v)  // NOLINT: implicit by design
      : variant_(std::forward<T>(v)) {}
  // An operating-system error passed on becomes Io.
  Error(korvo_client::IoError io) : variant_(error::Io{std::move(io)}) {}  // NOLINT

  const Variant& variant() const { return variant_; }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&variant_);
  }

  // The display text, one line: "io error: ...", "gateway error: ...", "... timed out".
  std::string message() const;

 private:
  Variant variant_;
};

}  // namespace korvo_agent
