// korvo_agent/internal/time_limit.h — running blocking work under a time limit: the work runs on
// a pool worker while the caller waits; when the limit passes, the caller stops waiting at once
// and the work is asked to stop through its stop token, but it runs on to its end on the worker
// (whatever it holds, it holds until then), and its answer is dropped.
//   auto outcome = internal::with_time_limit(pool, 25s, [&](std::stop_token stop) {
//     return call_daemon(stop);
//   });
//   if (!outcome && std::holds_alternative<internal::Elapsed>(outcome.error())) ...
#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "korvo_agent/internal/blocking_pool.h"

namespace korvo_agent::internal {

// The limit passed before the work answered.
struct Elapsed {};
// The work did not answer at all: it threw, or the pool dropped it unstarted.
struct WorkerFailed {
  std::string text;
};
using LimitError = std::variant<Elapsed, WorkerFailed>;

inline constexpr std::string_view kWorkerCancelled = "the worker was cancelled before it ran";

// Runs `job` on a pool worker and waits at most `limit` for it to return. An error text from
// `job`, or an exception it throws, is WorkerFailed; when the limit passes, `job` is asked to
// stop and left to run on. The type-erased core of with_time_limit, compiled once in
// time_limit.cpp instead of for every kind of work.
std::expected<void, LimitError> run_with_time_limit(
    BlockingPool& pool, std::chrono::steady_clock::duration limit,
    std::move_only_function<std::expected<void, std::string>(std::stop_token)> job);

// What `work(stop_token)` returns, or why it did not return within `limit`. `work` is moved to
// the worker and must own (or share) everything it touches: it may outlive this call.
template <class Work>
auto with_time_limit(BlockingPool& pool, std::chrono::steady_clock::duration limit, Work work)
    -> std::expected<std::invoke_result_t<Work&, std::stop_token>, LimitError> {
  using T = std::invoke_result_t<Work&, std::stop_token>;
  // Shared with the worker, which may still write it after this call has stopped waiting; it is
  // read only once the worker has said it returned.
  auto answer = std::make_shared<std::optional<T>>();
  auto done = run_with_time_limit(
      pool, limit,
      [answer, work = std::move(work)](
          std::stop_token stop) mutable -> std::expected<void, std::string> {
        answer->emplace(work(stop));
        return {};
      });
  if (!done) return std::unexpected(std::move(done.error()));
  return std::move(**answer);
}

}  // namespace korvo_agent::internal
