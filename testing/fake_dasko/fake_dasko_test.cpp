// testing/fake_dasko/fake_dasko_test.cpp — the fake daemon's script reader, screens, log texts
// and request answers, without starting the program.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "korvo_client/codec.h"
#include "korvo_client/command.h"
#include "korvo_client/control.h"
#include "korvo_client/discovery.h"
#include "korvo_client/json.h"
#include "korvo_client/unique_fd.h"
#include "testing/fake_dasko/api_server.h"
#include "testing/fake_dasko/event_log.h"
#include "testing/fake_dasko/screen.h"
#include "testing/fake_dasko/script.h"
#include "testing/fake_dasko/test_support.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_testing::fake_dasko {
namespace {

namespace fs = std::filesystem;
namespace sm = korvo_client::server_message;
namespace cm = korvo_client::client_message;
using korvo_client::ClientMessage;
using korvo_client::KeyCode;
using korvo_client::ServerMessage;
using korvo_client::UniqueFd;
using korvo_protocol::frame::Cursor;
using ::testing::HasSubstr;

// ---- script parsing ----

TEST(FakeDaskoScript, RefusesMistakesNamingThePlace) {
  const struct {
    std::string_view json;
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
    ASSERT_FALSE(script);
    EXPECT_THAT(script.error(), HasSubstr(c.error));
    EXPECT_EQ(script.error().find('\n'), std::string::npos);
  }
}

TEST(FakeDaskoScript, EmptyScriptIsTheHandshakeWithoutSteps) {
  auto script = parse_script("{}", "work");
  ASSERT_TRUE(script) << script.error();
  EXPECT_EQ(script->versions, (std::vector<std::uint32_t>{20, 18}));
  EXPECT_FALSE(script->answer_version);
  EXPECT_FALSE(script->reject);
  EXPECT_FALSE(script->ready);
  EXPECT_EQ(script->session, "work");
  EXPECT_EQ(script->boot_id, 1u);
  EXPECT_EQ(script->start.kind, StartBehaviour::Kind::Serve);
  EXPECT_TRUE(script->steps.empty());
  EXPECT_FALSE(script->echo);
}

TEST(FakeDaskoScript, ReadsEveryMemberAndStep) {
  auto script = parse_script(R"({
    "versions": [19], "answer_version": 21, "reject": "busy", "ready": true,
    "session": "s", "boot_id": 18446744073709551615, "start": {"bind_delay_ms": 300},
    "steps": [
      {"frame": {"width": 4, "height": 2, "rows": ["ab", "é😀"], "cursor": [1, 1],
                 "cursor_visible": true,
                 "hyperlinks": [{"start": 0, "end": 2, "uri": "https://example.com"}],
                 "sequenced": 5}},
      {"frame": {}},
      {"diff": {"width": 4, "height": 2, "runs": [{"start": 3, "fg": 16777216, "bg": 1, "mods": 64,
                "symbols": ["H", "i"]}], "cursor": [2, 0], "cursor_visible": true}},
      {"notice": "n"}, {"clipboard": "c"}, {"open_url": "https://example.com"},
      {"raw_hex": "05000000 0401\n78"},
      {"padded_notice": {"text": "x", "frame_length": 67108864}},
      {"sleep_ms": 1},
      {"wait_client_frames": 2},
      {"wait_client_frames": 1, "timeout_ms": 10},
      {"close": true},
      {"exit": true}
    ]})",
                             "work");
  ASSERT_TRUE(script) << script.error();
  EXPECT_EQ(script->versions, (std::vector<std::uint32_t>{19}));
  EXPECT_EQ(script->answer_version, 21u);
  EXPECT_EQ(script->reject, "busy");
  EXPECT_TRUE(script->ready);
  EXPECT_EQ(script->session, "s");
  EXPECT_EQ(script->boot_id, 18446744073709551615u);
  EXPECT_EQ(script->start.kind, StartBehaviour::Kind::BindDelay);
  EXPECT_EQ(script->start.delay, std::chrono::milliseconds(300));
  ASSERT_EQ(script->steps.size(), 13u);

  korvo_protocol::frame::FrameData frame;
  frame.width = 4;
  frame.height = 2;
  frame.cells.resize(8);
  frame.cells[0].symbol = "a";
  frame.cells[1].symbol = "b";
  frame.cells[4].symbol = "é";
  frame.cells[5].symbol = "😀";
  frame.cursor = Cursor{1, 1};
  frame.cursor_visible = true;
  frame.hyperlinks = {{0, 2, "https://example.com"}};
  EXPECT_EQ(script->steps[0], Step(step::Send{sm::SequencedFrame{5, frame}}));

  const auto* blank = std::get_if<step::Send>(&script->steps[1]);
  ASSERT_NE(blank, nullptr);
  const auto* blank_frame = std::get_if<sm::FrameData>(&blank->message);
  ASSERT_NE(blank_frame, nullptr);
  EXPECT_EQ(blank_frame->frame.width, 80);
  EXPECT_EQ(blank_frame->frame.height, 24);
  EXPECT_EQ(blank_frame->frame.cells.size(), 80u * 24u);
  EXPECT_FALSE(blank_frame->frame.cursor);

  korvo_protocol::frame::FrameDiff diff;
  diff.width = 4;
  diff.height = 2;
  diff.runs = {{3, 16777216, 1, 64, {"H", "i"}}};
  diff.cursor = Cursor{2, 0};
  diff.cursor_visible = true;
  EXPECT_EQ(script->steps[2], Step(step::Send{sm::FrameDiff{diff}}));
  EXPECT_EQ(script->steps[3], Step(step::Send{sm::Notice{"n"}}));
  EXPECT_EQ(script->steps[4], Step(step::Send{sm::Clipboard{"c"}}));
  EXPECT_EQ(script->steps[5], Step(step::Send{sm::OpenUrl{"https://example.com"}}));
  EXPECT_EQ(script->steps[6], Step(step::Raw{bytes_of({5, 0, 0, 0, 4, 1, 0x78})}));
  EXPECT_EQ(script->steps[7], Step(step::PaddedNotice{"x", 67108864}));
  EXPECT_EQ(script->steps[8], Step(step::Sleep{std::chrono::milliseconds(1)}));
  EXPECT_EQ(script->steps[9], Step(step::WaitClientFrames{2, std::chrono::milliseconds(5000)}));
  EXPECT_EQ(script->steps[10], Step(step::WaitClientFrames{1, std::chrono::milliseconds(10)}));
  EXPECT_EQ(script->steps[11], Step(step::Close{}));
  EXPECT_EQ(script->steps[12], Step(step::Exit{}));
}

