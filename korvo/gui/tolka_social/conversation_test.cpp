// The open agent conversation against fake tolka agents on 127.0.0.1 through a client node of
// the test's own: opening threads, the watch and its fall backs, older pages, sending, stopping,
// and the agent outbox. The chat's clock is moved by hand, also by the watch's pauses; every
// wait is for a condition.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/person_test_support.h"
#include "korvo/gui/tolka_social/agent_connect.h"
#include "korvo/gui/tolka_social/agent_outbox.h"
#include "korvo/gui/tolka_social/connect_target.h"
#include "korvo/gui/tolka_social/conversation.h"
#include "korvo/gui/tolka_social/error_text.h"
#include "korvo/gui/tolka_social/person_links.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo/gui/tolka_social/watch_worker.h"
#include "korvo_client/tolka/agent_test_support.h"
#include "korvo_client/tolka/offline.h"
#include "testing/fake_tolka/fake_tolka.h"

namespace korvo::gui::tolka_social {
namespace {

using namespace std::chrono_literals;
using session_view::testing::eventually;
namespace fake = korvo_testing::fake_tolka;
namespace tk = korvo_client::tolka;

std::atomic<Instant::rep> g_conversation_clock{(Instant{} + 1000s).time_since_epoch().count()};
std::atomic<std::uint64_t> g_conversation_clock_reads{0};
Instant conversation_now() {
  ++g_conversation_clock_reads;
  return Instant(Duration(g_conversation_clock.load()));
}
void step_conversation_clock(Duration by) { g_conversation_clock.fetch_add(by.count()); }

tk::TranscriptItem item(std::uint64_t id, std::string text) {
  tk::TranscriptItem made;
  made.id = id;
  made.text = std::move(text);
  return made;
}

// A fake agent whose requests are logged with the chat's clock when they arrive.
struct LoggedAgent {
  struct Seen {
    std::string method;
    std::string params;
    Instant at;
  };
  explicit LoggedAgent(std::string_view script_json) {
    auto script = script_json.empty() ? fake::demo_script() : *fake::parse_script(script_json);
    auto started = fake::FakeTolka::start(
        std::move(script), {.on_request = [this](const auto& r) {
          {
            std::scoped_lock lock(mu);
            seen.push_back({r.method.value_or(""), r.params, conversation_now()});
          }
          if (on_request) on_request(r.method.value_or(""));
        }});
    EXPECT_TRUE(started.has_value()) << started.error();
    agent = std::move(started).value();
  }
  std::vector<Seen> of(std::string_view method) {
    std::scoped_lock lock(mu);
    std::vector<Seen> out;
    for (const auto& s : seen) {
      if (s.method == method) out.push_back(s);
    }
    return out;
  }
  std::mutex mu;
  std::vector<Seen> seen;
  // Runs before the fake answers; set before the first request.
  std::function<void(const std::string& method)> on_request;
  std::unique_ptr<fake::FakeTolka> agent;
};

// A script: the demo with these methods replaced (a null value drops the method).
std::string demo_with(std::string_view members) {
  return fmt::format(R"({{
    "health": {{"result": {{"name": "tolka", "kind": "daemon", "version": "1", "api": 3,
                          "allowed": true}}}},
    "transcript": {{"result": {{"items": [{{"id": 1, "role": "user", "text": "Hello",
                                          "tools": []}},
                                         {{"id": 2, "role": "assistant", "text": "Hi",
                                          "tools": []}}],
                               "more": false}}}},
    "message": {{"result": {{"ok": true}}}},
    "abort": {{"result": {{}}}}{}}})",
                     members.empty() ? "" : fmt::format(", {}", members));
}

struct ConversationFixture : session_view::testing::PersonFixture {
  ConversationFixture() { state->clock = &conversation_now; }
  ~ConversationFixture() { set_watch_pacing_for_testing(WatchPacing::real()); }

