// testing/fake_dasko/fake_dasko_test.cpp — the fake daemon's script reader and the welcome and
// replies it picks, without starting the program.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "testing/fake_dasko/script.h"
#include "testing/fake_dasko/test_support.h"
#include "testing/temp_dir.h"

namespace korvo_testing::fake_dasko {
namespace {

namespace sm = korvo_client::server_message;
using korvo_protocol::frame::Cursor;
using ::testing::HasSubstr;

// ---- script parsing ----

TEST(FakeDaskoScript, RefusesMistakesNamingThePlace) {
  // Each row holds one mistake. The expected text leads to its place with member names joined by
  // dots and list positions in brackets, as in steps[0].diff.runs[0].symbols[0], so that a long
  // script can be corrected without searching.
  const struct {
    // Numbers are checked against the type they end up in: 4294967296 is 2^32, one too many for 32
    // bits, and 65536 one too many for 16. A frame of 65535 by 65535 passes that check on both
    // sides and is stopped by the limit of 1048576 cells. "hello" as a notice takes a tag, a
    // length and 5 letters, 7 bytes, so a frame length of 6 cannot hold it.
    std::string_view json;
    // Compared as a part of the message, because some rows give only the end of it, without the
    // place.
    std::string_view error;
  } kCases[] = {
      {R"([1])", "expected an object"},
      {R"({"ready": tru})", "parse error"},
      {R"({"versoins": [20]})", R"(unknown member "versoins")"},
      {R"({"versions": []})", "versions: expected at least one version"},
      {R"({"versions": [20, -1]})", "versions[1]: expected an unsigned integer"},
      {R"({"answer_version": 4294967296})", "answer_version: 4294967296 is out of range"},
      {R"({"ready": 1})", "ready: expected true or false"},
      {R"({"start": {"fail": "x", "bind_delay_ms": 1}})", "start: expected exactly one of"},
      {R"({"steps": [{"franme": {}}]})", R"(steps[0]: unknown step "franme")"},
      {R"({"steps": [{"notice": "a", "close": true}]})",
       "steps[0]: a step has exactly one member, found 2"},
      {R"({"steps": [{"close": false}]})", "steps[0].close: expected true"},
      {R"({"steps": [{"frame": {"widht": 3}}]})", R"(steps[0].frame: unknown member "widht")"},
      {R"({"steps": [{"frame": {"width": 3, "rows": ["abcd"]}}]})",
       "steps[0].frame: row 0 has 4 cells, more than the width of 3"},
      {R"({"steps": [{"frame": {"height": 1, "rows": ["a", "b"]}}]})",
       "steps[0].frame: 2 rows do not fit a height of 1"},
      {R"({"steps": [{"frame": {"width": 65535, "height": 65535}}]})", "more than 1048576 cells"},
      {R"({"steps": [{"frame": {"width": 65536}}]})",
       "steps[0].frame.width: 65536 is out of range"},
      {R"({"steps": [{"frame": {"cursor": [1]}}]})",
       "steps[0].frame.cursor: expected [column, row]"},
      {R"({"steps": [{"diff": {"runs": [{"symbols": [1]}]}}]})",
       "steps[0].diff.runs[0].symbols[0]: expected a string"},
      {R"({"steps": [{"raw_hex": "0 1 2"}]})",
       "steps[0].raw_hex: odd number of hexadecimal digits"},
      {R"({"steps": [{"raw_hex": "zz"}]})", "'z' is not a hexadecimal digit"},
      {R"({"steps": [{"padded_notice": {"text": "hello"}}]})", R"(missing member "frame_length")"},
      {R"({"steps": [{"padded_notice": {"text": "hello", "frame_length": 6}}]})",
       "steps[0].padded_notice.frame_length: the notice alone takes 7 bytes"},
      {R"({"steps": [{"wait_client_frames": 1, "timeout": 5}]})", R"(unknown member "timeout")"},
      {R"({"steps": [{"sidebars": {"left": {"docks": ["a"], "sizes": [-1]}}}]})",
       "steps[0].sidebars.left.sizes[0]: expected an unsigned integer"},
      {R"({"steps": [{"dock_rect": {"button": [1, 2, 3]}}]})",
       "steps[0].dock_rect.button: expected [x, y, w, h]"},
      {R"({"steps": [{"workspaces": [{"id": "w", "nmae": "x"}]}]})",
       R"(steps[0].workspaces[0]: unknown member "nmae")"},
      {R"({"api": {"reply": {}}})", R"(api: unknown member "reply")"},
      {R"({"api": {"replies": []}})", "api.replies: expected an object"},
      {R"({"api": {"replies": {"a.b": {"reslt": 1}}}})",
       R"(api.replies.a.b: unknown reply "reslt")"},
      {R"({"api": {"replies": {"a": {"result": 1, "line": "x"}}}})",
       "api.replies.a: expected exactly one of"},
      {R"({"api": {"default": {"error": {"code": 1}}}})",
       "api.default.error.code: expected a string"},
      {R"({"api": {"default": {"error": {"text": "x"}}}})", R"(unknown member "text")"},
      {R"({"api": {"default": {"silence": false}}})", "api.default.silence: expected true"},
      {R"({"api": {"default": {"lines": ["a", 2]}}})", "api.default.lines[1]: expected a string"},
      {R"({"api": {"default": {"lines": [], "keep_open": 1}}})",
       "api.default.keep_open: expected true or false"},
      {R"({"api": {"default": {"raw": "x", "keep_open": true}}})",
       "api.default: expected exactly one"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.json);
    auto script = parse_script(c.json, "work");
    // Has to stop the test here, since a script that was read has no error to look at.
    ASSERT_FALSE(script);
    EXPECT_THAT(script.error(), HasSubstr(c.error));
    // The start command prints this reason as its error, which has to stay on one line. That goes
    // for the parse error of broken JSON as well.
    EXPECT_EQ(script.error().find('\n'), std::string::npos);
  }
}

TEST(FakeDaskoScript, EmptyScriptIsTheHandshakeWithoutSteps) {
  // The second argument is the session the server runs for. It becomes the announced name only
  // because the script gives none.
  auto script = parse_script("{}", "work");
  ASSERT_TRUE(script) << script.error();
  // Compared as a list, so the order counts too.
  EXPECT_EQ(script->versions, (std::vector<std::uint32_t>{20, 18}));
  // Without an answer_version the Welcome repeats the version that the client offered.
  EXPECT_FALSE(script->answer_version);
  EXPECT_FALSE(script->reject);
  EXPECT_FALSE(script->ready);
  EXPECT_EQ(script->session, "work");
  EXPECT_EQ(script->boot_id, 1u);
  EXPECT_EQ(script->start.kind, StartBehaviour::Kind::Serve);
  EXPECT_TRUE(script->steps.empty());
  // A written script does not echo typing by itself; the demo server does.
  EXPECT_FALSE(script->echo);
}

// The "start" object has exactly one member, and that member decides the kind. Only "fail" brings
// a text along, the one the start command later prints.
TEST(FakeDaskoScript, StartBehaviours) {
  auto fail = parse_script(R"({"start": {"fail": "no disk"}})", "work");
  ASSERT_TRUE(fail);
  EXPECT_EQ(fail->start.kind, StartBehaviour::Kind::Fail);
  EXPECT_EQ(fail->start.message, "no disk");
  auto quiet = parse_script(R"({"start": {"exit_without_socket": true}})", "work");
  ASSERT_TRUE(quiet);
  EXPECT_EQ(quiet->start.kind, StartBehaviour::Kind::ExitWithoutSocket);
}

// Both ways of failing, a file that cannot be read and one with a mistake in it, begin with
// "script", the path and a colon, so that the reader knows which file to open.
TEST(FakeDaskoLoadScript, ReasonNamesTheFile) {
  TempDir dir;
  auto missing = load_script(dir.path() / "none.json", "work");
  ASSERT_FALSE(missing);
  // The path is built again in the same way, which allows comparing the whole text.
  EXPECT_EQ(missing.error(), "script " + (dir.path() / "none.json").string() + ": cannot be read");
  write_file(dir.path() / "bad.json", R"({"steps": [{"nap": 1}]})");
  auto bad = load_script(dir.path() / "bad.json", "work");
  ASSERT_FALSE(bad);
  // The reason from parse_script follows the path unchanged.
  EXPECT_EQ(bad.error(),
            "script " + (dir.path() / "bad.json").string() + R"(: steps[0]: unknown step "nap")");
}

TEST(FakeDaskoWelcome, AnswersAsTheScriptSays) {
  // A Script made without any JSON accepts versions 20 and 18, the same as an empty script file.
  Script accepts;
  Script fixed;
  fixed.answer_version = 19;
  Script refuses;
  refuses.reject = "session is busy";
  // Set together with a rejection to show which one wins: the answer carries 20 and the reason,
  // not 19.
  refuses.answer_version = 19;
  const struct {
    // A reference to one of the three scripts above, which therefore have to be declared before
    // the table and outlive it.
    const Script& script;
    std::uint32_t offered;
    sm::Welcome expected;
  } kCases[] = {
      {accepts, 20, {20, std::nullopt}},
      {accepts, 18, {18, std::nullopt}},
      {accepts, 19, {20, "protocol version mismatch: expected 20, got 19"}},
      {fixed, 20, {19, std::nullopt}},
      {fixed, 18, {19, std::nullopt}},
      {refuses, 20, {20, "session is busy"}},
  };
  // A fixed answer of 19 goes out for 20 and for 18 alike, with no error in it, so a client can be
  // given a version it did not offer. Without a fixed answer, an offer of 19 is refused with 20
  // and the mismatch text.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.offered);
    EXPECT_EQ(welcome_for(c.script, c.offered), c.expected);
  }
}

TEST(FakeDaskoScript, ApiRepliesByMethodThenDefault) {
  // One method for each kind of reply. The text of "line" and "raw" is not checked, so "{oops" is
  // accepted, and a script can make the server answer with broken JSON.
  auto script = parse_script(R"({"api": {"replies": {
      "a": {"result": {"x": [1, null]}}, "b": {"error": {"code": "not_found", "message": "gone"}},
      "c": {"line": "{oops"}, "d": {"raw": "no feed"}, "e": {"silence": true},
      "f": {"lines": ["1", "2"], "keep_open": true}, "g": {"lines": []}},
    "default": {"error": {}}}})",
                             "work");
  ASSERT_TRUE(script) << script.error();
  // A reference into the script, so the script has to stay alive for all the lookups that follow.
  const ApiScript& api = script->api;
  // The result is kept as a JSON value and not as text, so the expected side is parsed too and
  // spacing does not matter.
  EXPECT_EQ(
      api_reply_for(api, "a"),
      ApiReply(api_reply::Result{korvo_client::parse_json_or_discarded(R"({"x": [1, null]})")}));
  EXPECT_EQ(api_reply_for(api, "b"), ApiReply(api_reply::Failure{"not_found", "gone"}));
  EXPECT_EQ(api_reply_for(api, "c"), ApiReply(api_reply::Line{"{oops"}));
  EXPECT_EQ(api_reply_for(api, "d"), ApiReply(api_reply::Raw{"no feed"}));
  EXPECT_EQ(api_reply_for(api, "e"), ApiReply(api_reply::Silence{}));
  EXPECT_EQ(api_reply_for(api, "f"), ApiReply(api_reply::Lines{{"1", "2"}, true}));
  // An empty list is allowed, and keep_open is false unless the script sets it.
  EXPECT_EQ(api_reply_for(api, "g"), ApiReply(api_reply::Lines{{}, false}));
  // A method without a reply of its own gets the default. An "error" with no members is valid, and
  // its code and message are empty.
  EXPECT_EQ(api_reply_for(api, "zzz"), ApiReply(api_reply::Failure{"", ""}));

  // Without a script member, nothing is known; the demo knows "pane.current".
  EXPECT_EQ(api_reply_for(parse_script("{}", "work")->api, "pane.current"),
            ApiReply(api_reply::Failure{"unknown_method", "unknown method pane.current"}));
  // The demo has this one answer built in, so a client that asks for its pane gets "%1" without
  // any script.
  EXPECT_EQ(api_reply_for(demo_script("work").api, "pane.current"),
            ApiReply(api_reply::Result{korvo_client::Json{{"pane", "%1"}}}));
}
}  // namespace
}  // namespace korvo_testing::fake_dasko

