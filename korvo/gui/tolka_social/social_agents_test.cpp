/*
 * Checks following, waking and removing agents, the online switch and the peer start against
 * recorded link calls and a hand-stepped clock. Each test builds its own Fixture with a separate
 * state, but the clock, the online switch, the wake flag and the activation count are shared by
 * the whole process. Tests therefore set or drain what they rely on. Jobs run on real threads, so
 * their results are read only after waiting for them.
 */
#include "korvo/gui/tolka_social/social_agents.h"

#include <gtest/gtest.h>

#include <chrono>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/tolka_social/peer_start.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo/gui/tolka_social/social_test_links.h"

namespace korvo::gui::tolka_social {
namespace {

using std::chrono::seconds;

// A clock the test steps by hand.
Instant g_test_now{};
// The state's clock is a plain function pointer and cannot capture a fixture, hence the global
// time.
Instant test_now() { return g_test_now; }

struct Fixture {
  Fixture() {
    state.clock = &test_now;
    state.links = links;
  }
  // The wait runs before the members are destroyed, since running jobs still refer to state.
  ~Fixture() { jobs::wait_for_jobs_for_testing(std::chrono::seconds(60)); }

  // The agent must be followed, as the search result is used unchecked.
  Watched& entry(std::string_view id) {
    return *std::ranges::find(state.watched, id, &Watched::id);
  }
  // Returns a copy, because the snapshot it comes from may be released on return.
  AgentRow row(std::string_view id) {
    const auto s = snapshot(state);
    return *std::ranges::find(s->agents, id, &AgentRow::id);
  }
  void set_reach(std::string_view id, AgentReach reach, std::optional<std::string> note) {
    publish(state, [&](SocialSnapshot& s) {
      auto it = std::ranges::find(s.agents, id, &AgentRow::id);
      it->reach = reach;
      it->note = std::move(note);
    });
  }