  // Follows `logged`'s agent; with `connected` it has a target and shows online.
  std::uint64_t follow(LoggedAgent& logged, bool connected) {
    agent_id = logged.agent->id();
    const std::uint64_t token = add_agent(*state, agent_id, logged.agent->ticket());
    if (!connected) return token;
    target = std::make_shared<const ConnectTarget>(ConnectTarget{net.agent(*logged.agent)});
    std::scoped_lock lock(state->mu);
    watched_entry(*state, agent_id, token)->target = target;
    publish_locked(*state, [&](SocialSnapshot& s) {
      for (auto& row : s.agents) {
        if (row.id == agent_id) row.reach = AgentReach::Online;
      }
    });
    return token;
  }
  // Shows the agent's conversation "12" with its outbox without starting anything.
  void show(std::vector<tk::TranscriptItem> lines, bool more) {
    std::scoped_lock lock(state->mu);
    const OpenThread open = chat_rows::AgentThread{agent_id, "12"};
    auto outbox = open_outbox(*state, open);
    publish_locked(*state, [&](SocialSnapshot& s) {
      s.open = open;
      s.outbox = std::move(outbox);
      s.lines = std::move(lines);
      s.more = more;
      s.loaded = true;
    });
  }
  WatchRequest watch_request(std::uint64_t token) {
    std::scoped_lock lock(state->mu);
    return {.agent = agent_id,
            .target = target,
            .token = token,
            .conversation = "12",
            .watching = watched_entry(*state, agent_id, token)->watching,
            .generation = open_generation().load()};
  }
  std::vector<std::string> queued_texts() {
    std::vector<std::string> texts;
    for (const auto& q : stores.offline->outbox(agent_id)) texts.push_back(q.text);
    return texts;
  }

  tk::testing::AgentNet net;
  std::string agent_id;
  std::shared_ptr<const ConnectTarget> target;
};

TEST(AgentConversations, OpeningStartsAfreshAndShowsWhatTheOfflineStoreRemembers) {
  ConversationFixture f;
  const std::string agent = session_view::testing::hex_id('a');
  f.stores.offline->remember_transcript(agent, "12", {item(4, "remembered")}, true);
  (void)add_agent(*f.state, agent, agent);  // no target: the poller connects first
  publish(*f.state, [](SocialSnapshot& s) {
    s.notice = "old notice";
    s.load_error = "old error";
    s.loading_older = true;
    s.live_text = "typing";
  });

  open_thread(f.state, chat_rows::AgentThread{agent, "12"});
  auto s = f.snap();
  EXPECT_TRUE(s->loaded);
  EXPECT_TRUE(s->more);
  ASSERT_EQ(s->lines.size(), 1u);
  EXPECT_EQ(s->lines[0].text, "remembered");
  EXPECT_FALSE(s->notice || s->load_error || s->loading_older);
  EXPECT_TRUE(s->live_text.empty());
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(0ms)) << "no watch worker without a target";
  EXPECT_TRUE(f.links->calls().empty());

  // A person: its outbox shows, its lines load, its retry revives.
  const std::string person = session_view::testing::hex_id('b');
  ASSERT_TRUE(f.stores.offline->queue_replying(person, person, "later", "r1", std::nullopt));
  open_thread(f.state, chat_rows::PersonThread{person});
  s = f.snap();
  EXPECT_FALSE(s->loaded);
  EXPECT_TRUE(s->lines.empty());
  ASSERT_EQ(s->outbox.size(), 1u);
  EXPECT_EQ(f.links->calls(), (std::vector<std::string>{"load_thread", "revive " + person}));
}

TEST(AgentConversations, AConnectJobKeepsAnUnwatchedOpenConversationCurrent) {
  LoggedAgent logged("");  // the demo: its lists load, so the connection leaves it online
  ConversationFixture f;
  f.state->links = std::make_shared<PersonLinks>(*f.state, f.dir.path(), f.stores, f.chat);
  const auto token = f.follow(logged, true);
  f.show({}, false);
  connect_agent(*f.state, f.agent_id, *f.target, token, std::string("12"));
  EXPECT_EQ(logged.of("transcript").size(), 1u);
  ASSERT_EQ(f.snap()->lines.size(), 2u);
  EXPECT_TRUE(f.snap()->loaded);
  EXPECT_TRUE(f.stores.offline->transcript(f.agent_id, "12").has_value());
}

