// korvo/gui/updater/engine_error.h — the update engine's failures with the texts people read:
// the update window and the command line's release check show `message()` as it stands.
//   return std::unexpected(EngineError::http("HTTP status 404"));  // "http error: HTTP status 404"
#pragma once

#include <string>

namespace korvo::gui::updater {

class EngineError {
 public:
  enum class Kind {
    Http,              // "http error: {}"
    Parse,             // "failed to parse release metadata: {}"
    NoAsset,           // "no release asset matched the current platform ({}/{})"
    ChecksumMismatch,  // "checksum mismatch: expected {}, got {}"
    Signature,         // "signature verification failed: {}"
    Policy,            // "verification policy not satisfied: {}"
    Install,           // "install failed: {}"
    Unsupported,       // "update install is not supported on this platform ({})"
    Os,                // the operating system's message
  };

  static EngineError http(std::string detail) { return {Kind::Http, std::move(detail), {}}; }
  static EngineError parse(std::string detail) { return {Kind::Parse, std::move(detail), {}}; }
  // Names this machine's own operating system and architecture.
  static EngineError no_asset(std::string os, std::string arch) {
    return {Kind::NoAsset, std::move(os), std::move(arch)};
  }
  static EngineError checksum_mismatch(std::string expected, std::string actual) {
    return {Kind::ChecksumMismatch, std::move(expected), std::move(actual)};
  }
  static EngineError signature(std::string detail) {
    return {Kind::Signature, std::move(detail), {}};
  }
  static EngineError policy(std::string detail) { return {Kind::Policy, std::move(detail), {}}; }
  static EngineError install(std::string detail) { return {Kind::Install, std::move(detail), {}}; }
  // The reason why this copy of the program cannot replace itself.
  static EngineError unsupported(std::string reason) {
    return {Kind::Unsupported, std::move(reason), {}};
  }
  static EngineError os(std::string message) { return {Kind::Os, std::move(message), {}}; }

  Kind kind() const { return kind_; }
  std::string message() const;

  friend bool operator==(const EngineError&, const EngineError&) = default;

 private:
  EngineError(Kind kind, std::string first, std::string second)
      : kind_(kind), first_(std::move(first)), second_(std::move(second)) {}

  Kind kind_;
  std::string first_;
  std::string second_;  // NoAsset: the architecture; ChecksumMismatch: the actual checksum
};

}  // namespace korvo::gui::updater
