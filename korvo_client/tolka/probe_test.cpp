// Tests of the health probe and of `Tolka::connect`, against the fake agent on 127.0.0.1.
#include "korvo_client/tolka/probe.h"

#include <gtest/gtest.h>

#include <string>

#include "korvo_client/tolka/agent_test_support.h"

namespace korvo_client::tolka {
namespace {

// `text` with "<8>" replaced by `short_id`.
std::string naming(std::string text, const std::string& short_id) {
  // The 3 is the length of the marker. A text without the marker comes back unchanged, so the rows
  // that name no agent pass through here too.
  if (auto at = text.find("<8>"); at != std::string::npos) text.replace(at, 3, short_id);
  return text;
}

// Each row runs `probe` and then `connect` against its own scripted agent, so one script shows
// both what the probe reports and what connecting adds to it.
TEST(TolkaProbe, HealthAnswersAndWhatConnectMakesOfThem) {
  // Long enough for a loaded machine's loopback, short enough for the stalled case to end soon.
  testing::AgentNet net(std::chrono::seconds(2));
  // Built at run time because the sentence ends with this node's own id.
  const std::string not_allowed =
      "This device is not allowed to use that tolka yet. On the machine running tolka, run: npm "
      "run connect -- --device-id " +
      net.node().id();
  const std::string not_tolka = "<8> answered, but it is not a tolka";
  // A row whose `probe_ok` is true but whose `error` is set is an agent with a good health record
  // that `connect` still turns down: another korvo, or one with `allowed` false. API 2 and API 4
  // stand on either side of the needed 3. The quoted "3" fails while the record is read, before
  // any version is compared, so it ends as "not a tolka" and not as an API mismatch.
  const struct {
    std::string name;
    std::string script;
    bool probe_ok;      // whether the probe itself accepts the agent
    std::string error;  // what connect fails with; empty when it succeeds
    std::string code;   // the refusal's code, when it is a refusal
  } kCases[] = {
      {"an agent that allows this device",
       R"({"health": {"result": {"name": "tolka", "kind": "daemon", "version": "1", "api": 3,
                                 "allowed": true, "nickname": "n", "extra": [1]}}})",
       true, "", ""},
      {"api 2",
       R"({"health": {"result": {"name": "tolka", "version": "1", "api": 2, "allowed": true}}})",
       false, "That tolka speaks API 2, but this korvo needs 3", ""},
      {"api 4",
       R"({"health": {"result": {"name": "tolka", "version": "1", "api": 4, "allowed": true}}})",
       false, "That tolka speaks API 4, but this korvo needs 3", ""},
      {"another korvo, even one that allows",
       R"({"health": {"result": {"name": "tolka", "kind": "korvo", "version": "1", "api": 3,
                                 "allowed": true}}})",
       true, "That is another korvo, not a tolka agent. Add it as a contact to chat with it.", ""},
      {"not allowed",
       R"({"health": {"result": {"name": "tolka", "version": "1", "api": 3, "allowed": false}}})",
       true, not_allowed, "unauthorized"},
      {"not taking calls", R"({"health": {"error": {"code": "unavailable", "message": "busy"}}})",
       false, "Could not reach <8>: it is not taking calls", ""},
      {"no health method", R"({})", false, not_tolka, ""},
      {"an unreadable reply", R"({"health": {"steps": [{"raw": "{\"result\""}]}})", false,
       not_tolka, ""},
      {"another name",
       R"({"health": {"result": {"name": "tolkien", "version": "1", "api": 3, "allowed": true}}})",
       false, not_tolka, ""},
      {"a field of the wrong type",
       R"({"health": {"result": {"name": "tolka", "version": "1", "api": "3", "allowed": true}}})",
       false, not_tolka, ""},
      {"a stalled agent", R"({"health": {"steps": [{"stall": true}]}})", false,
       "Could not reach <8>: no answer", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto fake = net.fake(c.script);
    const Tolka agent = net.agent(*fake);
    // The id is known only once the agent exists, which is why the table holds "<8>" in its place.
    const std::string short_id = agent.target.short_id();

    auto health = probe(net.node(), agent.target);
    // `error()` may not be called on a result that holds a value, hence the condition in the
    // message. EXPECT lets the checks of `connect` run even when this one fails.
    EXPECT_EQ(health.has_value(), c.probe_ok) << (health ? "" : health.error().message());
    auto connected = agent.connect();
    if (c.error.empty()) {
      // ASSERT, because the lines below dereference `connected`; a failure here ends the whole
      // test, later rows included.
      ASSERT_TRUE(connected.has_value()) << connected.error().message();
      EXPECT_EQ(connected->name, "tolka");
      EXPECT_EQ(connected->nickname, "n");
      // Compares two separate health calls to the same script, so `connect` must hand back the
      // record as the probe read it.
      EXPECT_EQ(connected, health);
      continue;
    }
    ASSERT_FALSE(connected.has_value());
    EXPECT_EQ(connected.error().message(), naming(c.error, short_id));
    if (!c.code.empty()) {
      // Must hold before the pointer from `get_if` is dereferenced below.
      ASSERT_TRUE(connected.error().is<TolkaError::Refused>());
      EXPECT_EQ(connected.error().get_if<TolkaError::Refused>()->code, c.code);
    }
  }
}

}  // namespace
}  // namespace korvo_client::tolka
