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
#include <exception>
#include <expected>
#include <stop_token>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "korvo_agent/internal/blocking_pool.h"
#include "korvo_client/channel.h"

namespace korvo_agent::internal {

// The limit passed before the work answered.
struct Elapsed {};
// The work did not answer at all: it threw, or the pool dropped it unstarted.
struct WorkerFailed {
  std::string text;
};
using LimitError = std::variant<Elapsed, WorkerFailed>;

inline constexpr std::string_view kWorkerCancelled = "the worker was cancelled before it ran";

// What `work(stop_token)` returns, or why it did not return within `limit`. `work` is moved to
// the worker and must own (or share) everything it touches: it may outlive this call.
template <class Work>
auto with_time_limit(BlockingPool& pool, std::chrono::steady_clock::duration limit, Work work)
    -> std::expected<std::invoke_result_t<Work&, std::stop_token>, LimitError> {
  using T = std::invoke_result_t<Work&, std::stop_token>;
  using Answer = std::expected<T, std::string>;
  auto [tx, rx] = korvo_client::channel::bounded<Answer>(1);
  std::stop_source stop;
  const bool started =
      pool.spawn([tx = std::move(tx), token = stop.get_token(), work = std::move(work)]() mutable {
        Answer answer = std::unexpected(std::string("the worker failed"));
        try {
          answer = work(token);
        } catch (const std::exception& e) {
          answer = std::unexpected(std::string("the worker failed: ") + e.what());
        } catch (...) {
        }
        // Nobody receives once the caller has stopped waiting: the answer is dropped then.
        (void)tx.try_send(std::move(answer));
      });
  if (!started) return std::unexpected(WorkerFailed{"no worker thread could be started"});
  auto answer = rx.recv_timeout(limit);
  if (answer) {
    if (!*answer) return std::unexpected(WorkerFailed{std::move(answer->error())});
    return std::move(**answer);
  }
  if (answer.error() == korvo_client::channel::ChannelError::Timeout) {
    stop.request_stop();
    return std::unexpected(Elapsed{});
  }
  return std::unexpected(WorkerFailed{std::string(kWorkerCancelled)});
}

}  // namespace korvo_agent::internal
