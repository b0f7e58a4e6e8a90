// Tests of the agent client: every operation against the fake agent on 127.0.0.1, the bytes it
// sends, the answers it cannot read and the conversation ids it refuses to send.
#include "korvo_client/tolka/tolka.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "korvo_client/tolka/agent_test_support.h"

namespace korvo_client::tolka {
namespace {

using Logged = std::pair<std::string, std::string>;  // method, params bytes

// Keeps the order in which the fake logged the requests. Params are compared as raw text, so key
// order and escaping count too. A request without a method shows as "?", which matches no expected
// row.
std::vector<Logged> logged(const korvo_testing::fake_tolka::FakeTolka& fake) {
  std::vector<Logged> out;
  for (const auto& r : fake.requests()) out.emplace_back(r.method.value_or("?"), r.params);
  return out;
}

// Only whether it worked, and why not.
template <class T>
std::expected<void, TolkaError> outcome(std::expected<T, TolkaError> result) {
  // Dropping the value gives operations with different records one result type, so that they fit
  // in the same table.
  if (!result) return std::unexpected(std::move(result.error()));
  return {};
}

template <class T>
void expect_ok(const std::expected<T, TolkaError>& result) {
  // Does not stop the test on failure, so it suits results whose value is not used afterwards. The
  // error is read only when the check fails.
  EXPECT_TRUE(result.has_value()) << result.error().message();
}

// Calls the operations one after another and compares the fake's log at the end. The order of the
// calls here is therefore part of the expectation: adding or moving one means changing the list
// below.
TEST(TolkaAgent, EveryOperationSendsItsParamsAndReadsItsRecord) {
  testing::AgentNet net;
  auto fake = net.fake();  // the demo agent
  const Tolka agent = net.agent(*fake);

  auto health = agent.connect();
  expect_ok(health);
  auto sessions = agent.sessions();
  ASSERT_TRUE(sessions.has_value()) << sessions.error().message();
  // Stops the test before the element is read if the list is not of size one.
  ASSERT_EQ(sessions->size(), 1u);
  EXPECT_EQ((*sessions)[0].id, "1");
  auto created = agent.create_session();
  ASSERT_TRUE(created.has_value()) << created.error().message();
  EXPECT_EQ(created->id, "2");
  auto newest = agent.transcript_page("12", std::nullopt);
  ASSERT_TRUE(newest.has_value()) << newest.error().message();
  EXPECT_EQ(newest->items.size(), 2u);
  ASSERT_TRUE(newest->conversation.has_value());
  EXPECT_EQ(newest->conversation->name, "Getting started");
  // Zero is the value most easily mistaken for "not given"; the log below must show "before":0.
  expect_ok(agent.transcript_page("12", 0));
  auto of = agent.transcript_of("1");
  ASSERT_TRUE(of.has_value()) << of.error().message();
  // The fake answers "1" and "12" with the same transcript, so the shorter forms can be compared
  // with the page read first.
  EXPECT_EQ(of->items, newest->items);
  EXPECT_EQ(of->conversation, newest->conversation);
  auto items = agent.transcript("1");
  ASSERT_TRUE(items.has_value()) << items.error().message();
  EXPECT_EQ(*items, newest->items);
  // The quotes and the newline in the content make the logged params show that the text is escaped
  // on its way out.
  expect_ok(agent.send_message("12", "say \"hi\"\n", "korvo-1-2"));
  expect_ok(agent.abort("12"));
  auto work = agent.work();
  ASSERT_TRUE(work.has_value()) << work.error().message();
  EXPECT_EQ(work->open.size(), 1u);
  auto about = agent.about();
  ASSERT_TRUE(about.has_value()) << about.error().message();
  EXPECT_EQ(about->agents.size(), 1u);
  auto agents = agent.agents();
  ASSERT_TRUE(agents.has_value()) << agents.error().message();
  ASSERT_EQ(agents->size(), 1u);
  EXPECT_EQ((*agents)[0].id, "main");
  auto routines = agent.routines();
  ASSERT_TRUE(routines.has_value()) << routines.error().message();
  EXPECT_TRUE(routines->empty());
  auto watching = agent.watch("12");
  ASSERT_TRUE(watching.has_value()) << watching.error().message();
  // The first step comes after the agent has read, and so logged, the request.
  auto snapshot = watching->next(std::chrono::seconds(10));
  ASSERT_TRUE(snapshot.has_value()) << snapshot.error().message();
  ASSERT_TRUE(std::holds_alternative<watch::WatchEvent>(*snapshot));
  // The first step of a watch has to be the snapshot, not just some event.
  EXPECT_TRUE(std::holds_alternative<watch::WatchEvent::Snapshot>(
      std::get<watch::WatchEvent>(*snapshot).event));

  // The whole list is compared, so a surplus, missing or reordered request fails. It also shows
  // that transcript_of and transcript cost one call each and send no `before`.
  EXPECT_EQ(logged(*fake),
            (std::vector<Logged>{
                {"health", "{}"},
                {"sessions", "{}"},
                {"sessions.create", "{}"},
                {"transcript", R"({"id":"12"})"},
                {"transcript", R"({"id":"12","before":0})"},
                {"transcript", R"({"id":"1"})"},
                {"transcript", R"({"id":"1"})"},
                {"message", R"({"id":"12","content":"say \"hi\"\n","requestId":"korvo-1-2"})"},
                {"abort", R"({"id":"12"})"},
                {"work", "{}"},
                {"about", "{}"},
                {"agents", "{}"},
                {"routines", "{}"},
                {"watch", R"({"id":"12"})"},
            }));
}

TEST(TolkaAgent, AnswersAreReadWholeOrNotAtAll) {
  testing::AgentNet net;
  const std::string unreadable = "That tolka sent an answer korvo could not read";
  // An acknowledged send already returns no value, so it needs no outcome() around it as the two
  // list operations do.
  const auto send = [](const Tolka& a) { return a.send_message("1", "hi", "r"); };
  const auto agents = [](const Tolka& a) { return outcome(a.agents()); };
  const auto sessions = [](const Tolka& a) { return outcome(a.sessions()); };
  // Each script sets the answer to one method. For a send, {} and [] both count as an
  // acknowledgement, while true, "done" and [1] do not. In the agents row one of two entries is
  // enough to spoil the answer: the whole call fails and does not return the other agent alone.
  const struct {
    std::string script;
    std::function<std::expected<void, TolkaError>(const Tolka&)> call;
    std::string error;  // empty: succeeds
  } kCases[] = {
      {R"({"message": {"result": {}}})", send, ""},
      {R"({"message": {"result": {"ok": true}}})", send, ""},
      {R"({"message": {"result": []}})", send, ""},
      {R"({"message": {"result": true}})", send, unreadable},
      {R"({"message": {"result": "done"}})", send, unreadable},
      {R"({"message": {"result": [1]}})", send, unreadable},
      {R"({"message": {"error": {"code": "busy", "message": "The agent is busy."}}})", send,
       "The agent is busy."},
      {R"({"agents": {"result": {"agents": [
            {"id": "a", "name": "A", "role": "primary", "status": "idle"},
            {"id": "b", "name": "B", "role": "helper", "status": "idle"}]}}})",
       agents, unreadable},
      {R"({"sessions": {"result": {"sessions": 5}}})", sessions, unreadable},
      {R"({"sessions": {"steps": [{"raw": "not json"}]}})", sessions, unreadable},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script);
    // A new fake for each row, so one script cannot affect the next; the net is shared.
    auto fake = net.fake(c.script);
    auto result = c.call(net.agent(*fake));
    if (c.error.empty()) {
      EXPECT_TRUE(result.has_value()) << result.error().message();
    } else {
      // Must stop the test here, because error() may not be read on a result that succeeded.
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error().message(), c.error);
    }
  }
}

