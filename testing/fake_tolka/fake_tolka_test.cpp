// Tests of the fake tolka agent: its scripts, its request log, and what a chat node sees of its
// steps on 127.0.0.1 (stalls, closes, oversized and unknown answers).
#include "testing/fake_tolka/fake_tolka.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "korvo_client/json.h"
#include "korvo_client/tolka/node/node.h"
#include "testing/fake_tolka/calling_node.h"
#include "testing/temp_dir.h"

namespace korvo_testing::fake_tolka {
namespace {

using namespace std::chrono_literals;
using korvo_client::Json;
namespace node = korvo_client::tolka::node;

TEST(FakeTolkaScript, StepsAsWritten) {
  auto script = parse_script(R"({
      "health": {"result": {"name": "tolka"}},
      "abort": {"error": {"code": "busy", "message": "Not now."}},
      "watch": {"steps": [{"line": {"event": {"type": "ping"}}}, {"pause_ms": 20},
                          {"raw": "ab", "times": 3}, {"raw": ""}, {"stall": true},
                          {"close": {"code": 7, "reason": "bye"}}]}})");
  ASSERT_TRUE(script.has_value()) << script.error();
  EXPECT_EQ(script->methods.at("health"), (Reply{{step::Write{R"({"result":{"name":"tolka"}})"}}}));
  EXPECT_EQ(script->methods.at("abort"),
            (Reply{{step::Write{R"({"error":{"code":"busy","message":"Not now."}})"}}}));
  EXPECT_EQ(
      script->methods.at("watch"),
      (Reply{{step::Write{"{\"event\":{\"type\":\"ping\"}}\n"}, step::Pause{20ms},
              step::Write{"ababab"}, step::Write{""}, step::Stall{}, step::Close{7, "bye"}}}));
}

TEST(FakeTolkaScript, FaultsNameTheirPlace) {
  const struct {
    std::string text;
    std::string reason;
  } kCases[] = {
      {"[1]", "a script is an object of methods"},
      {R"({"a": 5})", R"(a: a reply is {"result": …}, {"error": …} or {"steps": […]})"},
      {R"({"a": {"result": 1, "error": {}}})",
       R"(a: a reply is {"result": …}, {"error": …} or {"steps": […]})"},
      {R"({"a": {"answer": 1}})", R"(a: unknown member "answer")"},
      {R"({"a": {"error": {"code": "x"}}})", R"(a: "error" is {"code": text, "message": text})"},
      {R"({"a": {"steps": {}}})", "a.steps: a list of steps"},
      {R"({"a": {"steps": [{"line": 1}, {"pause": 5}]}})",
       R"(a.steps[1]: unknown step member "pause")"},
      {R"({"a": {"steps": [{"line": 1, "stall": true}]}})", "a.steps[0]: a step has one member"},
      {R"({"a": {"steps": [{"raw": "x", "times": -1}]}})",
       R"(a.steps[0]: "times" is a whole number, 0 or more)"},
      {R"({"a": {"steps": [{"raw": "x", "line": 1}]}})",
       R"(a.steps[0]: unknown member "line" beside "raw")"},
      {R"({"a": {"steps": [{"raw": "xy", "times": 40000000}]}})",
       "a.steps[0]: a write of more than 67108864 bytes"},
      {R"({"a": {"steps": [{"stall": 1}]}})", R"(a.steps[0]: "stall" is true)"},
      {R"({"a": {"steps": [{"close": {"code": 1}}]}})",
       R"(a.steps[0]: "close" is {"code": n, "reason": text})"},
      {R"({"a": {"steps": [7]}})", "a.steps[0]: a step is an object"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    auto script = parse_script(c.text);
    ASSERT_FALSE(script.has_value());
    EXPECT_EQ(script.error(), c.reason);
  }
  EXPECT_TRUE(parse_script("{").error().starts_with("[json.exception.parse_error"));
}

TEST(FakeTolkaLog, ParamsAsTheyCameOnTheWire) {
  const auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(1234));
  const struct {
    std::string request;
    std::optional<std::string> method;
    std::string params;
  } kCases[] = {
      {R"({"method":"transcript","params":{"id":"12"}})", "transcript", R"({"id":"12"})"},
      {R"({"method":"m","params": { "b" : 1 ,"a":2 } })", "m", R"({ "b" : 1 ,"a":2 })"},
      {R"({"params":{"x":1},"method":"m","params":{"y":2}})", "m", R"({"y":2})"},
      {R"({"method":"health"})", "health", ""},
      {R"({"method":"health","params":null})", "health", "null"},
      {R"({"method":5})", std::nullopt, R"({"method":5})"},
      {"", std::nullopt, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.request);
    const LoggedRequest logged = logged_request("p", c.request, at);
    EXPECT_EQ(logged.method, c.method);
    EXPECT_EQ(logged.params, c.params);
  }
  EXPECT_EQ(logged_request("p", R"({"method":"m","params":{"id":"1"}})", at).line(),
            R"({"at":1234,"peer":"p","method":"m","params":"{\"id\":\"1\"}"})");
  EXPECT_EQ(logged_request("p", "x", at).line(),
            R"({"at":1234,"peer":"p","method":null,"params":"x"})");
}

// Nodes that only call, each with a state folder of its own, giving up on a call after `timeout`.
class FakeTolkaCalls : public ::testing::Test {
 protected:
  node::Node caller(std::chrono::milliseconds timeout = 10s) {
    return calling_node(tmp_.path() / std::to_string(next_++), timeout);
  }

