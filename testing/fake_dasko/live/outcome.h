// testing/fake_dasko/live/outcome.h — a refusal as the live daemon's API answers it, and the
// result type of everything that can be refused, from the session's operations to a handler.
//   Outcome<std::string> pane = session.split("right");
//   if (!pane) return std::unexpected(pane.error());   // {"code": "not_found", ...}
#pragma once

#include <expected>
#include <string>

namespace korvo_testing::fake_dasko::live {

// {"error": {"code": ..., "message": ...}}.
struct ApiFailure {
  std::string code;
  std::string message;
};
template <class T = void>
using Outcome = std::expected<T, ApiFailure>;

}  // namespace korvo_testing::fake_dasko::live