  std::shared_ptr<RecordingLinks> links = std::make_shared<RecordingLinks>();
  SocialState state;
};

TEST(AddAgent, ReplacesAnEarlierEntryAndRowWithAFreshNumber) {
  Fixture f;
  // A time other than the default Instant, so that next_poll shows it was really taken from the
  // clock.
  g_test_now = Instant{} + seconds(5);
  const auto first = add_agent(f.state, "a1", "ticket-old");
  // Moves the row away from Trying, so the check below proves that the second add reset it.
  f.set_reach("a1", AgentReach::Online, std::nullopt);
  const auto second = add_agent(f.state, "a1", "ticket-new");
  EXPECT_GT(second, first);
  ASSERT_EQ(f.state.watched.size(), 1u);
  EXPECT_EQ(f.state.watched[0].token, second);
  EXPECT_EQ(f.state.watched[0].next_poll, g_test_now);
  // Compares the whole back-off, so leftover failures or a retry time would show too.
  EXPECT_EQ(f.state.watched[0].backoff, (Backoff{seconds(3), seconds(300), 8}));
  ASSERT_EQ(snapshot(f.state)->agents.size(), 1u);
  EXPECT_EQ(f.row("a1").reach, AgentReach::Trying);
  EXPECT_EQ(f.row("a1").target, "ticket-new");
  EXPECT_TRUE(is_watched(f.state, "a1"));
  EXPECT_FALSE(is_watched(f.state, "a2"));
}

TEST(Touch, OnlineMovesOnlyThePollStoppedTriesOnceMoreUnknownChangesNothing) {
  Fixture f;
  g_test_now = Instant{};
  add_agent(f.state, "on", "on");
  add_agent(f.state, "off", "off");
  f.set_reach("on", AgentReach::Online, std::nullopt);
  f.set_reach("off", AgentReach::Stopped, "gave up");
  {
    std::scoped_lock lock(f.state.mu);
    // Gives the online agent a back-off that touch has to leave alone.
    f.entry("on").backoff.failures = 2;
    f.entry("on").backoff.retry_at = Instant{} + seconds(9);
    // The eighth failure reaches max_attempts and sets stopped.
    for (int i = 0; i < 8; ++i) f.entry("off").backoff.record_failure(Instant{});
  }
  ASSERT_TRUE(f.entry("off").backoff.stopped);

  g_test_now = Instant{} + seconds(100);
  // Holding this pointer keeps the old snapshot alive, so its address cannot be reused by a new
  // one.
  const auto before = snapshot(f.state);
  {
    std::scoped_lock lock(f.state.mu);
    touch(f.state, "on");
    touch(f.state, "nobody");
  }
  // Compares pointers, so even a republished equal snapshot would fail.
  EXPECT_EQ(snapshot(f.state), before) << "an online agent's row does not change";
  EXPECT_EQ(f.entry("on").next_poll, g_test_now);
  EXPECT_EQ(f.entry("on").backoff.failures, 2u);
  EXPECT_EQ(f.entry("on").backoff.retry_at, Instant{} + seconds(9));

  // Called without the mutex, which wake_for takes itself.
  wake_for(f.state, "off");
  EXPECT_TRUE(take_wake());
  EXPECT_EQ(f.row("off").reach, AgentReach::Trying);
  EXPECT_EQ(f.row("off").note, std::nullopt);
  Backoff& off = f.entry("off").backoff;
  EXPECT_FALSE(off.stopped);
  EXPECT_EQ(off.retry_at, std::nullopt);
  // The touch lowered 8 failures to 7, so this one makes 8 again.
  off.record_failure(g_test_now);
  EXPECT_TRUE(off.stopped) << "one more failure stops it again";
}

TEST(AfterContactRemoved, TheOpenConversationClosesAndThePeerIsTold) {
  Fixture f;
  add_agent(f.state, "a1", "a1");
  add_agent(f.state, "a2", "a2");
  publish(f.state, [](SocialSnapshot& s) {
    // The open conversation belongs to the agent about to be removed, the one case that clears the
    // lines.
    s.open = chat_rows::AgentThread{"a1", "c"};
    s.lines.resize(3);
    s.loaded = true;
  });
  after_contact_removed(f.state, "a1");
  const auto s = snapshot(f.state);
  EXPECT_EQ(s->open, OpenThread{});
  EXPECT_TRUE(s->lines.empty());
  EXPECT_FALSE(s->loaded);
  ASSERT_EQ(s->agents.size(), 1u);
  EXPECT_EQ(s->agents[0].id, "a2");
  EXPECT_FALSE(is_watched(f.state, "a1"));
  // The whole call list is compared, so the peer is told exactly once.
  EXPECT_EQ(f.links->calls(), std::vector<std::string>{"publish_daemons"});
}

TEST(SetOnline, StartsThePeerAndSwitchesCallsOnOrOff) {
  Fixture f;
  set_online(f.state, true);
  EXPECT_TRUE(snapshot(f.state)->online);
  ASSERT_TRUE(jobs::wait_for_jobs_for_testing(seconds(60)));
  // The order matters: calls are switched on last, after the peer has started and knows its
  // agents.
  EXPECT_EQ(f.links->calls(),
            (std::vector<std::string>{"start_peer", "publish_daemons", "taking_calls on"}));
  EXPECT_TRUE(snapshot(f.state)->peer_running);
  EXPECT_EQ(snapshot(f.state)->device_id, "dev-own");

  // Drops the calls of the first half, so the next comparison sees only the switch-off.
  f.links->clear();
  set_online(f.state, false);
  ASSERT_TRUE(jobs::wait_for_jobs_for_testing(seconds(60)));
  EXPECT_FALSE(online_switch().load());
  EXPECT_FALSE(snapshot(f.state)->online);
  EXPECT_EQ(f.links->calls(), std::vector<std::string>{"taking_calls off"});
}

TEST(SetOnline, ARefusedThreadShowsOnThePanelAndTheNextStartRuns) {
  Fixture f;
  {
    // Threads are refused only inside this block; the later set_online gets one again.
    jobs::RefuseThreadsForTesting refuse;
    set_online(f.state, true);
  }
  EXPECT_EQ(snapshot(f.state)->panel_notice, "failed to spawn thread");
  // The refused job never ran, so no link was called.
  EXPECT_TRUE(f.links->calls().empty());
  // The snapshot is already online, yet a job is started all the same, so repeating the switch
  // works as a retry.
  set_online(f.state, true);
  ASSERT_TRUE(jobs::wait_for_jobs_for_testing(seconds(60)));
  EXPECT_EQ(f.links->calls().back(), "taking_calls on");
}

TEST(EnsurePeer, AFailedStartIsPublishedAndReturnedAndIdentityPublishesWhileOff) {
  Fixture f;
  auto refused = std::make_shared<RecordingLinks>(
      std::unexpected(korvo_client::tolka::TolkaError::Start{"no endpoint"}));
  f.state.links = refused;
  // Runs on the test's own thread, so there is no job to wait for.
  auto started = ensure_peer(f.state);
  ASSERT_FALSE(started);
  EXPECT_EQ(snapshot(f.state)->start_error, "no endpoint");
  EXPECT_FALSE(snapshot(f.state)->peer_running);
  // A failed start goes no further: publish_daemons is not called.
  EXPECT_EQ(refused->calls(), std::vector<std::string>{"start_peer"});

  online_switch().store(true);
  // The device ID and the switch reach the snapshot although no peer runs.
  refresh_identity(f.state);
  EXPECT_EQ(snapshot(f.state)->device_id, "dev-own");
  EXPECT_TRUE(snapshot(f.state)->online);
  // The switch is process-wide, so it is put back for the tests that follow.
  online_switch().store(false);
}

TEST(AppActivation, CountsAndWakesThePoller) {
  // Drains a wake left by an earlier test.
  take_wake();
  // The count is process-wide too, so only the difference is checked.
  const auto before = activations().load();
  note_app_activated();
  EXPECT_EQ(activations().load(), before + 1);
  EXPECT_TRUE(take_wake());
  // The first take cleared the flag.
  EXPECT_FALSE(take_wake());
}

}  // namespace
}  // namespace korvo::gui::tolka_social
