// korvo_agent/internal/guarded.h — running work whose throw must not end the thread that runs it:
// a throw becomes the failure's text, as the blocking workers report it.
//   auto listed = internal::guarded([&] { return list_machines(dir, session); });
#pragma once

#include <exception>
#include <expected>
#include <string>
#include <type_traits>

namespace korvo_agent::internal {

// What `work()` returns, or "the worker failed: <what>" ("the worker failed" for a throw that is
// no std::exception).
template <class Work>
auto guarded(Work work) -> std::expected<std::invoke_result_t<Work&>, std::string> {
  try {
    return work();
  } catch (const std::exception& e) {
    return std::unexpected(std::string("the worker failed: ") + e.what());
  } catch (...) {
    return std::unexpected(std::string("the worker failed"));
  }
}

}  // namespace korvo_agent::internal
