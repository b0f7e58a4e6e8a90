#include "korvo_client/key_trace.h"

#include <gtest/gtest.h>

namespace korvo_client::key_trace {
namespace {

using namespace std::chrono_literals;

TEST(KeyTrace, EachStageKeepsItsFirstMarkAndThePaintEndsTheTrace) {
  const Clock::time_point key = Clock::now();
  mark_at(Stage::Read, key);  // no trace yet: nothing kept
  start_at(key);
  mark_at(Stage::Sent, key + 100us);
  mark_at(Stage::Read, key + 1200us);
  mark_at(Stage::Read, key + 2ms);  // a second frame: the first one counts
  mark_at(Stage::Handed, key + 4300us);
  EXPECT_EQ(finish(), std::nullopt) << "nothing drained yet: the trace stays open";
  mark_at(Stage::Drained, key + 4500us);
  mark_at(Stage::Painted, key + 5300us);
  EXPECT_EQ(finish(),
            "korvo-key: sent +0.1ms, read +1.2ms, handed +4.3ms, drained +4.5ms, "
            "painted +5.3ms\n");
  EXPECT_EQ(finish(), std::nullopt) << "ended once";
  mark_at(Stage::Drained, key + 6ms);
  EXPECT_EQ(finish(), std::nullopt) << "marks after the end belong to no trace";
}

TEST(KeyTrace, ANewKeyDropsTheOpenTraceAndMarksBeforeItDoNotCount) {
  const Clock::time_point first = Clock::now();
  start_at(first);
  mark_at(Stage::Read, first + 1ms);
  start_at(first + 10ms);
  mark_at(Stage::Drained, first + 9ms);  // before the second key
  mark_at(Stage::Drained, first + 12ms);
  EXPECT_EQ(finish(), "korvo-key: drained +2.0ms\n");
}

}  // namespace
}  // namespace korvo_client::key_trace
