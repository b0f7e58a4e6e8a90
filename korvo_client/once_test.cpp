#include "korvo_client/once.h"

#include <pthread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "korvo_client/channel.h"

namespace korvo_client {
namespace {

std::atomic<int> g_made{0};

int make_slowly() {
  // Long enough that every racing thread arrives while the first is still making the value.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return ++g_made;
}

constinit Lazy<int> g_value{&make_slowly};

TEST(Lazy, ConcurrentFirstUsesMakeOneValueAndAllSeeIt) {
  std::vector<std::thread> threads;
  std::vector<int> seen(8, 0);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = g_value.get(); });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(g_made.load(), 1);
  for (int v : seen) EXPECT_EQ(v, 1);
  EXPECT_EQ(&g_value.get(), &g_value.get());
}

TEST(OnceThread, TwoWindowsOpeningTogetherStartOneThread) {
  static OnceThread reporter;
  std::atomic<int> bodies{0};
  auto [names_out, names_in] = channel::make_channel<std::string>(std::nullopt);
  std::atomic<int> started{0};
  std::vector<std::thread> windows;
  for (int i = 0; i < 4; ++i) {
    windows.emplace_back([&, out = names_out] {
      const bool first = reporter.ensure("korvo-perf", [&bodies, out] {
        ++bodies;
        char name[16] = {};
        ::pthread_getname_np(::pthread_self(), name, sizeof name);
        (void)out.send(name);
      });
      if (first) ++started;
    });
  }
  for (auto& t : windows) t.join();
  auto name = names_in.recv_timeout(std::chrono::seconds(10));
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(*name, "korvo-perf");
  EXPECT_EQ(started.load(), 1);
  EXPECT_FALSE(reporter.ensure("korvo-perf", [] {}));
  EXPECT_EQ(bodies.load(), 1);
}

}  // namespace
}  // namespace korvo_client