// Runs each operation that takes a conversation id with each bad id, 6 by 5 or 30 calls, and then
// looks at the fake's log once. The fake is running and reachable, so an id that slipped through
// would leave a request there.
TEST(TolkaAgent, ConversationIdsThatAreNotNumbersMakeNoCall) {
  testing::AgentNet net;
  auto fake = net.fake();
  const Tolka agent = net.agent(*fake);
  using Call = std::function<std::expected<void, TolkaError>(std::string_view)>;
  // The other arguments are ordinary values, which leaves the id as the only reason to fail. The
  // lambdas refer to `agent`, so the table must not outlive it.
  const std::pair<std::string_view, Call> kOperations[] = {
      {"transcript_page",
       [&](std::string_view id) { return outcome(agent.transcript_page(id, 3)); }},
      {"transcript_of", [&](std::string_view id) { return outcome(agent.transcript_of(id)); }},
      {"transcript", [&](std::string_view id) { return outcome(agent.transcript(id)); }},
      {"send_message", [&](std::string_view id) { return agent.send_message(id, "hi", "r"); }},
      {"abort", [&](std::string_view id) { return agent.abort(id); }},
      {"watch", [&](std::string_view id) { return outcome(agent.watch(id)); }},
  };
  // The errors are raw strings, so their backslashes are real characters of the message: the id
  // with a quote and a newline has four characters and is shown as six between the quotes.
  const struct {
    std::string id;
    std::string error;
  } kIds[] = {
      {"", R"("" is not a conversation id.)"},
      {"1a", R"("1a" is not a conversation id.)"},
      {"a\"b\n", R"("a\"b\n" is not a conversation id.)"},
      {"-1", R"("-1" is not a conversation id.)"},
      {"\x01\x7f", R"("\u{1}\u{7f}" is not a conversation id.)"},
  };
  for (const auto& [name, call] : kOperations) {
    for (const auto& c : kIds) {
      // Both parts are needed to find a failing pair, as the same five ids return for each
      // operation.
      SCOPED_TRACE(std::string(name) + " " + c.error);
      auto result = call(c.id);
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error(), TolkaError(TolkaError::Message{c.error}));
    }
  }
  // Checked after the loops, so one request from one of the 30 calls is enough to fail it.
  EXPECT_TRUE(fake->requests().empty());
}

}  // namespace
}  // namespace korvo_client::tolka