TEST(FakeDaskoScript, ReadsTrackedClipboardSoundAndHandshakeDelay) {
  auto script = parse_script(R"({"handshake_delay_ms": 5000, "steps": [
      {"clipboard_tracked": {"text": "hello", "receipt": 42}},
      {"sound": {"cue": 1, "style": 2}}]})",
                             "work");
  ASSERT_TRUE(script) << script.error();
  EXPECT_EQ(script->handshake_delay, std::chrono::milliseconds(5000));
  ASSERT_EQ(script->steps.size(), 2u);
  EXPECT_EQ(script->steps[0], Step(step::Send{sm::ClipboardTracked{"hello", 42}}));
  EXPECT_EQ(script->steps[1], Step(step::Send{sm::SoundSignal{korvo_client::SoundSignal{1, 2}}}));
  EXPECT_FALSE(parse_script(R"({"steps": [{"sound": {"cue": 256}}]})", "work"));
}

TEST(FakeDaskoScript, ReadsTheShellSideMessages) {
  auto script = parse_script(R"({"steps": [
      {"sidebars": {"revision": 4, "left": {"visible": true, "width": 30,
                    "docks": ["files", "agents"], "sizes": [10, 20]},
                    "right": {"docks": ["agents"]}, "workspace_paths": true}},
      {"dock_rect": {"x": 1, "y": 2, "w": 30, "h": 4, "paths": true,
                     "session_slot": [1, 2, 3, 4]}},
      {"dock_rect": null},
      {"workspaces": [{"id": "w1", "name": "api", "cwd": "/src/api", "branch": "main",
                       "index": 2, "active": true}, {"id": "w2"}]}]})",
                             "work");
  ASSERT_TRUE(script) << script.error();
  ASSERT_EQ(script->steps.size(), 4u);

  korvo_client::ShellSidebars sidebars;
  sidebars.revision = 4;
  sidebars.layout.left = {true, 30, {"files", "agents"}, {10, 20}};
  sidebars.layout.right = {false, 0, {"agents"}, {}};
  sidebars.workspace_paths = true;
  EXPECT_EQ(script->steps[0], Step(step::Send{sm::ShellSidebars{sidebars}}));

  korvo_client::ShellDockRect rect;
  rect.x = 1;
  rect.y = 2;
  rect.w = 30;
  rect.h = 4;
  rect.paths = true;
  rect.session_slot = korvo_client::ShellDockBlock{1, 2, 3, 4};
  EXPECT_EQ(script->steps[1], Step(step::Send{sm::DockRect{rect}}));
  EXPECT_EQ(script->steps[2], Step(step::Send{sm::DockRect{std::nullopt}}));

  korvo_client::ShellWorkspace first;
  first.id = "w1";
  first.name = "api";
  first.cwd = "/src/api";
  first.branch = "main";
  first.index = 2;
  first.active = true;
  korvo_client::ShellWorkspace second;
  second.id = "w2";
  EXPECT_EQ(script->steps[3], Step(step::Send{sm::Workspaces{{first, second}}}));
}