TEST(AgentConversations, OlderPagesAreAskedForOnlyWhenThereIsOneToAskFor) {
  LoggedAgent logged(demo_with(""));
  ConversationFixture f;
  f.follow(logged, true);
  const struct {
    const char* name;
    std::vector<tk::TranscriptItem> lines;
    bool more;
    bool loading;
    bool person;
  } refused[] = {
      {"no lines", {}, true, false, false},
      {"nothing more", {item(5, "e")}, false, false, false},
      {"a page loads", {item(5, "e")}, true, true, false},
      {"a person thread", {item(5, "e")}, true, false, true},
  };
  for (const auto& c : refused) {
    f.show(c.lines, c.more);
    publish(*f.state, [&](SocialSnapshot& s) {
      s.loading_older = c.loading;
      if (c.person) s.open = chat_rows::PersonThread{"p"};
    });
    const auto before = f.snap();
    load_older(f.state);
    EXPECT_EQ(f.snap(), before) << c.name;
  }
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(60s));
  EXPECT_TRUE(logged.of("transcript").empty());

  f.show({item(5, "e"), item(6, "f")}, true);
  load_older(f.state);
  EXPECT_TRUE(f.snap()->loading_older);
  ASSERT_TRUE(eventually([&] { return !f.snap()->loading_older; }));
  const auto asked = logged.of("transcript");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].params.find(R"("before":5)"), std::string::npos) << asked[0].params;
  std::vector<std::uint64_t> ids;
  for (const auto& line : f.snap()->lines) ids.push_back(line.id);
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{1, 2, 5, 6}));
  EXPECT_FALSE(f.snap()->more);

  // A refused thread leaves nothing loading.
  f.show({item(5, "e")}, true);
  {
    jobs::RefuseThreadsForTesting refuse;
    load_older(f.state);
  }
  EXPECT_FALSE(f.snap()->loading_older);
  EXPECT_EQ(f.snap()->notice, std::string(jobs::kSpawnFailed));
}

TEST(AgentConversations, APageThatArrivesAfterAnotherThreadOpenedIsDropped) {
  LoggedAgent logged(demo_with(R"("transcript": {"steps": [{"pause_ms": 300},
      {"result": {"items": [{"id": 1, "role": "user", "text": "old", "tools": []}],
                  "more": false}}]})"));
  ConversationFixture f;
  f.follow(logged, true);
  f.show({item(5, "e")}, true);
  load_older(f.state);
  open_thread(f.state, chat_rows::PersonThread{"p"});
  EXPECT_FALSE(f.snap()->loading_older);
  ASSERT_TRUE(eventually([&] { return logged.of("transcript").size() == 1; }));
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(60s));
  EXPECT_TRUE(f.snap()->lines.empty());
}

// The watch worker on the test's thread: how each way a stream ends goes on.
TEST(AgentConversations, TheWatchFallsBackReopensOrStopsByHowItsStreamEnded) {
  const std::string snapshot_line =
      R"({"line": {"event": {"type": "snapshot", "more": false, "items": [{"id": 3, "role": "user", "text": "live", "tools": []}]}}})";
  const struct {
    const char* name;
    std::string watch;  // the script's "watch" member; empty: the agent does not know it
    std::size_t transcripts;
    std::size_t watches;  // at least
    bool reopened;
    std::optional<std::string> load_error;
  } cases[] = {
      // The fake's own refusal of a method it lacks ends without a line feed: an end.
      {"a method the fake lacks", "", 1, 1, false, std::nullopt},
      {"unknown method",
       R"("watch": {"steps": [{"line": {"error": {"code": "unknown_method", "message": "No."}}}]})",
       1, 1, false, std::nullopt},
      {"an end without events", R"("watch": {"steps": []})", 1, 1, false, std::nullopt},
      {"an end after events", fmt::format(R"("watch": {{"steps": [{}]}})", snapshot_line), 0, 2,
       true, std::nullopt},
      {"a lost connection", R"("watch": {"steps": [{"close": {"code": 1, "reason": "gone"}}]})", 0,
       2, true, std::nullopt},
      {"another refusal",
       R"("watch": {"steps": [{"line": {"error": {"code": "busy", "message": "Not now."}}}]})", 0,
       1, false, tolka_error_text(tk::TolkaError::Refused{"busy", "Not now."})},
  };
  for (const auto& c : cases) {
    LoggedAgent logged(demo_with(c.watch));
    ConversationFixture f;
    const auto token = f.follow(logged, true);
    f.show({}, false);
    const auto request = f.watch_request(token);
    // The pause moves the clock; a second stream ends the worker in the pause after it.
    const WatchPacing pacing{.sleep = [&](Duration d) {
      step_conversation_clock(d);
      if (logged.of("watch").size() >= 2) open_generation().fetch_add(1);
    }};
    watch_conversation(*f.state, request, pacing);
    EXPECT_EQ(logged.of("transcript").size(), c.transcripts) << c.name;
    const auto watches = logged.of("watch");
    ASSERT_GE(watches.size(), c.watches) << c.name;
    if (c.reopened) {
      EXPECT_EQ(watches[1].at - watches[0].at, Duration(2s)) << c.name;
    } else {
      EXPECT_EQ(watches.size(), c.watches) << c.name;
    }
    EXPECT_EQ(f.snap()->load_error, c.load_error) << c.name;
    if (c.reopened && c.name == std::string("an end after events")) {
      ASSERT_FALSE(f.snap()->lines.empty());
      EXPECT_EQ(f.snap()->lines.back().text, "live");
      EXPECT_TRUE(f.stores.offline->transcript(f.agent_id, "12").has_value());
    }
    EXPECT_FALSE(request.watching->load()) << c.name;
  }
}

