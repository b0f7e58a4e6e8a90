// Tests of reading a watch step by step, from the fake agent's scripted lines on 127.0.0.1.
#include "korvo_client/tolka/watching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo_client/tolka/agent_test_support.h"

namespace korvo_client::tolka::watch {
namespace {

using namespace std::chrono_literals;

// A step as the table writes it: "event <variant>", "quiet", "ended", or the error's text.
std::string describe(const std::expected<WatchStep, TolkaError>& step) {
  // Errors come first because a failed step holds no value to look into. Their message stands for
  // them, which lets the table list "Gone." beside "event ping".
  if (!step) return step.error().message();
  if (std::holds_alternative<Quiet>(*step)) return "quiet";
  if (std::holds_alternative<Ended>(*step)) return "ended";
  // Looked up by the variant's index, so the names must stay in the order of the event's
  // alternatives; index 0 reads as "snapshot".
  static constexpr const char* kNames[] = {"snapshot", "item",   "delta", "live",
                                           "status",   "output", "ping",  "unknown"};
  // Quiet and Ended are ruled out above, so the step can only hold an event here.
  return std::string("event ") + kNames[std::get<WatchEvent>(*step).event.index()];
}

// A step the table expects, and how long `next` may wait for it: a step that should come now
// gets far longer than loopback needs, a quiet one a short wait.
struct Expected {
  std::string step;
  // An upper limit, not a delay: `next` returns as soon as its line arrives. An entry that gives
  // only the text gets the 10 s.
  std::chrono::milliseconds wait = 10s;
};

// Each case calls `next` repeatedly on one stream, so the expected steps are consumed in order.
// The unreadable lines show that such an error does not end the watch, as the ping after five of
// them is still read, and the last case shows that a finished stream reports its end again when
// asked again.
TEST(TolkaWatching, StepsFromTheAgentsLines) {
  testing::AgentNet net;
  const std::string unreadable = "That tolka sent an answer korvo could not read";
  // In the silence case the agent pauses 1500 ms: the first 200 ms wait runs out, the ping then
  // falls within the second call's 10 s, and the stall keeps the stream open so the third is quiet
  // rather than ended.
  const Expected quiet{"quiet", 200ms};
  const struct {
    std::string name;
    // Has to be a JSON array, since it is pasted as it stands into the fake's script.
    std::string steps;  // the fake's steps for "watch"
    std::vector<Expected> expected;
  } kCases[] = {
      {"a result ends it", R"([{"line": {"result": null}}, {"stall": true}])", {{"ended"}}},
      {"an error without a message",
       R"([{"line": {"error": {"code": "not_found"}}}, {"stall": true}])",
       {{"The daemon refused."}}},
      {"an error's own words",
       R"([{"line": {"error": {"code": 4, "message": "Gone."}}}])",
       {{"Gone."}}},
      {"events, known and not",
       R"([{"line": {"event": {"type": "ping"}}},
           {"line": {"event": {"type": "delta", "text": "a"}}},
           {"line": {"event": {"type": "confetti", "n": 1}}}])",
       {{"event ping"}, {"event delta"}, {"event unknown"}, {"ended"}}},
      {"lines that do not read, and the lines after them",
       R"([{"line": {"event": 5}}, {"line": [1]}, {"line": {}}, {"raw": "{\n"},
           {"line": {"event": {"type": "delta"}}}, {"line": {"event": {"type": "ping"}}}])",
       {{unreadable},
        {unreadable},
        {unreadable},
        {unreadable},
        {unreadable},
        {"event ping"},
        {"ended"}}},
      {"the first of event, result and error decides",
       R"([{"line": {"error": {}, "result": 1, "event": {"type": "ping"}}},
           {"line": {"error": {}, "result": 1}}])",
       {{"event ping"}, {"ended"}}},
      {"silence, then a line",
       R"([{"pause_ms": 1500}, {"line": {"event": {"type": "ping"}}}, {"stall": true}])",
       {quiet, {"event ping"}, quiet}},
      {"the agent finishing its stream", R"([])", {{"ended"}, {"ended"}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto fake = net.fake(R"({"watch": {"steps": )" + c.steps + "}}");
    // Every case gets its own fake and its own watch, so unread lines of one cannot reach the
    // next.
    auto watching = net.agent(*fake).watch("7");
    // A failure here leaves the whole test, because the loop below dereferences the watch.
    ASSERT_TRUE(watching.has_value()) << watching.error().message();
    for (const auto& expected : c.expected) {
      EXPECT_EQ(describe(watching->next(expected.wait)), expected.step);
    }
  }
}

// The table above compares only messages; this compares the whole error, so the code has to
// survive next to the default sentence.
TEST(TolkaWatching, RefusalKeepsTheAgentsCode) {
  testing::AgentNet net;
  auto fake = net.fake(R"({"watch": {"steps": [{"line": {"error": {"code": "not_found"}}}]}})");
  auto watching = net.agent(*fake).watch("7");
  ASSERT_TRUE(watching.has_value()) << watching.error().message();
  auto step = watching->next(5s);
  ASSERT_FALSE(step.has_value());
  EXPECT_EQ(step.error(), TolkaError(TolkaError::Refused{"not_found", "The daemon refused."}));
}

// The table checks only which kind of event came; here every field has to arrive. The raw string
// keeps \n as a JSON escape, which the parser turns into the real newline that the expected text
// ends with.
TEST(TolkaWatching, AnEventIsHandedOverWhole) {
  testing::AgentNet net;
  auto fake = net.fake(R"({"watch": {"steps": [{"line": {"event":
      {"type": "output", "callId": "c1", "name": "bash", "text": "ok\n"}}}]}})");
  auto watching = net.agent(*fake).watch("7");
  ASSERT_TRUE(watching.has_value()) << watching.error().message();
  auto step = watching->next(5s);
  ASSERT_TRUE(step.has_value()) << step.error().message();
  EXPECT_EQ(*step, WatchStep(WatchEvent{WatchEvent::Output{"c1", "bash", "ok\n"}}));
}

// The watch itself opens, and the close shows up only as a failure of the first `next`.
TEST(TolkaWatching, AnAgentOutOfReachIsNamed) {
  testing::AgentNet net;
  auto fake = net.fake(R"({"watch": {"steps": [{"close": {"code": 7, "reason": "bye"}}]}})");
  // Kept in a variable because its target supplies the short id for the expected message.
  const Tolka agent = net.agent(*fake);
  auto watching = agent.watch("7");
  ASSERT_TRUE(watching.has_value()) << watching.error().message();
  auto step = watching->next(5s);
  ASSERT_FALSE(step.has_value());
  ASSERT_TRUE(step.error().is<TolkaError::Unreachable>()) << step.error().message();
  // The peer's close code and reason, 7 and "bye", must reach the end of the message.
  EXPECT_EQ(step.error().message(), "Could not reach " + agent.target.short_id() +
                                        ": connection closed: closed by peer: 7 bye");
}

}  // namespace
}  // namespace korvo_client::tolka::watch
