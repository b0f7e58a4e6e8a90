// Tests of the reply budget's holds: whole steps, everything given back, and who waits for room.
#include "korvo_client/reply_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace korvo_client::reply_budget {
namespace {

using namespace std::chrono_literals;

TEST(ReplyBudget, HoldsTakeWholeStepsAndGiveEverythingBack) {
  Budget budget(4 * kStep);
  {
    Hold hold(budget);
    ASSERT_TRUE(hold.resize(1));
    EXPECT_EQ(budget.in_use(), kStep);
    ASSERT_TRUE(hold.resize(3 * kStep + 1));
    EXPECT_EQ(budget.in_use(), 4 * kStep);
    EXPECT_FALSE(hold.resize(4 * kStep + 1));  // alone, it has nothing to wait for
    EXPECT_EQ(hold.bytes(), 3 * kStep + 1);
    ASSERT_TRUE(hold.resize(kStep));
    EXPECT_EQ(budget.in_use(), kStep);
    Hold moved = std::move(hold);
    EXPECT_EQ(budget.in_use(), kStep);
  }
  EXPECT_EQ(budget.in_use(), 0u);
  EXPECT_EQ(budget.peak(), 4 * kStep);
}

// Two large replies that do not fit together: the one that began first waits for the other,
// which is refused at once, so that one goes through and neither waits on the other.
TEST(ReplyBudget, TheFirstGrowingReplyWaitsForRoomAndALaterOneIsRefused) {
  Budget budget(4 * kStep);
  Hold first(budget);
  ASSERT_TRUE(first.resize(2 * kStep));
  std::optional<Hold> later(budget);
  ASSERT_TRUE(later->resize(2 * kStep));

  auto grown = std::async(std::launch::async, [&] { return first.resize(3 * kStep); });
  EXPECT_EQ(grown.wait_for(100ms), std::future_status::timeout);
  EXPECT_FALSE(later->resize(3 * kStep));
  later.reset();  // the refused reply gives up its room
  ASSERT_EQ(grown.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(grown.get());
  EXPECT_EQ(budget.in_use(), 3 * kStep);
}

// A reply that is whole no longer grows: the next one is the first of the growing ones.
TEST(ReplyBudget, ASettledReplyLetsTheNextOneWait) {
  Budget budget(4 * kStep);
  Hold settled(budget);
  ASSERT_TRUE(settled.resize(3 * kStep));
  settled.settle();
  Hold growing(budget);
  auto grown = std::async(std::launch::async, [&] { return growing.resize(2 * kStep); });
  EXPECT_EQ(grown.wait_for(100ms), std::future_status::timeout);
  ASSERT_TRUE(settled.resize(kStep));
  ASSERT_EQ(grown.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(grown.get());
}

}  // namespace
}  // namespace korvo_client::reply_budget