TEST(FakeDaskoScript, StartBehaviours) {
  auto fail = parse_script(R"({"start": {"fail": "no disk"}})", "work");
  ASSERT_TRUE(fail);
  EXPECT_EQ(fail->start.kind, StartBehaviour::Kind::Fail);
  EXPECT_EQ(fail->start.message, "no disk");
  auto quiet = parse_script(R"({"start": {"exit_without_socket": true}})", "work");
  ASSERT_TRUE(quiet);
  EXPECT_EQ(quiet->start.kind, StartBehaviour::Kind::ExitWithoutSocket);
}

TEST(FakeDaskoLoadScript, ReasonNamesTheFile) {
  TempDir dir;
  auto missing = load_script(dir.path() / "none.json", "work");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "script " + (dir.path() / "none.json").string() + ": cannot be read");
  write_file(dir.path() / "bad.json", R"({"steps": [{"nap": 1}]})");
  auto bad = load_script(dir.path() / "bad.json", "work");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(),
            "script " + (dir.path() / "bad.json").string() + R"(: steps[0]: unknown step "nap")");
}

TEST(FakeDaskoWelcome, AnswersAsTheScriptSays) {
  Script accepts;
  Script fixed;
  fixed.answer_version = 19;
  Script refuses;
  refuses.reject = "session is busy";
  refuses.answer_version = 19;
  const struct {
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
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.offered);
    EXPECT_EQ(welcome_for(c.script, c.offered), c.expected);
  }
}