  std::unique_ptr<FakeTolka> fake(std::string_view script) {
    return FakeTolka::start(parse_script(script).value()).value();
  }

 private:
  TempDir tmp_;
  int next_ = 0;
};

TEST_F(FakeTolkaCalls, WhatACallerSeesOfEachKindOfAnswer) {
  auto fake_agent = fake(R"({
      "health": {"result": {"name": "tolka"}},
      "late": {"steps": [{"pause_ms": 100}, {"result": 1}]},
      "stalled": {"steps": [{"stall": true}]},
      "closed": {"steps": [{"close": {"code": 9, "reason": "going"}}]},
      "empty": {"steps": []},
      "huge": {"steps": [{"raw": "{\"result\":\""}, {"raw": "x", "times": 8388608},
                         {"raw": "\"}"}]}})");
  // Only the stalled call is meant to run out of time; the others get long enough for a
  // sanitizer build to move 8 MiB over loopback.
  const node::Node patient = caller(30s);
  const node::Node hasty = caller(1s);
  const auto peer = fake_agent->addr();
  using Kind = node::CallError::Kind;
  const struct {
    std::string method;
    std::optional<Json> result;
    Kind kind = Kind::Unreadable;  // of the failure, when there is no result
    std::string text;              // of an Unreachable or a refusal's message
  } kCases[] = {
      {"health", Json{{"name", "tolka"}}, {}, ""},
      {"late", Json(1), {}, ""},
      {"nope", std::nullopt, Kind::Refused, "unknown method: nope"},
      {"stalled", std::nullopt, Kind::TimedOut, ""},
      {"closed", std::nullopt, Kind::Unreachable,
       "read error: connection closed: closed by peer: 9 going"},
      {"empty", std::nullopt, Kind::Unreadable, ""},
      {"huge", std::nullopt, Kind::Unreachable, "stream too long"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.method);
    const node::Node& calls = c.kind == Kind::TimedOut ? hasty : patient;
    auto result = calls.call(peer, c.method, Json::object());
    if (c.result) {
      ASSERT_TRUE(result.has_value());
      EXPECT_EQ(*result, *c.result);
      continue;
    }
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), c.kind);
    if (c.kind == Kind::Unreachable) {
      EXPECT_EQ(result.error().text(), c.text);
    }
    if (c.kind == Kind::Refused) {
      EXPECT_EQ(result.error().refusal()->message, c.text);
    }
  }
  std::vector<std::string> methods;
  for (const auto& r : fake_agent->requests()) methods.push_back(r.method.value_or("?"));
  EXPECT_EQ(methods, (std::vector<std::string>{"health", "late", "nope", "stalled", "closed",
                                               "empty", "huge"}));
}

TEST_F(FakeTolkaCalls, AWatchLineTooLongForTheNodeIsUnreadable) {
  auto fake_agent = fake(R"({"watch": {"steps": [{"line": {"result": null}},
                                                 {"raw": "x", "times": 16777217}]}})");
  auto watch = caller().watch(fake_agent->addr(), "watch", Json::object());
  ASSERT_TRUE(watch.has_value());
  EXPECT_EQ(watch->next(10s), node::WatchNext(Json{{"result", nullptr}}));
  EXPECT_EQ(watch->next(10s), node::WatchNext(node::CallError::unreadable()));
}

}  // namespace
}  // namespace korvo_testing::fake_tolka