TEST(AgentConversations, ASilentStreamIsKeptFor45SecondsAndReopenedAfterThat) {
  LoggedAgent logged(demo_with(R"("watch": {"steps": [
      {"line": {"event": {"type": "ping"}}}, {"stall": true}]})"));
  ConversationFixture f;
  const auto token = f.follow(logged, true);
  f.show({}, false);
  const auto request = f.watch_request(token);
  std::thread worker([&] {
    watch_conversation(*f.state, request,
                       {.sleep = [](Duration d) { step_conversation_clock(d); }});
  });
  ASSERT_TRUE(eventually([&] { return request.watching->load(); }));
  // The worker reads the clock once per quiet second: two reads after a step mean it looked.
  auto quiet_after = [&](Duration by) {
    step_conversation_clock(by);
    const auto reads = g_conversation_clock_reads.load();
    return eventually([&] { return g_conversation_clock_reads.load() >= reads + 2; });
  };
  ASSERT_TRUE(quiet_after(45s));
  EXPECT_EQ(logged.of("watch").size(), 1u);
  const Instant given_up = conversation_now() + 1s;
  ASSERT_TRUE(quiet_after(1s));
  ASSERT_TRUE(eventually([&] { return logged.of("watch").size() == 2; }));
  EXPECT_EQ(logged.of("watch")[1].at, given_up + 2s);
  open_generation().fetch_add(1);
  worker.join();
  EXPECT_FALSE(request.watching->load());
}

TEST(AgentConversations, OpeningAnotherThreadEndsTheWatchWorker) {
  LoggedAgent logged(demo_with(R"("watch": {"steps": [
      {"line": {"event": {"type": "ping"}}}, {"stall": true}]})"));
  ConversationFixture f;
  f.follow(logged, true);
  open_thread(f.state, chat_rows::AgentThread{f.agent_id, "12"});
  ASSERT_TRUE(eventually([&] {
    std::scoped_lock lock(f.state->mu);
    return f.state->watched[0].watching->load();
  }));
  open_thread(f.state, chat_rows::NoThread{});
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(60s)) << "the worker ended";
  EXPECT_EQ(logged.of("watch").size(), 1u);
}

TEST(AgentConversations, SendingToAnOnlineAgentSendsTheQuoteInlineAndReloads) {
  LoggedAgent logged(demo_with(""));
  ConversationFixture f;
  f.follow(logged, true);
  f.show({}, false);
  send_to_agent(f.chat, "thanks", tk::Quote{.who = "Ann", .text = "hi"});
  EXPECT_TRUE(f.snap()->sending);
  send_to_agent(f.chat, "twice", std::nullopt);  // dropped while the first runs
  ASSERT_TRUE(eventually([&] { return f.snap()->sent == 1 && !f.snap()->sending; }));
  ASSERT_TRUE(eventually([&] { return logged.of("transcript").size() == 1; }));
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(60s));
  const auto sent = logged.of("message");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].params.find(R"("content":"> Ann: hi\n\nthanks")"), std::string::npos)
      << sent[0].params;
  EXPECT_TRUE(f.snap()->loaded);
}

TEST(AgentConversations, AFailedSendShowsItsErrorAndCountsNothing) {
  LoggedAgent logged(demo_with(R"("message": {"error": {"code": "full", "message": "No room."}})"));
  ConversationFixture f;
  f.follow(logged, true);
  f.show({}, false);
  send_to_agent(f.chat, "hello", std::nullopt);
  ASSERT_TRUE(eventually([&] { return !f.snap()->sending; }));
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(60s));
  EXPECT_EQ(f.snap()->sent, 0u);
  EXPECT_EQ(f.snap()->notice, tolka_error_text(tk::TolkaError::Refused{"full", "No room."}));
}