TEST(FakeDaskoScript, ApiRepliesByMethodThenDefault) {
  auto script = parse_script(R"({"api": {"replies": {
      "a": {"result": {"x": [1, null]}}, "b": {"error": {"code": "not_found", "message": "gone"}},
      "c": {"line": "{oops"}, "d": {"raw": "no feed"}, "e": {"silence": true},
      "f": {"lines": ["1", "2"], "keep_open": true}, "g": {"lines": []}},
    "default": {"error": {}}}})",
                             "work");
  ASSERT_TRUE(script) << script.error();
  const ApiScript& api = script->api;
  EXPECT_EQ(
      api_reply_for(api, "a"),
      ApiReply(api_reply::Result{korvo_client::parse_json_or_discarded(R"({"x": [1, null]})")}));
  EXPECT_EQ(api_reply_for(api, "b"), ApiReply(api_reply::Failure{"not_found", "gone"}));
  EXPECT_EQ(api_reply_for(api, "c"), ApiReply(api_reply::Line{"{oops"}));
  EXPECT_EQ(api_reply_for(api, "d"), ApiReply(api_reply::Raw{"no feed"}));
  EXPECT_EQ(api_reply_for(api, "e"), ApiReply(api_reply::Silence{}));
  EXPECT_EQ(api_reply_for(api, "f"), ApiReply(api_reply::Lines{{"1", "2"}, true}));
  EXPECT_EQ(api_reply_for(api, "g"), ApiReply(api_reply::Lines{{}, false}));
  EXPECT_EQ(api_reply_for(api, "zzz"), ApiReply(api_reply::Failure{"", ""}));

  // Without a script member, nothing is known; the demo knows "pane.current".
  EXPECT_EQ(api_reply_for(parse_script("{}", "work")->api, "pane.current"),
            ApiReply(api_reply::Failure{"unknown_method", "unknown method pane.current"}));
  EXPECT_EQ(api_reply_for(demo_script("work").api, "pane.current"),
            ApiReply(api_reply::Result{korvo_client::Json{{"pane", "%1"}}}));
}

TEST(FakeDaskoApi, AnswersEchoTheRequestId) {
  auto script = parse_script(R"({"api": {"replies": {
      "r": {"result": [1]}, "e": {"error": {"code": "busy", "message": "try later"}},
      "l": {"line": "not json"}, "w": {"raw": "{\"id\""}, "s": {"silence": true},
      "f": {"lines": ["{\"event\":\"a\"}", ""], "keep_open": true}}}})",
                             "work");
  ASSERT_TRUE(script) << script.error();
  const struct {
    std::string_view line;
    ApiAnswer answer;
  } kCases[] = {
      {R"({"id":"7","method":"r","params":{}})", {"{\"id\":\"7\",\"result\":[1]}\n", false}},
      {R"({"method":"r"})", {"{\"id\":null,\"result\":[1]}\n", false}},
      {R"({"id":3,"method":"e"})",
       {R"({"id":3,"error":{"code":"busy","message":"try later"}})"
        "\n",
        false}},
      {R"({"id":"1","method":"nope"})",
       {R"({"id":"1","error":{"code":"unknown_method","message":"unknown method nope"}})"
        "\n",
        false}},
      {R"({"id":"1","method":"l"})", {"not json\n", false}},
      {R"({"id":"1","method":"w"})", {R"({"id")", false}},
      {R"({"id":"1","method":"s"})", {"", true}},
      {R"({"id":"1","method":"f"})", {"{\"event\":\"a\"}\n\n", true}},
      {R"({"id":"2","method":7})",
       {R"({"id":"2","error":{"code":"bad_request","message":"expected a JSON object with a text \"method\""}})"
        "\n",
        false}},
      {"not json",
       {R"({"id":null,"error":{"code":"bad_request","message":"expected a JSON object with a text \"method\""}})"
        "\n",
        false}},
      {"\xff\"",
       {R"({"id":null,"error":{"code":"bad_request","message":"expected a JSON object with a text \"method\""}})"
        "\n",
        false}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(answer_request(script->api, c.line), c.answer);
  }
}

// ---- screens ----

TEST(FakeDaskoScreen, DemoFrameGreetsTheSession) {
  const auto frame = demo_frame("work");
  EXPECT_EQ(frame.width, 80);
  EXPECT_EQ(frame.height, 24);
  EXPECT_EQ(row_text(frame, 0), "") << "the daemon's own line";
  EXPECT_EQ(row_text(frame, 1), "fake Dasko session work");
  EXPECT_EQ(row_text(frame, 2), "this is the test daemon of korvo");
  EXPECT_EQ(row_text(frame, 3), "");
  EXPECT_EQ(frame.cursor, (Cursor{0, 4}));
  EXPECT_TRUE(frame.cursor_visible);
  // The longest valid name overruns the width and is cut, not refused.
  EXPECT_EQ(row_text(demo_frame(std::string(64, 'n')), 1).size(), 80u);
}

