// Tests of the blocking pool: tasks never wait for each other, idle threads are reused and end
// after their keep-alive, and a shutdown waits for what runs, also from inside the pool.
#include "korvo_client/tolka/node/blocking_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>

#include "korvo_client/threads_test_support.h"

namespace korvo_client::tolka::node {
namespace {

using namespace std::chrono_literals;
using korvo_client::testing::settled_threads_named;
using korvo_client::testing::threads_named;

TEST(BlockingPool, TasksThatBlockRunAtOnceEachOnAThreadOfItsOwnAndNamed) {
  BlockingPool pool({.thread_name = "pool-at-once"});
  constexpr int kTasks = 20;
  std::atomic<int> running{0};
  std::latch release(1);
  for (int i = 0; i < kTasks; ++i) {
    ASSERT_TRUE(pool.submit([&] {
      ++running;
      release.wait();
    }));
  }
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (running < kTasks && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(running, kTasks);
  EXPECT_EQ(pool.threads(), static_cast<std::size_t>(kTasks));
  EXPECT_EQ(threads_named("pool-at-once"), kTasks);
  release.count_down();
}

TEST(BlockingPool, AnIdleThreadTakesTheNextTaskAndEndsAfterItsKeepAlive) {
  BlockingPool pool({.thread_name = "pool-idle", .keep_alive = 300ms});
  for (int i = 0; i < 5; ++i) {
    std::promise<void> done;
    ASSERT_TRUE(pool.submit([&] { done.set_value(); }));
    done.get_future().wait();
    // The thread counts as idle once it waits again; give it the moment that takes.
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(pool.threads(), 1u);
  EXPECT_EQ(settled_threads_named("pool-idle", 0), 0);
  EXPECT_EQ(pool.threads(), 0u);
  // A later task starts a thread again.
  std::promise<void> done;
  ASSERT_TRUE(pool.submit([&] { done.set_value(); }));
  EXPECT_EQ(done.get_future().wait_for(10s), std::future_status::ready);
}

TEST(BlockingPool, ShutdownWaitsForRunningTasksAndRefusesLaterOnes) {
  BlockingPool pool({.thread_name = "pool-stop"});
  std::atomic<bool> finished{false};
  std::latch running(1);
  ASSERT_TRUE(pool.submit([&] {
    running.count_down();
    std::this_thread::sleep_for(200ms);
    finished = true;
  }));
  running.wait();
  pool.shutdown();
  EXPECT_TRUE(finished);
  EXPECT_EQ(settled_threads_named("pool-stop", 0), 0);
  bool ran = false;
  EXPECT_FALSE(pool.submit([&] { ran = true; }));
  EXPECT_FALSE(ran);
}

TEST(BlockingPool, ATaskThatDropsThePoolLetsItsOwnThreadFinish) {
  auto pool = std::make_shared<BlockingPool>(BlockingPoolOptions{.thread_name = "pool-self"});
  std::promise<void> done;
  std::latch holding(1);
  ASSERT_TRUE(pool->submit([&, owner = pool]() mutable {
    holding.wait();
    owner.reset();  // the last owner: the pool shuts down from its own thread
    done.set_value();
  }));
  pool.reset();
  holding.count_down();
  EXPECT_EQ(done.get_future().wait_for(10s), std::future_status::ready);
  EXPECT_EQ(settled_threads_named("pool-self", 0), 0);
}

}  // namespace
}  // namespace korvo_client::tolka::node