TEST(AgentConversations, AnAwayAgentsMessagesWaitUpToTheLimit) {
  LoggedAgent logged(demo_with(""));
  ConversationFixture f;
  f.follow(logged, false);
  f.show({}, false);
  // A stopped agent is touched by a queued message: one more attempt, shown as trying.
  {
    std::scoped_lock lock(f.state->mu);
    f.state->watched[0].backoff.stopped = true;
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
  discard_queued(*f.state, f.snap()->outbox.front().request);
  for (int i = 0; i < 50; ++i) send_to_agent(f.chat, fmt::format("m{}", i), std::nullopt);
  EXPECT_EQ(f.snap()->sent, 51u);
  EXPECT_EQ(f.snap()->outbox.size(), 50u);
  EXPECT_FALSE(f.snap()->notice);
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

TEST(AgentConversations, DiscardingAWaitingMessageWorksForAgentsAndPersons) {
  ConversationFixture f;
  const std::string agent = session_view::testing::hex_id('a');
  const std::string person = session_view::testing::hex_id('b');
  ASSERT_TRUE(f.stores.offline->queue_replying(agent, "12", "a1", "ra1", std::nullopt));
  ASSERT_TRUE(f.stores.offline->queue_replying(agent, "12", "a2", "ra2", std::nullopt));
  ASSERT_TRUE(f.stores.offline->queue_replying(person, person, "p1", "rp1", std::nullopt));
  const struct {
    OpenThread open;
    std::string request;
    std::size_t left;
  } cases[] = {{chat_rows::AgentThread{agent, "12"}, "ra1", 1},
               {chat_rows::PersonThread{person}, "rp1", 0}};
  for (const auto& c : cases) {
    open_thread(f.state, c.open);
    discard_queued(*f.state, c.request);
    EXPECT_EQ(f.snap()->outbox.size(), c.left);
  }
}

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
    spawn_outbox_delivery(f.state, f.agent_id, f.target, token);  // one delivery at a time
    EXPECT_TRUE(jobs::wait_for_jobs_for_testing(60s)) << c.name;
    EXPECT_EQ(f.queued_texts(), c.left) << c.name;
    const auto sent = logged.of("message");
    EXPECT_EQ(sent.size(), c.sends) << c.name;
    if (sent.size() == 3) {
      EXPECT_NE(sent[0].params.find("r-one"), std::string::npos);
      EXPECT_NE(sent[2].params.find("r-three"), std::string::npos);
    }
    EXPECT_EQ(f.snap()->notice, c.notice) << c.name;
    EXPECT_EQ(f.snap()->outbox.size(), c.left.size()) << c.name;
    // Nothing watches the open conversation: it is reloaded after the delivery.
    EXPECT_EQ(logged.of("transcript").size(), 1u) << c.name;
    std::scoped_lock lock(f.state->mu);
    EXPECT_FALSE(f.state->watched[0].delivering->load()) << c.name;
  }
}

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
    f.state->watched[0].delivering->store(true);
  }
  spawn_outbox_delivery(f.state, f.agent_id, f.target, token);
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(60s));
  EXPECT_TRUE(logged->of("message").empty()) << "a delivery already ran";
  SharedFlag delivering;
  {
    std::scoped_lock lock(f.state->mu);
    delivering = f.state->watched[0].delivering;
    delivering->store(false);
  }
  logged->on_request = [&](const std::string& method) {
    if (method != "message") return;
    std::scoped_lock lock(f.state->mu);
    f.state->watched.clear();
  };
  deliver_agent_outbox(*f.state, f.agent_id, *f.target, token, delivering);
  EXPECT_EQ(logged->of("message").size(), 1u);
  EXPECT_EQ(f.queued_texts(), (std::vector<std::string>{"one", "two", "three"}));
}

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
    EXPECT_NE(asked[0].params.find(R"("id":"12")"), std::string::npos) << asked[0].params;
    EXPECT_EQ(f.snap()->notice, c.notice) << c.name;
  }
  // Without a live client nothing is sent.
  LoggedAgent logged(demo_with(""));
  ConversationFixture f;
  f.follow(logged, false);
  f.show({}, false);
  abort_open_conversation(f.state);
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(60s));
  EXPECT_TRUE(logged.of("abort").empty());
}

}  // namespace
}  // namespace korvo::gui::tolka_social
