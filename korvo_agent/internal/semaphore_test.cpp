// Tests of the FIFO semaphore: waiters are served in arrival order, one that gives up hands its
// turn on, and closing ends every wait while permits already out stay valid.
#include "korvo_agent/internal/semaphore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "korvo_client/channel.h"

namespace korvo_agent::internal {
namespace {

using namespace std::chrono_literals;
namespace channel = korvo_client::channel;

// Waits up to 10 s until `semaphore` has `n` waiters.
void await_waiters(const FifoSemaphore& semaphore, std::size_t n) {
  for (auto end = std::chrono::steady_clock::now() + 10s;
       semaphore.waiting() < n && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_EQ(semaphore.waiting(), n);
}

TEST(FifoSemaphore, ServesWaitersInArrivalOrder) {
  auto semaphore = FifoSemaphore::create(1);
  auto held = semaphore->acquire();
  ASSERT_TRUE(held);
  auto [order_tx, order_rx] = channel::unbounded<int>();
  std::vector<std::jthread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&, i, order = order_tx] {
      auto permit = semaphore->acquire();
      ASSERT_TRUE(permit);
      (void)order.send(i);
    });
    await_waiters(*semaphore, static_cast<std::size_t>(i) + 1);
  }
  { auto given_back = std::move(*held); }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(order_rx.recv_timeout(5s).value(), i);
  waiters.clear();
  EXPECT_EQ(semaphore->available(), 1u);
}

TEST(FifoSemaphore, AWaiterThatGivesUpHandsItsTurnOn) {
  auto semaphore = FifoSemaphore::create(1);
  auto held = semaphore->acquire();
  std::stop_source first_gives_up;
  std::jthread first([&] {
    EXPECT_EQ(semaphore->acquire(first_gives_up.get_token()).error(), AcquireError::Cancelled);
  });
  await_waiters(*semaphore, 1);
  auto [got_tx, got_rx] = channel::unbounded<int>();
  std::jthread second([&, got = got_tx] {
    auto permit = semaphore->acquire();
    (void)got.send(permit ? 1 : 0);
  });
  await_waiters(*semaphore, 2);
  first_gives_up.request_stop();
  first.join();
  EXPECT_EQ(got_rx.recv_timeout(100ms).error(), channel::ChannelError::Timeout);
  { auto given_back = std::move(*held); }
  EXPECT_EQ(got_rx.recv_timeout(5s).value(), 1);
}

TEST(FifoSemaphore, ClosingEndsEveryWaitAndKeepsPermitsOut) {
  auto semaphore = FifoSemaphore::create(1);
  auto held = semaphore->acquire();
  ASSERT_TRUE(held);
  std::jthread waiter([&] { EXPECT_EQ(semaphore->acquire().error(), AcquireError::Closed); });
  await_waiters(*semaphore, 1);
  semaphore->close();
  waiter.join();
  EXPECT_EQ(semaphore->acquire().error(), AcquireError::Closed);
  EXPECT_EQ(semaphore->available(), 0u);
  { auto given_back = std::move(*held); }
  EXPECT_EQ(semaphore->available(), 1u);
}

TEST(FifoSemaphore, APermitKeepsItsSemaphoreAlive) {
  auto semaphore = FifoSemaphore::create(2);
  auto permit = semaphore->acquire();
  ASSERT_TRUE(permit);
  std::weak_ptr<FifoSemaphore> watch = semaphore;
  semaphore.reset();
  EXPECT_FALSE(watch.expired());
  { auto given_back = std::move(*permit); }
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace korvo_agent::internal
