// korvo/gui/tolka_social/conversation_test_support.h — what the open conversation's tests share:
// the chat's clock, moved by hand (also by the watch's pauses), a fake tolka agent on 127.0.0.1
// whose requests are logged at that clock, scripts built from the demo, and the person fixture
// with a client node that follows the agent. Compiled once (conversation_test_support.cpp).
//   LoggedAgent logged(demo_with(""));
//   ConversationFixture f;
//   f.follow(logged, true);
//   f.show({}, false);
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/session_view/person_test_support.h"
#include "korvo/gui/tolka_social/client_node_test_support.h"
#include "korvo/gui/tolka_social/watch_worker.h"
#include "korvo_client/tolka/transcript.h"

namespace korvo_testing::fake_tolka {
class FakeTolka;
}  // namespace korvo_testing::fake_tolka

namespace korvo::gui::tolka_social::testing {

// The chat's clock in these tests: it starts at 1000 s and moves only by
// step_conversation_clock(); every read is counted in g_conversation_clock_reads.
Instant conversation_now();
void step_conversation_clock(Duration by);
extern std::atomic<std::uint64_t> g_conversation_clock_reads;

korvo_client::tolka::TranscriptItem item(std::uint64_t id, std::string text);

// A fake agent whose requests are logged with the chat's clock when they arrive.
struct LoggedAgent {
  struct Seen {
    std::string method;
    std::string params;
    Instant at;
  };
  // Plays `script_json` (the demo when empty).
  explicit LoggedAgent(std::string_view script_json);
  ~LoggedAgent();
  std::vector<Seen> of(std::string_view method);

  std::mutex mu;
  std::vector<Seen> seen;
  // Runs before the fake answers; set before the first request.
  std::function<void(const std::string& method)> on_request;
  std::unique_ptr<korvo_testing::fake_tolka::FakeTolka> agent;
};

// A script: the demo with these methods replaced (a null value drops the method).
std::string demo_with(std::string_view members);

struct ConversationFixture : session_view::testing::PersonFixture {
  ConversationFixture();
  ~ConversationFixture();

  // Follows `logged`'s agent; with `connected` it has a target and shows online.
  std::uint64_t follow(LoggedAgent& logged, bool connected);
  // Shows the agent's conversation "12" with its outbox without starting anything.
  void show(std::vector<korvo_client::tolka::TranscriptItem> lines, bool more);
  WatchRequest watch_request(std::uint64_t token);
  std::vector<std::string> queued_texts();

  ClientNode net;
  std::string agent_id;
  std::shared_ptr<const ConnectTarget> target;
};

}  // namespace korvo::gui::tolka_social::testing
