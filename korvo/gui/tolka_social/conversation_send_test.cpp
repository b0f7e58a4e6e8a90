// Sending in the open agent conversation against fake tolka agents on 127.0.0.1: an online
// agent's send and its failure, the outbox of an away agent, its delivery and discard, and
// stopping an answer. Every wait is for a condition.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/tolka_social/agent_outbox.h"
#include "korvo/gui/tolka_social/conversation.h"
#include "korvo/gui/tolka_social/conversation_test_support.h"
#include "korvo/gui/tolka_social/error_text.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo_client/tolka/offline.h"

namespace korvo::gui::tolka_social {
namespace {

using namespace std::chrono_literals;
using session_view::testing::eventually;
using testing::conversation_now;
using testing::ConversationFixture;
using testing::demo_with;
using testing::item;
using testing::LoggedAgent;
namespace tk = korvo_client::tolka;

// Follows one send from submit to reload: the composer is blocked meanwhile, the agent gets a
// single message, and the newest page is loaded afterwards.
TEST(AgentConversations, SendingToAnOnlineAgentSendsTheQuoteInlineAndReloads) {
  LoggedAgent logged(demo_with(""));
  ConversationFixture f;
  f.follow(logged, true);
  f.show({}, false);
  send_to_agent(f.chat, "thanks", tk::Quote{.who = "Ann", .text = "hi"});
  EXPECT_TRUE(f.snap()->sending);
  send_to_agent(f.chat, "twice", std::nullopt);  // dropped while the first runs
  // A count of 1 also shows that "twice" was dropped and not kept for later.
  ASSERT_TRUE(eventually([&] { return f.snap()->sent == 1 && !f.snap()->sending; }));
  ASSERT_TRUE(eventually([&] { return logged.of("transcript").size() == 1; }));
  // The agent logs the transcript request before the page is published, so `loaded` is reliable
  // only once the worker has ended.
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(60s));
  const auto sent = logged.of("message");
  ASSERT_EQ(sent.size(), 1u);
  // The raw string looks for the JSON text, where each line break is a backslash and an n.
  EXPECT_NE(sent[0].params.find(R"("content":"> Ann: hi\n\nthanks")"), std::string::npos)
      << sent[0].params;
  EXPECT_TRUE(f.snap()->loaded);
}

TEST(AgentConversations, AFailedSendShowsItsErrorAndCountsNothing) {
  // Makes the fake agent answer every message with this error.
  LoggedAgent logged(demo_with(R"("message": {"error": {"code": "full", "message": "No room."}})"));
  ConversationFixture f;
  f.follow(logged, true);
  f.show({}, false);
  send_to_agent(f.chat, "hello", std::nullopt);
  ASSERT_TRUE(eventually([&] { return !f.snap()->sending; }));
  // The worker goes on to reload after it clears `sending`, so it must end before the fixture
  // does.
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(60s));
  EXPECT_EQ(f.snap()->sent, 0u);
  EXPECT_EQ(f.snap()->notice, tolka_error_text(tk::TolkaError::Refused{"full", "No room."}));
}

TEST(AgentConversations, AnAwayAgentsMessagesWaitUpToTheLimit) {
  LoggedAgent logged(demo_with(""));
  ConversationFixture f;
  // Followed without a live client, so each submit ends in the outbox.
  f.follow(logged, false);
  f.show({}, false);
  // A stopped agent is touched by a queued message: one more attempt, shown as trying.
  {
    std::scoped_lock lock(f.state->mu);
    f.state->watched[0].backoff.stopped = true;
    // A minute ahead, so the retry time can't simply run out during the test; only the queued
    // message can clear it.
    f.state->watched[0].backoff.retry_at = conversation_now() + 60s;
    publish_locked(*f.state, [](SocialSnapshot& s) { s.agents[0].reach = AgentReach::Stopped; });
  }
  send_to_agent(f.chat, "first", std::nullopt);
  {
    std::scoped_lock lock(f.state->mu);
    EXPECT_FALSE(f.state->watched[0].backoff.stopped);
    EXPECT_FALSE(f.state->watched[0].backoff.retry_at);
  }
  EXPECT_EQ(f.snap()->agents[0].reach, AgentReach::Trying);
  // Empties the outbox before the limit is tried. `sent` stays at 1, which is why 50 more make 51.
  discard_queued(*f.state, f.snap()->outbox.front().request);
  for (int i = 0; i < 50; ++i) send_to_agent(f.chat, fmt::format("m{}", i), std::nullopt);
  EXPECT_EQ(f.snap()->sent, 51u);
  EXPECT_EQ(f.snap()->outbox.size(), 50u);
  EXPECT_FALSE(f.snap()->notice);
  // With 50 waiting, one more is refused: the count stays at 51 and the notice says why.
  send_to_agent(f.chat, "one too many", std::nullopt);
  EXPECT_EQ(f.snap()->sent, 51u);
  EXPECT_EQ(f.snap()->notice, std::string(kAgentQueueFull));
  EXPECT_TRUE(logged.seen.empty());

  // Discarding one makes room; the next is taken.
  discard_queued(*f.state, f.snap()->outbox.front().request);
  EXPECT_EQ(f.snap()->outbox.size(), 49u);
  send_to_agent(f.chat, "now it fits", std::nullopt);
  EXPECT_EQ(f.snap()->sent, 52u);
}

