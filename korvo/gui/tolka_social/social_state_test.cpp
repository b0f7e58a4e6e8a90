/*
 * Checks the contact retry schedule, the presence bookkeeping and the publishing of snapshots. The
 * retry test is a table: each row gives a starting ContactRetry, the failures and successes to
 * record, and the fields expected at the end. Its instants are made up, so no real time has to
 * pass. The other two tests each build their own SocialState and share nothing.
 */
#include "korvo/gui/tolka_social/social_state.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace korvo::gui::tolka_social {
namespace {

using std::chrono::seconds;

TEST(ContactRetry, BackoffWaitsDoubleStopAfterSixAndASuccessResetsThem) {
  constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
  struct Step {
    bool fails;
    std::optional<seconds> next;  // retry_at after the step, from the step's instant
  };
  const struct {
    const char* name;
    ContactRetry start;
    std::vector<Step> steps;
    std::uint32_t failures;
    bool stopped;
    std::optional<seconds> recheck;  // from the last step's instant
  } kCases[] = {
      {"six failures in a row",
       {},
       {{true, seconds(30)},
        {true, seconds(60)},
        {true, seconds(120)},
        {true, seconds(240)},
        {true, seconds(480)},
        {true, std::nullopt}},
       6,
       true,
       std::nullopt},
      {"a success after three failures",
       {},
       {{true, seconds(30)}, {true, seconds(60)}, {true, seconds(120)}, {false, std::nullopt}},
       0,
       false,
       seconds(120)},
      {"failures saturate",
       [] {
         // Starts at the largest count: one more failure must leave it there, since wrapping to 0
         // would look like a contact that never failed.
         ContactRetry r;
         r.backoff.failures = kMax;
         return r;
       }(),
       {{true, std::nullopt}},
       kMax,
       true,
       std::nullopt},
      {"a wait past a duration's range is the cap",
       [] {
         ContactRetry r;
         // Half the largest duration can be doubled once without overflow, but a sixth failure
         // asks for five doublings. The limit of 100 attempts keeps the stop from hiding this, so
         // the wait must come out as 600 seconds.
         r.backoff.base = Duration::max() / 2;
         r.backoff.max_attempts = 100;
         r.backoff.failures = 5;
         return r;
       }(),
       {{true, seconds(600)}},
       6,
       false,
       std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ContactRetry retry = c.start;
    Instant at{std::chrono::hours(5)};
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      // Steps lie further apart than the longest wait in the table, so a retry_at left from an
      // earlier step cannot match. With the first failure at t, the row expects t + 30, then t +
      // 1060 after the second.
      at += seconds(1000);
      if (c.steps[i].fails) {
        retry.record_failure(at);
        EXPECT_EQ(retry.backoff.last_failure, at);
      } else {
        retry.record_success(at);
      }
      const std::optional<Instant> expected =
          c.steps[i].next ? std::optional<Instant>(at + *c.steps[i].next) : std::nullopt;
      EXPECT_EQ(retry.backoff.retry_at, expected);
    }
    EXPECT_EQ(retry.backoff.failures, c.failures);
    EXPECT_EQ(retry.backoff.stopped, c.stopped);
    EXPECT_EQ(retry.recheck_at, c.recheck ? std::optional<Instant>(at + *c.recheck) : std::nullopt);
  }
}

TEST(SocialState, PresenceCountsOnlyChangedValuesAndAFreshSnapshotIsANewPointer) {
  SocialState state;
  std::scoped_lock lock(state.mu);
  EXPECT_TRUE(set_presence(state, "p1", Presence::Unreachable));  // a first value is a change
  EXPECT_FALSE(set_presence(state, "p1", Presence::Unreachable));
  EXPECT_TRUE(set_presence(state, "p1", Presence::Allowed));
  EXPECT_EQ(state.presence_changes, 2u);
  // Asking for an unknown contact adds a default entry; the size of 1 below also shows that
  // setting p1's presence added none.
  EXPECT_EQ(retry_for(state, "p2"), ContactRetry{});
  EXPECT_EQ(state.retry.size(), 1u);
}

TEST(SocialState, PublishFreshWakesAWindowThatComparesPointers) {
  SocialState state;
  const auto before = snapshot(state);
  // No field is changed first, so the new pointer has to come from publishing alone.
  publish_fresh(state);
  const auto after = snapshot(state);
  EXPECT_NE(before, after);  // what the window's pump compares
  EXPECT_EQ(state.generation, 1u);
}

}  // namespace
}  // namespace korvo::gui::tolka_social