TEST(FakeDaskoScreen, EchoWritesAtTheCursorAndWraps) {
  const struct {
    Cursor before;
    Cursor after;
    std::uint32_t start;
  } kCases[] = {
      {{0, 3}, {1, 3}, 3 * 80},
      {{79, 3}, {0, 4}, 3 * 80 + 79},
      {{79, 23}, {0, 0}, 23 * 80 + 79},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.start);
    Cursor cursor = c.before;
    const auto diff = echo_diff(cursor, 80, 24, U'é');
    EXPECT_EQ(cursor, c.after);
    ASSERT_EQ(diff.runs.size(), 1u);
    EXPECT_EQ(diff.runs[0].start, c.start);
    EXPECT_EQ(diff.runs[0].symbols, std::vector<korvo_protocol::frame::Symbol>{"é"});
    EXPECT_EQ(diff.cursor, c.after);
    EXPECT_TRUE(diff.cursor_visible);
  }
}

// ---- log lines ----

TEST(FakeDaskoLog, DescribesClientMessagesCompactly) {
  cm::Key ctrl_c{{KeyCode::character(U'c'), korvo_client::kModControl,
                  korvo_client::KeyEventKind::Release, 0}};
  cm::Mouse down{
      {{korvo_client::MouseKind::Kind::Down, korvo_client::MouseButton::Right}, 10, 2, 0}};
  const struct {
    ClientMessage msg;
    std::string_view text;
  } kCases[] = {
      {cm::Hello{20, 159, 43}, "Hello version=20 columns=159 rows=43"},
      {cm::Key{{KeyCode::character(U'a')}}, R"(Key code=Char("a") modifiers=0 kind=Press state=0)"},
      {ctrl_c, R"(Key code=Char("c") modifiers=2 kind=Release state=0)"},
      {cm::Key{{KeyCode{KeyCode::Kind::Enter}}}, "Key code=Enter modifiers=0 kind=Press state=0"},
      {cm::Key{{KeyCode::function(5)}}, "Key code=Function(5) modifiers=0 kind=Press state=0"},
      {down, "Mouse kind=Down(Right) column=10 row=2 modifiers=0"},
      {cm::Paste{"a\nb\"c"}, R"(Paste text="a\nb\"c")"},
      {cm::Resize{80, 24, 80, 24}, "Resize columns=80 rows=24 second_columns=80 second_rows=24"},
      {cm::PeekMode{korvo_client::PeekKind::Preview}, "PeekMode kind=Preview"},
      {cm::DockRequest{}, "DockRequest first=none second=1 third=1 fourth=0 fifth=0 sixth=0"},
      {cm::TerminalColors{}, "TerminalColors colors=absent"},
      {cm::Keepalive{3}, "Keepalive counter=3"},
      {cm::ClipboardReceipt{9}, "ClipboardReceipt receipt=9"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(describe(c.msg), c.text);
  }
}

TEST(FakeDaskoLog, RecvLineShowsPayloadHexAndDecoding) {
  EXPECT_EQ(recv_line(1, bytes_of({0x00, 0x14, 0x9f, 0x2b})),
            "recv 1 00149f2b Hello version=20 columns=159 rows=43");
  EXPECT_THAT(recv_line(2, bytes_of({0x12})),
              ::testing::StartsWith("recv 2 12 undecodable: invalid value: integer `18`"));
  const std::vector<std::uint8_t> big(kLoggedPayloadBytes + 1, 0xab);
  const std::string hex_text = hex(big);
  EXPECT_EQ(hex_text.size(), kLoggedPayloadBytes * 2 + 3);
  EXPECT_TRUE(hex_text.ends_with("ab..."));
}

TEST(FakeDaskoLog, StartLineMarksUnsetVariables) {
  const std::vector<std::string> args{"--session", "work", "server", "start"};
  EXPECT_EQ(start_line(args, "/tmp/h", std::nullopt, ""),
            "start argv=--session work server start DASKO_HOME=/tmp/h DASKO_SESSION=<unset> "
            "COLORTERM=");
}

// ---- the program, over real sockets ----

}  // namespace
}  // namespace korvo_testing::fake_dasko