// No agent is followed here: the messages go straight into the offline store, and opening the
// thread brings them into the snapshot.
TEST(AgentConversations, DiscardingAWaitingMessageWorksForAgentsAndPersons) {
  ConversationFixture f;
  const std::string agent = session_view::testing::hex_id('a');
  const std::string person = session_view::testing::hex_id('b');
  ASSERT_TRUE(f.stores.offline->queue_replying(agent, "12", "a1", "ra1", std::nullopt));
  ASSERT_TRUE(f.stores.offline->queue_replying(agent, "12", "a2", "ra2", std::nullopt));
  // A person's messages are stored with the person's ID as both the recipient and the
  // conversation.
  ASSERT_TRUE(f.stores.offline->queue_replying(person, person, "p1", "rp1", std::nullopt));
  const struct {
    OpenThread open;
    std::string request;
    // Messages left after the discard: the agent had two queued, the person one.
    std::size_t left;
  } cases[] = {{chat_rows::AgentThread{agent, "12"}, "ra1", 1},
               {chat_rows::PersonThread{person}, "rp1", 0}};
  for (const auto& c : cases) {
    open_thread(f.state, c.open);
    discard_queued(*f.state, c.request);
    EXPECT_EQ(f.snap()->outbox.size(), c.left);
  }
}

// Three queued messages meet three kinds of answer. Taken ones leave the outbox. An unauthorized
// one leaves it too, with a notice, and the next is tried. Any other refusal, here "busy", ends
// the delivery after one send and keeps all three for later.
TEST(AgentConversations, DeliveryKeepsOrderDropsWhatIsRefusedUnauthorizedAndStopsOnFailure) {
  const struct {
    const char* name;
    std::string message;  // the script's "message" member
    std::vector<std::string> left;
    std::size_t sends;
    std::optional<std::string> notice;
  } cases[] = {
      {"taken", "", {}, 3, std::nullopt},
      {"unauthorized",
       R"("message": {"error": {"code": "unauthorized", "message": "Not for you."}})",
       {},
       3,
       "A message written while it was away was not taken: Not for you."},
      {"away again",
       R"("message": {"error": {"code": "busy", "message": "Later."}})",
       {"one", "two", "three"},
       1,
       std::nullopt},
  };
  for (const auto& c : cases) {
    LoggedAgent logged(demo_with(c.message));
    ConversationFixture f;
    const auto token = f.follow(logged, true);
    for (const char* text : {"one", "two", "three"}) {
      ASSERT_TRUE(f.stores.offline->queue_replying(f.agent_id, "12", text,
                                                   fmt::format("r-{}", text), std::nullopt));
    }
    f.show({}, false);
    spawn_outbox_delivery(f.state, f.agent_id, f.target, token);
    // Finds `delivering` set by the call before and does nothing; a second run could send the
    // messages twice.
    spawn_outbox_delivery(f.state, f.agent_id, f.target, token);  // one delivery at a time
    EXPECT_TRUE(jobs::wait_for_jobs_for_testing(60s)) << c.name;
    EXPECT_EQ(f.queued_texts(), c.left) << c.name;
    const auto sent = logged.of("message");
    EXPECT_EQ(sent.size(), c.sends) << c.name;
    if (sent.size() == 3) {
      // The request ID stored with each message travels with it, so the IDs prove the order.
      EXPECT_NE(sent[0].params.find("r-one"), std::string::npos);
      EXPECT_NE(sent[2].params.find("r-three"), std::string::npos);
    }
    EXPECT_EQ(f.snap()->notice, c.notice) << c.name;
    EXPECT_EQ(f.snap()->outbox.size(), c.left.size()) << c.name;
    // Nothing watches the open conversation: it is reloaded after the delivery.
    EXPECT_EQ(logged.of("transcript").size(), 1u) << c.name;
    std::scoped_lock lock(f.state->mu);
    // Has to be clear again, or no later delivery to this agent could start.
    EXPECT_FALSE(f.state->watched[0].delivering->load()) << c.name;
  }
}

