// korvo/gui/updater/engine_error.cpp — the engine's error texts.
#include "korvo/gui/updater/engine_error.h"

#include <fmt/format.h>

namespace korvo::gui::updater {

// What first_ and second_ hold depends on the kind; second_ is used only by NoAsset and
// ChecksumMismatch and is empty otherwise.
std::string EngineError::message() const {
  // There is no default label, so compilers can warn when a new Kind lacks its text. The return
  // after the switch covers values outside the enumeration.
  switch (kind_) {
    case Kind::Http:
      return fmt::format("http error: {}", first_);
    case Kind::Parse:
      return fmt::format("failed to parse release metadata: {}", first_);
    case Kind::NoAsset:
      return fmt::format("no release asset matched the current platform ({}/{})", first_, second_);
    case Kind::ChecksumMismatch:
      return fmt::format("checksum mismatch: expected {}, got {}", first_, second_);
    case Kind::Signature:
      return fmt::format("signature verification failed: {}", first_);
    case Kind::Policy:
      return fmt::format("verification policy not satisfied: {}", first_);
    case Kind::Install:
      return fmt::format("install failed: {}", first_);
    case Kind::Unsupported:
      return fmt::format("update install is not supported on this platform ({})", first_);
    // System messages are shown bare, without a prefix.
    case Kind::Os:
      return first_;
  }
  return first_;
}

}  // namespace korvo::gui::updater
