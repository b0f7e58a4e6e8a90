// korvo/gui/session_view/chat_jobs_test.cpp — the chat jobs on recording fakes: an agent's
// connects, accepted requests, and rounds, connects and rows on several threads at
// once. The presence rounds have presence_round_test.cpp.
#include "korvo/gui/session_view/chat_jobs.h"

#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <thread>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/chat_lists.h"
#include "korvo/gui/session_view/chat_test_fakes.h"

namespace korvo::gui::session_view {
namespace {

using std::chrono::seconds;
using testing::add_fake_peer;
using testing::ChatFixture;
using testing::health;
using testing::person;
using testing::wait_for_chat_jobs;
using tolka_social::Presence;

// Keeps attempt 2 waiting inside its connect while attempt 1 fails, so both are under way at once
// without relying on timing.
TEST(AgentConnect, AnOlderAttemptsFailureLeavesTheNewerEntryAndEveryPathWakes) {
  ChatFixture f;
  auto busy1 = std::make_shared<std::atomic<bool>>(true);
  tolka_social::Watched entry2;
  entry2.id = "bot";
  entry2.token = 2;
  // The flag is a shared pointer, so the copy put in the watched list and entry2 here see the same
  // value.
  entry2.busy->store(true);
  f.state->watched.push_back(entry2);  // the agent was added again: entry 1 has gone

  std::promise<void> began2, go2;
  // Shared because the connect function is stored in a std::function, which must be copyable; a
  // plain future can only be moved.
  auto go2_future = go2.get_future().share();
  ASSERT_TRUE(spawn_agent_connect(
      f.chat, {"bot", 2, entry2.busy, [&, go2_future]() -> std::expected<Health, std::string> {
                 began2.set_value();
                 go2_future.wait();
                 return std::unexpected(std::string("second failed"));
               }}));
  // From here the worker is known to be inside connect, so the busy flag checked below is still
  // set for a reason.
  began2.get_future().wait();

  // The worker body is called directly and finishes on this thread. Token 1 matches no entry, so
  // its error leaves no note, yet its own flag is cleared and the first wake is counted.
  agent_connect_worker(*f.chat, {"bot", 1, busy1, [] {
                                   return std::expected<Health, std::string>(
                                       std::unexpected(std::string("first failed")));
                                 }});
  EXPECT_TRUE(f.views->notes.empty());
  EXPECT_FALSE(busy1->load());
  EXPECT_TRUE(entry2.busy->load());
  EXPECT_EQ(f.views->wakes.load(), 1);

  // Lets attempt 2 fail. Its token matches the entry, so this time the text is noted and the wakes
  // go from 1 to 2.
  go2.set_value();
  wait_for_chat_jobs();
  EXPECT_EQ(f.views->notes,
            (std::vector<std::pair<std::string, std::string>>{{"bot", "second failed"}}));
  EXPECT_FALSE(entry2.busy->load());
  EXPECT_EQ(f.views->wakes.load(), 2);

  // Success: the connected agent goes to the chat state, the flag clears, the windows wake.
  entry2.busy->store(true);
  agent_connect_worker(*f.chat, {"bot", 2, entry2.busy,
                                 [] { return std::expected<Health, std::string>(health(true)); }});
  EXPECT_EQ(f.views->connected, std::vector<std::string>{"bot"});
  // Still the one note from before: a success adds none.
  EXPECT_EQ(f.views->notes.size(), 1u);
  EXPECT_FALSE(entry2.busy->load());
  EXPECT_EQ(f.views->wakes.load(), 3);
  EXPECT_EQ(f.state->generation, 3u);
}

TEST(AgentConnect, RefusedThreadClearsTheBusyFlag) {
  ChatFixture f;
  // Starts as true, so the false checked below can only come from the refusal, as the connect
  // function never runs.
  auto busy = std::make_shared<std::atomic<bool>>(true);
  jobs::RefuseThreadsForTesting refuse;
  EXPECT_FALSE(spawn_agent_connect(
      f.chat, {"bot", 1, busy, [] { return std::expected<Health, std::string>(health(true)); }}));
  EXPECT_FALSE(busy->load());
}

// What the accept returns decides the path, not the device ID, which is "dev" in each row. The two
// paths leave different traces: a started worker, or a check of p1.
TEST(AcceptRequest, AgentsStartTheirWorkerPeopleAndFailuresAPresenceRound) {
  const struct {
    const char* name;
    std::expected<bool, std::string> accepted;
    bool worker;
  } kCases[] = {
      {"an agent contact", true, true},
      {"a person", false, false},
      {"a failed accept", std::unexpected(std::string("no such request")), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ChatFixture f;
    f.directory->accept_result = c.accepted;
    // One person who is due for a check, so a presence round is sure to show up in the peer's
    // list.
    f.directory->people = {person("p1")};
    // "other" stands first on purpose: taking the first agent instead of matching the ID would
    // start the wrong worker, and the name check for "Bot" would fail.
    f.directory->agents = {testing::tolka_agent("other", "Other"),
                           testing::tolka_agent("dev", "Bot")};
    auto peer = add_fake_peer(f);
    peer->answers.emplace("p1", health(true));

    ASSERT_TRUE(spawn_accept(f.chat, "dev"));
    wait_for_chat_jobs();

    EXPECT_EQ(f.directory->accepted, std::vector<std::string>{"dev"});
    if (c.worker) {
      ASSERT_EQ(f.views->workers.size(), 1u);
      EXPECT_EQ(f.views->workers[0].name, "Bot");
      // An accepted agent must not also cause a round.
      EXPECT_TRUE(peer->checks().empty());
    } else {
      EXPECT_TRUE(f.views->workers.empty());
      EXPECT_EQ(peer->checks(), std::vector<std::string>{"p1"});
    }
  }
}

// Rounds, connects and row building from several threads at once, for ThreadSanitizer.
TEST(ChatJobsConcurrency, RoundsConnectsAndRowsOnSeveralThreads) {
  ChatFixture f;
  auto peer = add_fake_peer(f);
  for (int i = 0; i < 6; ++i) {
    const std::string id = "p" + std::to_string(i);
    f.directory->people.push_back(person(id));
    // Contacts 0 and 3 answer with health(true), 1 and 4 with health(false), and 2 and 5 have no
    // answer at all, which is why p2 ends as Unreachable.
    if (i % 3 == 0) peer->answers.emplace(id, health(true));
    if (i % 3 == 1) peer->answers.emplace(id, health(false));
  }
  tolka_social::Watched entry;
  entry.id = "bot";
  entry.token = 1;
  f.state->watched.push_back(entry);
  testing::FakeThreads chats;

  constexpr int kThreads = 4;
  constexpr int kRounds = 40;
  // Holds the threads until all four have arrived, so that their loops overlap.
  std::latch go(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      go.arrive_and_wait();
      for (int r = 0; r < kRounds; ++r) {
        f.clock->advance(seconds(200));  // past every back-off and recheck
        // May find a round already running and start none, so the test asserts the final state and
        // not a number of rounds.
        start_presence_round(f.chat, f.clock->now(), true);
        // A new flag per attempt, so connects are not held back by each other. They all carry
        // token 1, which matches the entry, and the failures therefore meet at the state's mutex.
        auto busy = std::make_shared<std::atomic<bool>>(true);
        // Mixes outcomes at each step: for r = 0, threads 0 and 2 fail while 1 and 3 succeed. It
        // is captured by value, because the job can outlive this pass of the loop.
        const bool fails = (r + t) % 2 == 0;
        (void)spawn_agent_connect(f.chat, {"bot", 1, busy, [fails] {
                                             return fails ? std::expected<Health, std::string>(
                                                                std::unexpected(std::string("no")))
                                                          : health(true);
                                           }});
        PresenceMap presence;
        {
          // Held for the copy only; the rows are built from the copy while workers go on changing
          // the original.
          std::scoped_lock lock(f.state->mu);
          presence = f.state->presence;
        }
        const auto rows = contact_rows(f.directory->contacts(), presence, chats);
        EXPECT_EQ(rows.size(), 6u);
        (void)tolka_social::snapshot(*f.state);
      }
    });
  }
  // Joined before waiting for the jobs, since a thread still looping could start another one after
  // the wait.
  for (auto& th : threads) th.join();
  wait_for_chat_jobs();
  EXPECT_FALSE(f.state->checking.load());
  std::scoped_lock lock(f.state->mu);
  EXPECT_EQ(f.state->presence.size(), 6u);
  EXPECT_EQ(f.state->presence.at("p2"), Presence::Unreachable);
}

}  // namespace
}  // namespace korvo::gui::session_view
