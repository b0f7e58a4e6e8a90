// The open conversation tests' clock, logged agent and fixture, compiled once for them
// (conversation_test_support.h).
#include "korvo/gui/tolka_social/conversation_test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo_client/tolka/offline.h"
#include "testing/fake_tolka/fake_tolka.h"

namespace korvo::gui::tolka_social::testing {

using namespace std::chrono_literals;
namespace fake = korvo_testing::fake_tolka;
namespace tk = korvo_client::tolka;

namespace {

// Atomic because the fake's callback and the watch workers read it while the test moves it. It
// holds the bare tick count, which conversation_now() turns back into an Instant.
std::atomic<Instant::rep> g_conversation_clock{(Instant{} + 1000s).time_since_epoch().count()};

}  // namespace

// Lets a test tell that a worker has looked at the clock. Each request logged by LoggedAgent reads
// the clock too and so adds to the count.
std::atomic<std::uint64_t> g_conversation_clock_reads{0};

Instant conversation_now() {
  // Counted before the clock is loaded, so a read counted after a step is sure to see the stepped
  // time.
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

LoggedAgent::LoggedAgent(std::string_view script_json) {
  auto script = script_json.empty() ? fake::demo_script() : *fake::parse_script(script_json);
  auto started = fake::FakeTolka::start(
      std::move(script), {.on_request = [this](const auto& r) {
        {
          // The lock covers the log entry alone. on_request runs outside it, so that it may call
          // of(), which takes the same mutex.
          std::scoped_lock lock(mu);
          seen.push_back({r.method.value_or(""), r.params, conversation_now()});
        }
        if (on_request) on_request(r.method.value_or(""));
      }});
  EXPECT_TRUE(started.has_value()) << started.error();
  agent = std::move(started).value();
}

// Defined here, where FakeTolka is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
LoggedAgent::~LoggedAgent() = default;

// Gives copies in order of arrival, since the fake may append to the log while the caller reads
// the result.
std::vector<LoggedAgent::Seen> LoggedAgent::of(std::string_view method) {
  std::scoped_lock lock(mu);
  std::vector<Seen> out;
  for (const auto& s : seen) {
    if (s.method == method) out.push_back(s);
  }
  return out;
}

// A script: the demo with these methods replaced (a null value drops the method).
std::string demo_with(std::string_view members) {
  // The given members follow the defaults, so a replaced method such as "transcript" appears twice
  // and the later one has to win. Doubled braces are fmt escapes. "watch" is not among the
  // defaults: demo_with("") makes an agent that does not know it.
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

ConversationFixture::ConversationFixture() { state->clock = &conversation_now; }

ConversationFixture::~ConversationFixture() {
  // The pacing is shared by the whole process; it is put back so that one test's pacing does not
  // reach the next.
  set_watch_pacing_for_testing(WatchPacing::real());
}

std::uint64_t ConversationFixture::follow(LoggedAgent& logged, bool connected) {
  agent_id = logged.agent->id();
  const std::uint64_t token = add_agent(*state, agent_id, logged.agent->ticket());
  if (!connected) return token;
  target = net.target_of(*logged.agent);
  // The entry's target and the row's Online change under one lock, so that no holder of the mutex
  // sees one without the other.
  std::scoped_lock lock(state->mu);
  watched_entry(*state, agent_id, token)->target = target;
  publish_locked(*state, [&](SocialSnapshot& s) {
    for (auto& row : s.agents) {
      if (row.id == agent_id) row.reach = AgentReach::Online;
    }
  });
  return token;
}

// Needs follow() first for the agent's id. It leaves notice, load_error and loading_older as they
// were, so a test that shows twice must reset these itself.
void ConversationFixture::show(std::vector<tk::TranscriptItem> lines, bool more) {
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

// Needs a connected follow() and that call's token. The generation is the one current now, so
// raising open_generation() later ends a worker that runs on this request.
WatchRequest ConversationFixture::watch_request(std::uint64_t token) {
  std::scoped_lock lock(state->mu);
  return {.agent = agent_id,
          .target = target,
          .token = token,
          .conversation = "12",
          .watching = watched_entry(*state, agent_id, token)->watching,
          .generation = open_generation().load()};
}

std::vector<std::string> ConversationFixture::queued_texts() {
  std::vector<std::string> texts;
  for (const auto& q : stores.offline->outbox(agent_id)) texts.push_back(q.text);
  return texts;
}

}  // namespace korvo::gui::tolka_social::testing
