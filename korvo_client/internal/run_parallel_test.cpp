#include "korvo_client/internal/run_parallel.h"

#include <gtest/gtest.h>

#include <latch>
#include <optional>
#include <stdexcept>

namespace korvo_client::internal {
namespace {

TEST(RunParallel, RunsTheJobsAtOnceAndAThrowingJobEndsOnlyItself) {
  // Each reader waits for the other at the latch: run one after the other, they would never end.
  std::latch both_started(2);
  std::optional<int> first, second;
  const std::function<void()> jobs[] = {
      [&] {
        both_started.arrive_and_wait();
        first = 1;
      },
      [&] { throw std::runtime_error("boom"); },
      [&] {
        both_started.arrive_and_wait();
        second = 2;
      },
  };
  run_parallel(jobs);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

}  // namespace
}  // namespace korvo_client::internal
