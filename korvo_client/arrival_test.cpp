#include "korvo_client/arrival.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace korvo_client::arrival {
namespace {

// A waker that counts how often it was called.
struct CountingWaker {
  std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
  Waker waker() const {
    return [calls = calls] { calls->fetch_add(1); };
  }
  int count() const { return calls->load(); }
};

TEST(Arrival, SignalsBeforeThePollCompleteOneWait) {
  Arrival arrival;
  auto wait = arrival.wait();
  arrival.signal();
  arrival.signal();
  arrival.signal();
  CountingWaker first;
  EXPECT_TRUE(wait.poll(first.waker()));
  EXPECT_EQ(first.count(), 0);

  CountingWaker second;
  EXPECT_FALSE(wait.poll(second.waker()));
  EXPECT_FALSE(wait.poll(second.waker()));
  EXPECT_EQ(second.count(), 0);
  arrival.signal();
  EXPECT_EQ(second.count(), 1);
  EXPECT_TRUE(wait.poll(second.waker()));
  EXPECT_EQ(second.count(), 1);
}

TEST(Arrival, SignalWithNobodyWaitingIsKeptForTheFirstPoll) {
  Arrival arrival;
  arrival.signal();
  CountingWaker waker;
  EXPECT_TRUE(arrival.wait().poll(waker.waker()));
  EXPECT_EQ(waker.count(), 0);
}

TEST(Arrival, OnlyTheMostRecentWakerIsWokenAndOnlyOnce) {
  Arrival arrival;
  auto wait = arrival.wait();
  CountingWaker older;
  CountingWaker newer;
  EXPECT_FALSE(wait.poll(older.waker()));
  EXPECT_FALSE(wait.poll(newer.waker()));
  arrival.signal();
  arrival.signal();
  EXPECT_EQ(older.count(), 0);
  EXPECT_EQ(newer.count(), 1);
}

TEST(Arrival, CopiesShareOneSignal) {
  Arrival arrival;
  const Arrival copy = arrival;
  auto wait = arrival.wait();
  copy.signal();
  EXPECT_TRUE(wait.poll({}));
  EXPECT_FALSE(wait.poll({}));
  // An empty waker is no waker: the signal is kept, nothing is called.
  arrival.signal();
  EXPECT_TRUE(copy.wait().poll({}));

  Arrival other;
  other.signal();
  EXPECT_FALSE(arrival.wait().poll({}));
}

TEST(Arrival, WakerRunsOutsideTheLockSoItMayPollAgain) {
  Arrival arrival;
  auto wait = arrival.wait();
  bool ready_inside = false;
  EXPECT_FALSE(wait.poll([&] { ready_inside = wait.poll({}); }));
  arrival.signal();  // would deadlock if the waker ran under the signal's lock
  EXPECT_TRUE(ready_inside);
}

TEST(Arrival, ProcessWideSignalIsOneSignal) {
  auto wait = process_wide().wait();
  while (wait.poll({})) {
  }
  process_wide().signal();
  EXPECT_TRUE(wait.poll({}));
}

TEST(Arrival, ConcurrentSignalsWakeTheWaiterAndNoneIsLost) {
  constexpr int kSignallers = 4;
  constexpr int kSignalsEach = 500;
  Arrival arrival;

  std::mutex mu;
  std::condition_variable cv;
  bool woken = false;  // guarded by mu
  std::atomic<bool> stop{false};
  int completions = 0;
  bool timed_out = false;

  std::thread waiter([&] {
    auto wait = arrival.wait();
    const Waker waker = [&] {
      std::scoped_lock lock(mu);
      woken = true;
      cv.notify_one();
    };
    for (;;) {
      if (wait.poll(waker)) {
        ++completions;
        if (stop.load()) return;
        continue;
      }
      std::unique_lock lock(mu);
      if (!cv.wait_for(lock, std::chrono::seconds(10), [&] { return woken; })) {
        timed_out = true;
        return;
      }
      woken = false;
    }
  });

  std::vector<std::thread> signallers;
  for (int t = 0; t < kSignallers; ++t) {
    signallers.emplace_back([&] {
      for (int i = 0; i < kSignalsEach; ++i) arrival.signal();
    });
  }
  for (auto& s : signallers) s.join();
  // The last signal comes after `stop`: the waiter must see it, however the others coalesced.
  stop.store(true);
  arrival.signal();
  waiter.join();

  EXPECT_FALSE(timed_out);
  EXPECT_GE(completions, 1);
  EXPECT_LE(completions, kSignallers * kSignalsEach + 1);
}

}  // namespace
}  // namespace korvo_client::arrival
