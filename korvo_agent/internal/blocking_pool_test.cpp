// Tests of the blocking pool: work beyond the cap waits its turn, idle workers end, unstarted
// work is dropped at destruction, a throwing job leaves its worker alive, and the pool survives
// being destroyed by one of its own jobs.
#include "korvo_agent/internal/blocking_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "korvo_client/channel.h"

namespace korvo_agent::internal {
namespace {

using namespace std::chrono_literals;
namespace channel = korvo_client::channel;

// Waits up to 10 s for `done` to hold.
template <class Pred>
bool eventually(Pred done) {
  for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(5ms)) {
    if (done()) return true;
  }
  return done();
}

TEST(BlockingPool, WorkBeyondTheCapWaitsForTheFirstFreeWorker) {
  BlockingPool pool({.max_threads = 2, .keep_alive = 10s});
  auto [release_tx, release_rx] = channel::unbounded<int>();
  auto [ran_tx, ran_rx] = channel::unbounded<int>();
  auto rx = std::make_shared<channel::Receiver<int>>(std::move(release_rx));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(pool.spawn([i, rx, ran = ran_tx] {
      (void)ran.send(i);
      (void)rx->recv();
    }));
  }
  // The first two run at once, in either order; the third waits for one of them.
  const int first = ran_rx.recv_timeout(5s).value_or(-1);
  const int second = ran_rx.recv_timeout(5s).value_or(-1);
  EXPECT_EQ(first + second, 1);
  EXPECT_NE(first, second);
  EXPECT_EQ(ran_rx.recv_timeout(200ms).error(), channel::ChannelError::Timeout);
  EXPECT_EQ(pool.threads(), 2u);
  ASSERT_TRUE(release_tx.send(1));
  EXPECT_EQ(ran_rx.recv_timeout(5s).value(), 2);
  ASSERT_TRUE(release_tx.send(1));
  ASSERT_TRUE(release_tx.send(1));
}

TEST(BlockingPool, IdleWorkersEndAfterTheirKeepAlive) {
  BlockingPool pool({.max_threads = 4, .keep_alive = 50ms});
  std::atomic<int> ran{0};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(pool.spawn([&ran] { ++ran; }));
  EXPECT_TRUE(eventually([&] { return ran == 3 && pool.threads() == 0; }));
  // A pool whose workers all ended starts new ones.
  ASSERT_TRUE(pool.spawn([&ran] { ++ran; }));
  EXPECT_TRUE(eventually([&] { return ran == 4; }));
}

TEST(BlockingPool, DestructionDropsUnstartedWorkAndWaitsForRunningWork) {
  auto [answer_tx, answer_rx] = channel::unbounded<int>();
  std::atomic<bool> finished{false};
  {
    BlockingPool pool({.max_threads = 1, .keep_alive = 10s});
    auto [started_tx, started_rx] = channel::unbounded<int>();
    ASSERT_TRUE(pool.spawn([started = started_tx, &finished] {
      (void)started.send(1);
      std::this_thread::sleep_for(100ms);
      finished = true;
    }));
    ASSERT_TRUE(started_rx.recv_timeout(5s));
    // Queued behind the running job; it never runs, and its sender goes with it.
    ASSERT_TRUE(pool.spawn([tx = std::move(answer_tx)] { (void)tx.send(2); }));
  }
  EXPECT_TRUE(finished);
  EXPECT_EQ(answer_rx.recv_timeout(1s).error(), channel::ChannelError::Disconnected);
}

TEST(BlockingPool, AThrowingJobLeavesItsWorkerServing) {
  BlockingPool pool({.max_threads = 1, .keep_alive = 10s});
  auto [tx, rx] = channel::unbounded<int>();
  ASSERT_TRUE(pool.spawn([] { throw std::runtime_error("boom"); }));
  ASSERT_TRUE(pool.spawn([tx = tx] { (void)tx.send(7); }));
  EXPECT_EQ(rx.recv_timeout(5s).value(), 7);
}

TEST(BlockingPool, ItsOwnJobMayDropTheLastOwner) {
  auto pool = std::make_shared<BlockingPool>(BlockingPoolOptions{.max_threads = 2});
  auto [tx, rx] = channel::unbounded<int>();
  std::weak_ptr<BlockingPool> watch = pool;
  auto* raw = pool.get();
  ASSERT_TRUE(raw->spawn([owner = std::move(pool), tx = tx] { (void)tx.send(1); }));
  // The job holds the last owner: its captures are released on the worker, which then
  // destroys the pool there.
  EXPECT_EQ(rx.recv_timeout(5s).value(), 1);
  EXPECT_TRUE(eventually([&] { return watch.expired(); }));
}

}  // namespace
}  // namespace korvo_agent::internal
