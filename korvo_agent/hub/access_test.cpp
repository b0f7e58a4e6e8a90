// Tests of the access rules on their own: which names read, each level's method list, the
// order of the refusal checks, and the fitting of a capabilities result.
#include "korvo_agent/hub/access.h"

#include <gtest/gtest.h>

#include "korvo_client/json.h"

namespace korvo_agent::hub {
namespace {

using Names = std::vector<std::string>;

TEST(IsRead, NeedsAReadingNameOrSuffixWithItsDot) {
  const struct {
    std::string_view method;
    bool read;
  } kCases[] = {
      {"ping", true},
      {"search", true},
      {"mission.refresh", true},
      {"agent.list", true},
      {".list", true},
      {"list", false},
      {"agentlist", false},
      {"pane.capture", true},
      {"hub.sessions", true},
      {"hub.transcript", false},
      {"task.add", false},
      {"agent.LIST", false},
      {"ping.x", false},
      {"x.health", true},
      {"uhp.capabilities", true},
      {"", false},
      {"events.subscribe", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.method);
    EXPECT_EQ(is_read(c.method), c.read);
  }
}

TEST(EffectiveMethods, NarrowsForViewAndExtendsForTheOtherLevels) {
  const Names allowed = {"agent.list", "task.add", "uhp.capabilities", "diff.refresh",
                         "agent.list"};
  EXPECT_EQ(effective_methods(Level::View, allowed),
            (Names{"agent.list", "uhp.capabilities", "agent.list"}));

  const Names control = effective_methods(Level::Control, allowed);
  Names expected = allowed;
  for (const auto name : control_methods()) {
    if (name != "diff.refresh") expected.emplace_back(name);
  }
  EXPECT_EQ(control, expected);
  EXPECT_EQ(control.size(), allowed.size() + 15);

  const Names operate = effective_methods(Level::Operate, Names{"agent.list"});
  ASSERT_EQ(operate.size(), 25u);
  EXPECT_EQ(operate[1], "diff.refresh");
  EXPECT_EQ(operate[8], "task.add");
  EXPECT_EQ(operate.back(), "hub.git.show");

  for (const Level level : {Level::View, Level::Control, Level::Operate}) {
    EXPECT_TRUE(effective_methods(level, {}).empty());
  }
}

TEST(Refusal, ChecksInOrder) {
  const Names allowed = {"agent.list"};
  const struct {
    Level level;
    std::string_view method;
    Names allowed;
    std::optional<std::string_view> code;
  } kCases[] = {
      {Level::Operate, "", {}, "bad_request"},
      {Level::Operate, "events.subscribe", {}, "unsupported"},
      {Level::Operate, "terminal.backend.events.subscribe", allowed, "unsupported"},
      {Level::Operate, "agent.list", {}, "unavailable"},
      {Level::View, "agent.list", allowed, std::nullopt},
      {Level::View, "diff.refresh", allowed, "forbidden"},
      {Level::Control, "diff.refresh", allowed, std::nullopt},
      {Level::Control, "task.add", allowed, "forbidden"},
      {Level::Operate, "task.add", allowed, std::nullopt},
      {Level::Operate, "Agent.list", allowed, "forbidden"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(enroll::level_word(c.level)) + " " + std::string(c.method));
    const auto refused = refusal(c.level, c.method, c.allowed);
    ASSERT_EQ(refused.has_value(), c.code.has_value());
    if (refused) {
      EXPECT_EQ((*refused)["code"], *c.code);
    }
  }
  EXPECT_EQ(refusal(Level::Control, "task.add", allowed)->dump(),
            R"({"code":"forbidden","message":"task.add is not allowed for a control device"})");
}

TEST(DescribeAccess, RewritesOnlyAnAccessObject) {
  const Names allowed = {"agent.list", "task.add", "uhp.capabilities"};
  const Json fitted = describe_access(
      Level::View,
      Json::parse(R"({"version":1,"access":{"level":"full","allowed_methods":["x"],"ttl":5}})"),
      allowed);
  EXPECT_EQ(
      fitted.dump(),
      R"({"version":1,"access":{"level":"view","allowed_methods":["agent.list","uhp.capabilities"],"ttl":5}})");
  EXPECT_EQ(describe_access(Level::Control, Json::parse(R"({"access":{}})"), {}).dump(),
            R"({"access":{"allowed_methods":[],"level":"control"}})");
  for (const char* unchanged :
       {R"({"version":1})", R"({"access":[1]})", R"([{"access":{}}])", "3"}) {
    SCOPED_TRACE(unchanged);
    EXPECT_EQ(describe_access(Level::Operate, Json::parse(unchanged), allowed),
              Json::parse(unchanged));
  }
}

}  // namespace
}  // namespace korvo_agent::hub