// First checks that a running delivery blocks another, then removes the agent's entry while the
// first of three messages is being answered.
TEST(AgentConversations, RemovingTheAgentMidDeliveryStopsAfterTheMessageInFlight) {
  auto logged = std::make_unique<LoggedAgent>(demo_with(""));
  ConversationFixture f;
  const auto token = f.follow(*logged, true);
  for (const char* text : {"one", "two", "three"}) {
    ASSERT_TRUE(f.stores.offline->queue_replying(f.agent_id, "12", text, fmt::format("r-{}", text),
                                                 std::nullopt));
  }
  // The entry goes while the first message is on its way.
  {
    std::scoped_lock lock(f.state->mu);
    // Set by hand to pose as a running delivery, so the spawn below must send nothing.
    f.state->watched[0].delivering->store(true);
  }
  spawn_outbox_delivery(f.state, f.agent_id, f.target, token);
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(60s));
  EXPECT_TRUE(logged->of("message").empty()) << "a delivery already ran";
  SharedFlag delivering;
  {
    std::scoped_lock lock(f.state->mu);
    // The flag is shared, so this copy outlives the entry that the callback removes during the
    // delivery.
    delivering = f.state->watched[0].delivering;
    delivering->store(false);
  }
  // Runs while the agent handles the request and takes the mutex, so the test would hang if the
  // delivery sent its messages with the mutex held.
  logged->on_request = [&](const std::string& method) {
    if (method != "message") return;
    std::scoped_lock lock(f.state->mu);
    f.state->watched.clear();
  };
  // Called directly instead of spawned, so it has returned when the checks run.
  deliver_agent_outbox(*f.state, f.agent_id, *f.target, token, delivering);
  EXPECT_EQ(logged->of("message").size(), 1u);
  // Even "one", which did reach the agent, stays queued: its answer came after the entry was gone,
  // so the result was dropped.
  EXPECT_EQ(f.queued_texts(), (std::vector<std::string>{"one", "two", "three"}));
}

// A stop that succeeds changes no notice; a refused one shows the agent's error as text.
TEST(AgentConversations, StopAsksTheAgentAndShowsARefusal) {
  const struct {
    const char* name;
    std::string abort;
    std::optional<std::string> notice;
  } cases[] = {
      {"stopped", "", std::nullopt},
      {"refused", R"("abort": {"error": {"code": "idle", "message": "Nothing runs."}})",
       tolka_error_text(tk::TolkaError::Refused{"idle", "Nothing runs."})},
  };
  for (const auto& c : cases) {
    LoggedAgent logged(demo_with(c.abort));
    ConversationFixture f;
    f.follow(logged, true);
    f.show({}, false);
    abort_open_conversation(f.state);
    EXPECT_TRUE(jobs::wait_for_jobs_for_testing(60s));
    const auto asked = logged.of("abort");
    ASSERT_EQ(asked.size(), 1u) << c.name;
    // The conversation's ID must be in the request, as the agent may hold several.
    EXPECT_NE(asked[0].params.find(R"("id":"12")"), std::string::npos) << asked[0].params;
    EXPECT_EQ(f.snap()->notice, c.notice) << c.name;
  }
  // Without a live client nothing is sent.
  LoggedAgent logged(demo_with(""));
  ConversationFixture f;
  // The entry exists but has no target, so the stop returns before a worker is started.
  f.follow(logged, false);
  f.show({}, false);
  abort_open_conversation(f.state);
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(60s));
  EXPECT_TRUE(logged.of("abort").empty());
}

}  // namespace
}  // namespace korvo::gui::tolka_social
