// korvo_client/uhp_capabilities_test.cpp — the request API client's capabilities: read leniently,
// asked with empty params, and failing as the request does.
#include "korvo_client/uhp.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "korvo_client/uhp_test_support.h"
#include "testing/json_line_server.h"

namespace korvo_client::uhp {
namespace {

using korvo_testing::Reply;
using uhp_test::LocalApi;

TEST(Capabilities, ReadsTheVersionMethodsAndAccessLeniently) {
  // A version source that doesn't fit is passed over, not treated as an error. In the third row
  // `protocol` lacks `minor`, so "p" is taken ahead of "u"; in the fourth `major` is a text, so
  // "u" is taken ahead of "v". Lists lose only their unfit items: of "agent.list", 7, "pane.list"
  // and null, the two texts stay, in order.
  const struct {
    const char* result;
    Capabilities read;
  } kCases[] = {
      {R"({"protocol":{"major":1,"minor":4}})", {"dasko-uhp 1.4", {}, {}, std::nullopt}},
      {R"({"protocol":{"name":"uhp","major":2,"minor":0},"protocol_version":"x"})",
       {"uhp 2.0", {}, {}, std::nullopt}},
      {R"({"protocol":{"major":1},"protocol_version":"p","uhp_version":"u"})",
       {"p", {}, {}, std::nullopt}},
      {R"({"protocol":{"major":"1","minor":4},"uhp_version":"u","version":"v"})",
       {"u", {}, {}, std::nullopt}},
      {R"({"protocol":{"major":-1,"minor":4},"version":"v"})", {"v", {}, {}, std::nullopt}},
      {R"({"protocol_version":3})", {"", {}, {}, std::nullopt}},
      {R"({"methods":["agent.list",7,"pane.list",null]})",
       {"", {"agent.list", "pane.list"}, {}, std::nullopt}},
      {R"({"access":{"mode":"full","allowed_methods":["agent.list",1]}})",
       {"", {}, {"agent.list"}, "full"}},
      {R"({"access":{"mode":3,"allowed_methods":"agent.list"}})", {"", {}, {}, std::nullopt}},
      {R"({"access":"full","allowed_methods":["x"]})", {"", {}, {}, std::nullopt}},
      {R"([1,2])", {"", {}, {}, std::nullopt}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.result);
    // Compares whole structs, so a field that a row leaves empty must really be read as empty.
    EXPECT_EQ(read_capabilities(Json::parse(c.result)), c.read);
  }
}

TEST(Capabilities, AreAskedWithEmptyParamsAndFailAsTheRequestDoes) {
  auto asked = std::make_shared<std::atomic<int>>(0);
  LocalApi api([asked](const auto&) {
    // fetch_add gives the count before adding: 0 for the first request, which gets the result, and
    // 1 for the second, which gets the error.
    if (asked->fetch_add(1) == 0) {
      return Reply::result(Json::parse(R"({"access":{"allowed_methods":["agent.list"]}})"));
    }
    return Reply::error("forbidden", "no");
  });
  const auto first = api.client.capabilities();
  ASSERT_TRUE(first) << first.error().message();
  EXPECT_EQ(first->allowed_methods, std::vector<std::string>{"agent.list"});
  const auto second = api.client.capabilities();
  ASSERT_FALSE(second);
  // The request puts its method before the daemon's message "no"; the code "forbidden" doesn't
  // appear.
  EXPECT_EQ(second.error().message(), "control API error: uhp.capabilities: no");
  // Matches the raw text, so it also pins that `params` directly follows `method` and is sent as
  // {}, not left out or null.
  EXPECT_NE(api.server.lines()[0].find(R"("method":"uhp.capabilities","params":{})"),
            std::string::npos);
}

}  // namespace
}  // namespace korvo_client::uhp
