// korvo/gui/session_view/presence_round_test.cpp — a presence round on recording fakes: what
// each answer makes of presence, back-off and delivery, when a round starts, and the flag that
// keeps one round at a time.
#include "korvo/gui/session_view/chat_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/chat_test_fakes.h"
#include "testing/captured_log.h"

namespace korvo::gui::session_view {
namespace {

using std::chrono::seconds;
using testing::add_fake_peer;
using testing::ChatFixture;
using testing::health;
using testing::person;
using testing::wait_for_chat_jobs;
using tolka_social::Presence;

// Each case runs one full round for a single person in a fresh fixture, so the counts of one case
// cannot leak into the next.
TEST(PresenceRound, AnswersGivePresenceBackoffAndDelivery) {
  const struct {
    const char* name;
    std::expected<Health, std::string> answer;
    Presence presence;
    std::size_t deliveries;
    bool failed;
  } kCases[] = {
      {"healthy and allowed", health(true), Presence::Allowed, 1, false},
      {"healthy, not allowed", health(false), Presence::NotAllowed, 0, false},
      {"a failed check", std::unexpected(std::string("Could not reach p1: timed out")),
       Presence::Unreachable, 0, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ChatFixture f;
    f.directory->people = {person("p1")};
    add_fake_peer(f)->answers.emplace("p1", c.answer);

    ASSERT_TRUE(start_presence_round(f.chat, f.clock->now(), true));
    wait_for_chat_jobs();

    // The worker is done by now; the lock covers the reads of the shared maps that follow.
    std::scoped_lock lock(f.state->mu);
    EXPECT_EQ(f.state->presence.at("p1"), c.presence);
    EXPECT_EQ(f.state->presence_changes, 1u);
    EXPECT_EQ(f.views->delivered.size(), c.deliveries);
    EXPECT_EQ(f.views->wakes.load(), 1);
    EXPECT_EQ(f.state->generation, 1u);  // the wake is a fresh snapshot
    EXPECT_FALSE(f.state->checking.load());
    const auto& retry = f.state->retry.at("p1");
    const auto now = f.clock->now();
    // The clock has not moved since the round, so times can be compared exactly. A failure sets
    // only the 30 s retry, and any answer, allowed or not, sets only the 120 s recheck.
    EXPECT_EQ(retry.backoff.retry_at, c.failed ? std::optional(now + seconds(30)) : std::nullopt);
    EXPECT_EQ(retry.recheck_at, c.failed ? std::nullopt : std::optional(now + seconds(120)));
  }
}

// No answer is given for p1, so both checks fail. The first, at second 0, sets the retry to 30:
// second 29 is refused and second 30 is accepted, so the bound is inclusive. The second failure in
// a row waits 60 s, until second 90.
TEST(PresenceRound, AnUnchangedAnswerCountsNoChangeAndTheBackoffDecidesTheNextRound) {
  ChatFixture f;
  f.directory->people = {person("p1")};
  auto peer = add_fake_peer(f);
  ASSERT_TRUE(start_presence_round(f.chat, f.clock->now(), true));
  wait_for_chat_jobs();
  // Unreachable: not due again for 30 s, then checked again with the same result.
  f.clock->advance(seconds(29));
  EXPECT_FALSE(start_presence_round(f.chat, f.clock->now(), true));
  f.clock->advance(seconds(1));
  ASSERT_TRUE(start_presence_round(f.chat, f.clock->now(), true));
  wait_for_chat_jobs();
  EXPECT_EQ(peer->checks().size(), 2u);
  // Going from no entry to Unreachable was the one change. The repeated result neither counts
  // again nor wakes the views.
  EXPECT_EQ(f.state->presence_changes, 1u);
  EXPECT_EQ(f.views->wakes.load(), 1);
  EXPECT_EQ(f.state->retry.at("p1").backoff.retry_at, f.clock->now() + seconds(60));
}

TEST(PresenceRound, WithoutALocalPeerTheFlagClearsAndNobodyIsChecked) {
  ChatFixture f;
  f.directory->people = {person("p1"), person("p2")};
  ASSERT_TRUE(start_presence_round(f.chat, f.clock->now(), true));
  wait_for_chat_jobs();
  EXPECT_FALSE(f.state->checking.load());
  // The network is asked for its peer once per round, not once per person, although two people
  // were due.
  EXPECT_EQ(f.net->asked, 1);
  EXPECT_TRUE(f.state->presence.empty());
  EXPECT_TRUE(f.views->delivered.empty());
  EXPECT_EQ(f.views->wakes.load(), 0);
  // Not left set: the next round starts.
  EXPECT_TRUE(start_presence_round(f.chat, f.clock->now(), true));
  wait_for_chat_jobs();
}

// Two separate reasons to refuse: first p1 is there but the caller is inactive, then the caller is
// active but the directory is empty.
TEST(PresenceRound, InactiveOrNobodyDueStartsNothing) {
  ChatFixture f;
  f.directory->people = {person("p1")};
  auto peer = add_fake_peer(f);
  EXPECT_FALSE(start_presence_round(f.chat, f.clock->now(), false));
  f.directory->people.clear();
  EXPECT_FALSE(start_presence_round(f.chat, f.clock->now(), true));
  // If a job had been started by mistake, it would finish here and show up in the checks read
  // below.
  wait_for_chat_jobs();
  EXPECT_TRUE(peer->checks().empty());
  EXPECT_FALSE(f.state->checking.load());
}

TEST(PresenceRound, TwoStartersAtOnceStartOneRound) {
  ChatFixture f;
  f.directory->people = {person("p1")};
  auto peer = add_fake_peer(f);
  // While the answer is held back, p1 has no retry entry and stays due, so it is the flag and not
  // the back-off that turns the second starter away.
  peer->hold = true;  // the round stays in its check until both starters are done
  std::latch go(2);
  std::atomic<int> started{0};
  auto starter = [&] {
    // Neither thread goes on until both have arrived, which brings the two calls as close together
    // as possible.
    go.arrive_and_wait();
    if (start_presence_round(f.chat, f.clock->now(), true)) started.fetch_add(1);
  };
  std::thread a(starter), b(starter);
  a.join();
  b.join();
  // Makes sure the round has reached its check before it is let go.
  ASSERT_TRUE(peer->wait_for_checks(1));
  peer->release();
  wait_for_chat_jobs();
  EXPECT_EQ(started.load(), 1);
  EXPECT_EQ(peer->checks(), std::vector<std::string>{"p1"});
}

// The refusal lasts only for the inner block. The clock stays put, yet the second start succeeds,
// because a round that never ran leaves p1 without a back-off.
TEST(PresenceRound, RefusedThreadClearsTheFlagAndLogsSoTheNextRoundRuns) {
  ChatFixture f;
  f.directory->people = {person("p1")};
  auto peer = add_fake_peer(f);
  korvo_testing::CapturedLog log;
  {
    jobs::RefuseThreadsForTesting refuse;
    EXPECT_FALSE(start_presence_round(f.chat, f.clock->now(), true));
  }
  EXPECT_FALSE(f.state->checking.load());
  EXPECT_EQ(log.count("warning"), 1u);
  EXPECT_EQ(log.count(jobs::kSpawnFailed), 1u);
  ASSERT_TRUE(start_presence_round(f.chat, f.clock->now(), true));
  wait_for_chat_jobs();
  EXPECT_EQ(peer->checks(), std::vector<std::string>{"p1"});
}

}  // namespace
}  // namespace korvo::gui::session_view
