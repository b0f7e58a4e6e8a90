// korvo_agent/internal/time_limit.cpp — the worker and the wait of with_time_limit.
#include "korvo_agent/internal/time_limit.h"

#include <exception>

#include "korvo_client/channel.h"

namespace korvo_agent::internal {

std::expected<void, LimitError> run_with_time_limit(
    BlockingPool& pool, std::chrono::steady_clock::duration limit,
    std::move_only_function<std::expected<void, std::string>(std::stop_token)> job) {
  using Answer = std::expected<void, std::string>;
  auto [tx, rx] = korvo_client::channel::bounded<Answer>(1);
  std::stop_source stop;
  const bool started =
      pool.spawn([tx = std::move(tx), token = stop.get_token(), job = std::move(job)]() mutable {
        Answer answer = std::unexpected(std::string("the worker failed"));
        try {
          answer = job(token);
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
    return {};
  }
  if (answer.error() == korvo_client::channel::ChannelError::Timeout) {
    stop.request_stop();
    return std::unexpected(Elapsed{});
  }
  return std::unexpected(WorkerFailed{std::string(kWorkerCancelled)});
}

}  // namespace korvo_agent::internal
