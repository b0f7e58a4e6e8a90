// Tests of what a chat node sees of the fake tolka agent's steps on 127.0.0.1: stalls, closes,
// oversized and unknown answers.
#include "testing/fake_tolka/fake_tolka.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "korvo_client/json.h"
#include "korvo_client/tolka/node/node.h"
#include "korvo_client/tolka/node/node_test_support.h"
#include "testing/fake_tolka/calling_node.h"
#include "testing/temp_dir.h"

namespace korvo_testing::fake_tolka {
namespace {

using namespace std::chrono_literals;
using korvo_client::Json;
namespace node = korvo_client::tolka::node;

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
