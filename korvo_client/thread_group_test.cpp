#include "korvo_client/thread_group.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "korvo_client/thread_name.h"
#include "korvo_client/threads_test_support.h"

namespace korvo_client {
namespace {

using namespace std::chrono_literals;
using testing::settled_threads_named;

TEST(ThreadGroup, AnEndedBodyLeavesNoThreadWhileTheGroupLives) {
  ThreadGroup group;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(group.start([released] {
      thread_name::set_current("korvo-grp-test");
      released.wait();
    }));
  }
  EXPECT_EQ(settled_threads_named("korvo-grp-test", 3), 3);
  EXPECT_EQ(group.running(), 3u);
  release.set_value();
  // Nobody joins them: each is gone by itself once its body has returned.
  EXPECT_EQ(settled_threads_named("korvo-grp-test", 0), 0);
  EXPECT_EQ(group.running(), 0u);
}

TEST(ThreadGroup, DestructorWaitsForEveryBodyAndItsCaptures) {
  std::atomic<int> returned{0};
  auto held = std::make_shared<int>(0);
  std::weak_ptr<int> watch = held;
  {
    ThreadGroup group;
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(group.start([&returned, held] {
        std::this_thread::sleep_for(20ms);
        ++returned;
      }));
    }
    held.reset();
  }
  EXPECT_EQ(returned.load(), 4);
  // The captures went with their bodies, before the group let go.
  EXPECT_TRUE(watch.expired());
}

TEST(ThreadGroup, ABodyThatThrowsEndsAndCounts) {
  ThreadGroup group;
  ASSERT_TRUE(group.start([] { throw std::runtime_error("no"); }));
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (group.running() != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(group.running(), 0u);
}

}  // namespace
}  // namespace korvo_client
