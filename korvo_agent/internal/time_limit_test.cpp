// Tests of the time limit: an answer in time, a worker that throws, and a limit that passes,
// where the caller returns at once and the work runs on, holding what it took until its end.
#include "korvo_agent/internal/time_limit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "korvo_agent/internal/semaphore.h"
#include "korvo_client/channel.h"

namespace korvo_agent::internal {
namespace {

using namespace std::chrono_literals;
namespace channel = korvo_client::channel;

TEST(WithTimeLimit, GivesTheAnswerOrTheWorkersFailure) {
  BlockingPool pool;
  EXPECT_EQ(with_time_limit(pool, 5s, [](std::stop_token) { return 42; }).value(), 42);

  auto thrown = with_time_limit(
      pool, 5s, [](std::stop_token) -> int { throw std::runtime_error("out of luck"); });
  ASSERT_FALSE(thrown);
  ASSERT_TRUE(std::holds_alternative<WorkerFailed>(thrown.error()));
  EXPECT_EQ(std::get<WorkerFailed>(thrown.error()).text, "the worker failed: out of luck");
}

// A request abandoned at its limit answers at once; the permit its work took stays taken
// until the work ends, so abandoned work cannot pile up beyond the permits.
TEST(WithTimeLimit, AnElapsedLimitReturnsAtOnceWhileTheWorkKeepsItsPermit) {
  BlockingPool pool;
  auto permits = FifoSemaphore::create(1);
  auto [release_tx, release_rx] = channel::unbounded<int>();
  auto [ended_tx, ended_rx] = channel::unbounded<bool>();
  auto release = std::make_shared<channel::Receiver<int>>(std::move(release_rx));

  const auto start = std::chrono::steady_clock::now();
  auto outcome =
      with_time_limit(pool, 100ms, [permits, release, ended = ended_tx](std::stop_token stop) {
        auto permit = permits->acquire(stop);
        (void)release->recv();  // the slow call, which does not look at `stop`
        (void)ended.send(stop.stop_requested());
        return permit.has_value();
      });
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(std::holds_alternative<Elapsed>(outcome.error()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(permits->available(), 0u);

  ASSERT_TRUE(release_tx.send(1));
  EXPECT_TRUE(ended_rx.recv_timeout(5s).value());  // the work saw its stop requested
  for (auto end = std::chrono::steady_clock::now() + 5s;
       permits->available() == 0 && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(permits->available(), 1u);
}

TEST(WithTimeLimit, WorkStillWaitingForAPermitGivesUpWhenTheLimitPasses) {
  BlockingPool pool;
  auto permits = FifoSemaphore::create(1);
  auto held = permits->acquire();
  auto [ran_tx, ran_rx] = channel::unbounded<bool>();
  auto outcome = with_time_limit(pool, 50ms, [permits, ran = ran_tx](std::stop_token stop) {
    auto permit = permits->acquire(stop);
    (void)ran.send(permit.has_value());
    return 0;
  });
  EXPECT_TRUE(!outcome && std::holds_alternative<Elapsed>(outcome.error()));
  EXPECT_FALSE(ran_rx.recv_timeout(5s).value());
  EXPECT_EQ(permits->waiting(), 0u);
}

}  // namespace
}  // namespace korvo_agent::internal
