// Tests of the fake tolka agent's scripts and its request log; what a chat node sees of its steps
// is in fake_tolka_calls_test.cpp.
#include "testing/fake_tolka/fake_tolka.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvo_testing::fake_tolka {
namespace {

using namespace std::chrono_literals;

// Parsing turns the shorthand forms into plain steps: a result or an error becomes one Write
// without a newline, while a line gets one appended. Repetition is expanded here too, so "ab" with
// times 3 is stored as "ababab", and an empty raw stays a Write of no bytes.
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

// A reason starts with the method's name, then .steps and the index of the step, counted from 0: a
// bad second step of method a is reported at a.steps[1]. The size limit applies to the repeated
// text, not to the count: "xy" 40000000 times is 80000000 bytes, over 67108864, although the count
// alone is below it.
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
    // Has to stop the test, because error() may not be read from a result that holds a script.
    ASSERT_FALSE(script.has_value());
    EXPECT_EQ(script.error(), c.reason);
  }
  // Text that is not JSON is reported in the JSON library's own words, so only the start of the
  // message is compared.
  EXPECT_TRUE(parse_script("{").error().starts_with("[json.exception.parse_error"));
}

// Params are cut from the request as written: spaces inside the value stay, and of two params
// members the last counts. A missing member gives empty text, while an explicit null gives "null".
// Without a text method the whole request is kept as params, so a malformed one can still be read
// in the log.
TEST(FakeTolkaLog, ParamsAsTheyCameOnTheWire) {
  // A fixed time of 1234 ms after the epoch makes the "at" member of the lines below exactly 1234.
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
  // Comparing the text rather than parsed JSON also fixes the order of the members, and shows the
  // quotes inside params escaped because params is a JSON string.
  EXPECT_EQ(logged_request("p", R"({"method":"m","params":{"id":"1"}})", at).line(),
            R"({"at":1234,"peer":"p","method":"m","params":"{\"id\":\"1\"}"})");
  EXPECT_EQ(logged_request("p", "x", at).line(),
            R"({"at":1234,"peer":"p","method":null,"params":"x"})");
}

}  // namespace
}  // namespace korvo_testing::fake_tolka
