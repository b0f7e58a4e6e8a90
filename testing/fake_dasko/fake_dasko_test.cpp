// testing/fake_dasko/fake_dasko_test.cpp — the fake daemon's script reader, screens and log texts,
// and the program itself over real sockets.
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
#include "korvo_client/unique_fd.h"
#include "testing/fake_dasko/api_server.h"
#include "testing/fake_dasko/event_log.h"
#include "testing/fake_dasko/screen.h"
#include "testing/fake_dasko/script.h"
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

std::vector<std::uint8_t> bytes_of(std::initializer_list<int> list) {
  std::vector<std::uint8_t> out;
  for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

std::string row_text(const korvo_protocol::frame::FrameData& frame, std::uint16_t row) {
  std::string out;
  for (std::uint16_t c = 0; c < frame.width; ++c) {
    const auto& symbol = frame.cells[std::size_t{row} * frame.width + c].symbol;
    out += symbol.empty() ? " " : symbol;
  }
  return out.substr(0, out.find_last_not_of(' ') + 1);
}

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
  EXPECT_EQ(api_reply_for(api, "a"),
            ApiReply(api_reply::Result{korvo_client::Json::parse(R"({"x": [1, null]})")}));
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
  EXPECT_EQ(row_text(frame, 0), "fake Dasko session work");
  EXPECT_EQ(row_text(frame, 1), "this is the test daemon of korvo");
  EXPECT_EQ(row_text(frame, 2), "");
  EXPECT_EQ(frame.cursor, (Cursor{0, 3}));
  EXPECT_TRUE(frame.cursor_visible);
  // The longest valid name overruns the width and is cut, not refused.
  EXPECT_EQ(row_text(demo_frame(std::string(64, 'n')), 0).size(), 80u);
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
    EXPECT_EQ(diff.runs[0].symbols, std::vector<std::string>{"é"});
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

struct Finished {
  int status = -1;
  std::string err;
  std::string out;
};

std::string read_to_end(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// Runs fake-dasko with `args` and its environment changed as given, `input` on its stdin (small
// enough for a pipe's buffer); waits for it to exit.
Finished run_fake_dasko(const korvo_client::Command& command, std::string_view input = {}) {
  const auto argv_text = command.argv();
  const auto env_text = command.environment();
  std::vector<char*> argv, envp;
  for (const auto& a : argv_text) argv.push_back(const_cast<char*>(a.c_str()));
  for (const auto& e : env_text) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  int err_pipe[2], out_pipe[2], in_pipe[2];
  if (::pipe2(err_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0 ||
      ::pipe2(in_pipe, O_CLOEXEC) != 0) {
    return {};
  }
  if (::write(in_pipe[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    return {};
  }
  ::close(in_pipe[1]);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in_pipe[0], 0);
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    ::execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  Finished out;
  // Outputs are small: stdout to its end first cannot block the child on a full stderr.
  out.out = read_to_end(out_pipe[0]);
  out.err = read_to_end(err_pipe[0]);
  ::close(out_pipe[0]);
  ::close(err_pipe[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (out.err.ends_with('\n')) out.err.pop_back();
  return out;
}

// A client end of the session socket that reads frames with a time limit, so that a broken server
// fails the test instead of hanging it.
class Peer {
 public:
  static std::optional<Peer> connect(const fs::path& path) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      return std::nullopt;
    }
    const timeval limit{5, 0};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return Peer(std::move(fd));
  }

  void send_raw(std::span<const std::uint8_t> bytes) {
    ASSERT_EQ(::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  void send(const ClientMessage& msg) {
    std::vector<std::uint8_t> payload;
    korvo_client::codec::encode(msg, payload);
    std::vector<std::uint8_t> frame = length_of(payload.size());
    frame.insert(frame.end(), payload.begin(), payload.end());
    send_raw(frame);
  }
  // The next frame's payload; none at end of stream or after the time limit.
  std::optional<std::vector<std::uint8_t>> read_frame() {
    std::vector<std::uint8_t> head(4);
    if (!read_exact(head)) return std::nullopt;
    const std::uint32_t length =
        head[0] | head[1] << 8 | head[2] << 16 | std::uint32_t{head[3]} << 24;
    std::vector<std::uint8_t> payload(length);
    if (!read_exact(payload)) return std::nullopt;
    return payload;
  }
  std::optional<ServerMessage> read_message(std::uint32_t version = 20) {
    auto payload = read_frame();
    if (!payload) return std::nullopt;
    auto msg = korvo_client::codec::decode_server(*payload, version);
    if (!msg) return std::nullopt;
    return *msg;
  }
  // Whether the server closed the connection (rather than sending more or staying silent).
  bool at_end() {
    std::uint8_t byte;
    return ::recv(fd_.get(), &byte, 1, 0) == 0;
  }

  static std::vector<std::uint8_t> length_of(std::size_t n) {
    return bytes_of({static_cast<int>(n & 0xff), static_cast<int>(n >> 8 & 0xff),
                     static_cast<int>(n >> 16 & 0xff), static_cast<int>(n >> 24 & 0xff)});
  }

 private:
  explicit Peer(UniqueFd fd) : fd_(std::move(fd)) {}
  bool read_exact(std::span<std::uint8_t> out) {
    while (!out.empty()) {
      const ssize_t n = ::recv(fd_.get(), out.data(), out.size(), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      out = out.subspan(static_cast<std::size_t>(n));
    }
    return true;
  }
  UniqueFd fd_;
};

const std::vector<std::uint8_t> kHello20 = bytes_of({4, 0, 0, 0, 0x00, 0x14, 0x9f, 0x2b});

bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A daemon home of its own under /tmp (short enough for socket paths), and no server left
// running at the end, whatever failed.
class FakeDaskoProgram : public ::testing::Test {
 protected:
  FakeDaskoProgram() {
    std::string pattern = "/tmp/fdk-XXXXXX";
    home_ = ::mkdtemp(pattern.data());
  }
  ~FakeDaskoProgram() override {
    std::error_code ec;
    fs::remove_all(home_, ec);
  }
  void TearDown() override {
    std::vector<fs::path> pid_files{home_ / "fake-dasko.pid"};
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(home_ / "sessions", ec)) {
      pid_files.push_back(entry.path() / "fake-dasko.pid");
    }
    for (const auto& file : pid_files) {
      int pid = 0;
      if (std::ifstream(file) >> pid && pid > 0 && is_fake_dasko(pid)) {
        ::kill(pid, SIGTERM);
        if (!eventually([&] { return !is_fake_dasko(pid); })) ::kill(pid, SIGKILL);
      }
    }
  }

  static bool is_fake_dasko(pid_t pid) {
    std::error_code ec;
    auto exe = fs::read_symlink(fmt::format("/proc/{}/exe", pid), ec);
    return !ec && exe == fs::canonical(FAKE_DASKO_PATH);
  }

  korvo_client::Command command(std::initializer_list<std::string> args) const {
    korvo_client::Command cmd(FAKE_DASKO_PATH);
    for (const auto& a : args) cmd.arg(a);
    cmd.env("DASKO_HOME", home_.string()).env_remove("DASKO_SESSION").env_remove("FAKE_DASKO_LOG");
    if (script_) {
      cmd.env("FAKE_DASKO_SCRIPT", script_->string());
    } else {
      cmd.env_remove("FAKE_DASKO_SCRIPT");
    }
    return cmd;
  }
  Finished run(std::initializer_list<std::string> args, std::string_view input = {}) const {
    return run_fake_dasko(command(args), input);
  }
  void use_script(std::string_view json) {
    script_ = home_ / "script.json";
    write_file(*script_, json);
  }

  fs::path session_dir(std::string_view name) const { return home_ / "sessions" / name; }
  fs::path socket(std::string_view name) const { return session_dir(name) / "dasko-client.sock"; }
  fs::path api_socket(std::string_view name) const { return session_dir(name) / "dasko.sock"; }
  std::string log_of(const fs::path& dir) const {
    std::ifstream in(dir / "fake-dasko.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string log(std::string_view name) const { return log_of(session_dir(name)); }

  fs::path home_;
  std::optional<fs::path> script_;
};

TEST_F(FakeDaskoProgram, DemoServerGreetsEchoesTypingAndStops) {
  const Finished started = run({"--session", "work", "server", "start"});
  ASSERT_EQ(started.status, 0) << started.err;
  EXPECT_EQ(started.err, "");
  EXPECT_TRUE(fs::exists(session_dir("work") / "fake-dasko.pid"));

  auto peer = Peer::connect(socket("work"));
  ASSERT_TRUE(peer);
  peer->send_raw(kHello20);
  // The handshake byte for byte: Welcome{20, none}, Ready{false}, EndpointIdentity{1, "work"}.
  EXPECT_EQ(peer->read_frame(), bytes_of({0x00, 0x14, 0x00}));
  EXPECT_EQ(peer->read_frame(), bytes_of({0x0b, 0x00}));
  EXPECT_EQ(peer->read_frame(), bytes_of({0x12, 0x01, 0x04, 'w', 'o', 'r', 'k'}));
  auto screen = peer->read_message();
  ASSERT_TRUE(screen);
  const auto* full = std::get_if<sm::FrameData>(&*screen);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->frame, demo_frame("work"));

  peer->send(cm::Key{{KeyCode::character(U'x')}});
  peer->send(cm::Key{{KeyCode::character(U'c'), korvo_client::kModControl}});  // not echoed
  peer->send(cm::Key{{KeyCode::character(U'y')}});
  for (const auto& [symbol, start, after] :
       {std::tuple{"x", 240u, Cursor{1, 3}}, std::tuple{"y", 241u, Cursor{2, 3}}}) {
    auto echo = peer->read_message();
    ASSERT_TRUE(echo);
    const auto* diff = std::get_if<sm::FrameDiff>(&*echo);
    ASSERT_NE(diff, nullptr);
    ASSERT_EQ(diff->diff.runs.size(), 1u);
    EXPECT_EQ(diff->diff.runs[0].start, start);
    EXPECT_EQ(diff->diff.runs[0].symbols, std::vector<std::string>{symbol});
    EXPECT_EQ(diff->diff.cursor, after);
  }

  const std::string text = log("work");
  EXPECT_THAT(text, HasSubstr("start argv=--session work server start DASKO_HOME=" +
                              home_.string() + " DASKO_SESSION=<unset> COLORTERM="));
  EXPECT_THAT(text, HasSubstr("\naccept 1\nrecv 1 00149f2b Hello version=20 columns=159 rows=43\n"
                              "recv 1 010f78000000 Key code=Char(\"x\") modifiers=0 kind=Press "
                              "state=0\n"));

  const Finished stopped = run({"session", "stop", "work"});
  EXPECT_EQ(stopped.status, 0) << stopped.err;
  EXPECT_FALSE(fs::exists(socket("work")));
  EXPECT_FALSE(fs::exists(session_dir("work") / "fake-dasko.pid"));
  EXPECT_TRUE(peer->at_end());
  EXPECT_TRUE(log("work").ends_with("closed 1\nstopped\n"));

  const Finished again = run({"session", "stop", "work"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "no server is running for session work");
}

TEST_F(FakeDaskoProgram, DefaultSessionAcceptsBothVersionsAndRefusesOthers) {
  ASSERT_EQ(run({"server", "start"}).status, 0);
  const fs::path path = home_ / "dasko-client.sock";
  for (std::uint32_t offered : {20u, 18u}) {
    SCOPED_TRACE(offered);
    auto peer = Peer::connect(path);
    ASSERT_TRUE(peer);
    peer->send(cm::Hello{offered, 80, 24});
    EXPECT_EQ(peer->read_message(offered), ServerMessage(sm::Welcome{offered, std::nullopt}));
    EXPECT_EQ(peer->read_message(offered), ServerMessage(sm::Ready{false}));
    EXPECT_EQ(peer->read_message(offered), ServerMessage(sm::EndpointIdentity{1, "default"}));
    auto screen = peer->read_message(offered);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(std::holds_alternative<sm::FrameData>(*screen));
  }
  auto refused = Peer::connect(path);
  ASSERT_TRUE(refused);
  refused->send(cm::Hello{19, 80, 24});
  EXPECT_EQ(refused->read_message(),
            ServerMessage(sm::Welcome{20, "protocol version mismatch: expected 20, got 19"}));
  EXPECT_TRUE(refused->at_end());
  EXPECT_THAT(log_of(home_), HasSubstr("start argv=server start "));
}

TEST_F(FakeDaskoProgram, ScriptedConnectionPlaysItsSteps) {
  use_script(R"({"ready": true, "session": "other", "boot_id": 7, "steps": [
      {"wait_client_frames": 1},
      {"notice": "hi"},
      {"raw_hex": "02000000 04 03"},
      {"padded_notice": {"text": "x", "frame_length": 100}},
      {"frame": {"width": 2, "height": 1, "rows": ["ab"],
                 "hyperlinks": [{"start": 0, "end": 1, "uri": "u"}]}},
      {"wait_client_frames": 5, "timeout_ms": 20},
      {"close": true}]})");
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  for (std::uint32_t offered : {20u, 18u}) {
    SCOPED_TRACE(offered);
    auto peer = Peer::connect(socket("work"));
    ASSERT_TRUE(peer);
    peer->send(cm::Hello{offered, 80, 24});
    EXPECT_EQ(peer->read_message(offered), ServerMessage(sm::Welcome{offered, std::nullopt}));
    EXPECT_EQ(peer->read_message(offered), ServerMessage(sm::Ready{true}));
    EXPECT_EQ(peer->read_message(offered), ServerMessage(sm::EndpointIdentity{7, "other"}));
    peer->send(cm::TerminalColors{});
    // The colours answer belongs to the handshake: the wait needs one frame more.
    peer->send(cm::Paste{"p"});
    EXPECT_EQ(peer->read_message(offered), ServerMessage(sm::Notice{"hi"}));
    EXPECT_EQ(peer->read_frame(), bytes_of({0x04, 0x03}));  // cut short: input ends early
    auto padded = peer->read_frame();
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->size(), 100u);
    EXPECT_EQ(korvo_client::codec::decode_server(*padded).value(), ServerMessage(sm::Notice{"x"}));
    auto screen = peer->read_message(offered);
    ASSERT_TRUE(screen);
    const auto* full = std::get_if<sm::FrameData>(&*screen);
    ASSERT_NE(full, nullptr);
    // Under version 18 a frame travels without its hyperlinks.
    EXPECT_EQ(full->frame.hyperlinks.size(), offered == 18 ? 0u : 1u);
    EXPECT_TRUE(peer->at_end());
  }
  ASSERT_TRUE(eventually([&] { return log("work").ends_with("closed 2\n"); }));
  const std::string text = log("work");
  EXPECT_THAT(text, HasSubstr("recv 1 0c00 TerminalColors colors=absent\n"
                              "recv 1 030170 Paste text=\"p\"\n"));
  EXPECT_THAT(text, HasSubstr("timeout 1 waiting for 5 client frames, got 1\nclosed 1\n"));
}

TEST_F(FakeDaskoProgram, ExitStepTakesTheWholeServerDown) {
  use_script(R"({"steps": [{"exit": true}]})");
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  const auto pid_file = session_dir("work") / "fake-dasko.pid";
  int pid = 0;
  ASSERT_TRUE(std::ifstream(pid_file) >> pid);
  auto peer = Peer::connect(socket("work"));
  ASSERT_TRUE(peer);
  peer->send_raw(kHello20);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(peer->read_frame());
  EXPECT_TRUE(peer->at_end());
  EXPECT_TRUE(eventually([&] { return !is_fake_dasko(pid); }));
  EXPECT_FALSE(fs::exists(socket("work")));
  EXPECT_FALSE(fs::exists(pid_file));
}

TEST_F(FakeDaskoProgram, StartFailuresExplainThemselves) {
  const struct {
    std::string_view script;
    std::vector<std::string> args;
    int status;
    std::string_view err;
  } kCases[] = {
      {R"({"steps": [{"nap": 1}]})", {"server", "start"}, 1, R"(: steps[0]: unknown step "nap")"},
      {R"({"start": {"fail": "disk full"}})", {"server", "start"}, 1, "disk full"},
      {"{}", {"--session", "a b", "server", "start"}, 2, "invalid session name: a b"},
      {"{}", {"session", "stop", ".."}, 2, "invalid session name: .."},
      {"{}", {"server"}, 2, "usage: fake-dasko"},
      {"{}", {"--session", "w", "session", "stop", "w"}, 2, "usage: fake-dasko"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.err);
    use_script(c.script);
    korvo_client::Command cmd = command({});
    for (const auto& a : c.args) cmd.arg(a);
    const Finished done = run_fake_dasko(cmd);
    EXPECT_EQ(done.status, c.status);
    EXPECT_THAT(done.err, HasSubstr(c.err));
    if (c.status == 1) {
      EXPECT_EQ(done.err.find('\n'), std::string::npos);
    }
  }
  EXPECT_FALSE(fs::exists(home_ / "dasko-client.sock"));
}

TEST_F(FakeDaskoProgram, StartThatNeverBindsExitsZero) {
  use_script(R"({"start": {"exit_without_socket": true}})");
  EXPECT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  EXPECT_FALSE(fs::exists(socket("work")));
  EXPECT_THAT(log("work"), HasSubstr("start argv=--session work server start"));
}

TEST_F(FakeDaskoProgram, SlowStartBindsAfterItsDelay) {
  // Long enough that the start command (slow under the sanitizers) is surely back before it.
  use_script(R"({"start": {"bind_delay_ms": 2500}})");
  const auto before = std::chrono::steady_clock::now();
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(2000));
  EXPECT_FALSE(fs::exists(socket("work")));
  EXPECT_TRUE(eventually([&] { return Peer::connect(socket("work")).has_value(); }));
  EXPECT_EQ(run({"session", "stop", "work"}).status, 0);
}

TEST_F(FakeDaskoProgram, SecondServerForTheSameSessionIsRefused) {
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  const Finished second = run({"--session", "work", "server", "start"});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "a server already listens on " + socket("work").string());
  // The first one still serves.
  EXPECT_TRUE(Peer::connect(socket("work")));
  EXPECT_EQ(run({"session", "stop", "work"}).status, 0);
}

TEST_F(FakeDaskoProgram, StaleSocketFileIsReplaced) {
  fs::create_directories(session_dir("work"));
  {
    // Bound and closed: the file stays, nobody listens.
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket("work").c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  EXPECT_TRUE(Peer::connect(socket("work")));
}

TEST_F(FakeDaskoProgram, LongHomeListensOnTheShortSocketPath) {
  const std::string name(64, 's');
  const fs::path expected = korvo_client::discovery::client_socket_path_under(home_, name);
  ASSERT_EQ(expected.parent_path(), korvo_client::discovery::short_socket_dir());
  ASSERT_EQ(run({"--session", name, "server", "start"}).status, 0);
  struct stat st {};
  ASSERT_EQ(::lstat(expected.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  auto peer = Peer::connect(expected);
  ASSERT_TRUE(peer);
  peer->send_raw(kHello20);
  EXPECT_TRUE(peer->read_frame());
  EXPECT_EQ(run({"session", "stop", name}).status, 0);
  EXPECT_FALSE(fs::exists(expected));
}

TEST_F(FakeDaskoProgram, DeleteStopsTheServerAndRemovesTheSession) {
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  int pid = 0;
  ASSERT_TRUE(std::ifstream(session_dir("work") / "fake-dasko.pid") >> pid);
  EXPECT_EQ(run({"session", "delete", "work"}).status, 0);
  EXPECT_FALSE(is_fake_dasko(pid));
  EXPECT_FALSE(fs::exists(session_dir("work")));
  // Nothing running is no error for delete.
  fs::create_directories(session_dir("idle"));
  EXPECT_EQ(run({"session", "delete", "idle"}).status, 0);
  EXPECT_FALSE(fs::exists(session_dir("idle")));
}

// A client end of the API socket: writes bytes and reads what comes back, with time limits.
class ApiPeer {
 public:
  static std::optional<ApiPeer> connect(const fs::path& path) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      return std::nullopt;
    }
    return ApiPeer(std::move(fd));
  }
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  // What arrives within `wait` of the last byte; `closed` when the server ended the stream.
  struct Got {
    std::string bytes;
    bool closed = false;
  };
  Got read_for(std::chrono::milliseconds wait) {
    Got got;
    pollfd p{fd_.get(), POLLIN, 0};
    while (::poll(&p, 1, static_cast<int>(wait.count())) > 0) {
      char buffer[4096];
      const ssize_t n = ::recv(fd_.get(), buffer, sizeof buffer, 0);
      if (n <= 0) {
        got.closed = true;
        break;
      }
      got.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }

 private:
  explicit ApiPeer(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

// Long enough for a local server to answer; a reply that stays away this long is taken as none.
constexpr std::chrono::milliseconds kQuiet{150};
constexpr std::chrono::milliseconds kReplyWait{5000};

TEST_F(FakeDaskoProgram, ApiSocketAnswersEachReplyKindAndLogsTheRequest) {
  use_script(R"({"api": {"replies": {
      "r": {"result": {"ok": true}}, "e": {"error": {"code": "busy", "message": "later"}},
      "l": {"line": "{broken"}, "w": {"raw": "{\"id\":\"1\"}"}, "s": {"silence": true},
      "f": {"lines": ["{\"event\":\"a\",\"sequence\":4}", "{\"event\":\"b\"}"], "keep_open": true},
      "g": {"lines": ["x", "y"]}}}})");
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  const struct {
    std::string_view method;
    std::string_view reply;
    bool closed;
  } kCases[] = {
      {"r", "{\"id\":\"1\",\"result\":{\"ok\":true}}\n", true},
      {"e", "{\"id\":\"1\",\"error\":{\"code\":\"busy\",\"message\":\"later\"}}\n", true},
      {"l", "{broken\n", true},
      {"w", "{\"id\":\"1\"}", true},
      {"s", "", false},
      {"f", "{\"event\":\"a\",\"sequence\":4}\n{\"event\":\"b\"}\n", false},
      {"g", "x\ny\n", true},
      {"other",
       "{\"id\":\"1\",\"error\":{\"code\":\"unknown_method\",\"message\":\"unknown method "
       "other\"}}\n",
       true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.method);
    auto peer = ApiPeer::connect(api_socket("work"));
    ASSERT_TRUE(peer);
    ASSERT_TRUE(
        peer->send(fmt::format("{{\"id\":\"1\",\"method\":\"{}\",\"params\":{{}}}}\n", c.method)));
    const auto got = peer->read_for(c.closed ? kReplyWait : kQuiet);
    EXPECT_EQ(got.bytes, c.reply);
    EXPECT_EQ(got.closed, c.closed);
  }
  // Logged exactly as sent, bytes after the line feed left out, numbered per API connection.
  auto peer = ApiPeer::connect(api_socket("work"));
  ASSERT_TRUE(peer);
  ASSERT_TRUE(peer->send("{ \"method\" : \"r\" }\nextra"));
  EXPECT_EQ(peer->read_for(kReplyWait).bytes, "{\"id\":null,\"result\":{\"ok\":true}}\n");
  const std::string text = log("work");
  EXPECT_THAT(text, HasSubstr("\napi 1 {\"id\":\"1\",\"method\":\"r\",\"params\":{}}\n"));
  EXPECT_THAT(text, HasSubstr("\napi 9 { \"method\" : \"r\" }\n"));
  // Silent and open connections do not keep the server from stopping.
  EXPECT_EQ(run({"session", "stop", "work"}).status, 0);
  EXPECT_FALSE(fs::exists(api_socket("work")));
}

TEST_F(FakeDaskoProgram, OverlongRequestLineIsClosedUnanswered) {
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  for (std::size_t size : {kMaxRequestLine, kMaxRequestLine + 1}) {
    SCOPED_TRACE(size);
    auto peer = ApiPeer::connect(api_socket("work"));
    ASSERT_TRUE(peer);
    // The server may close before the whole line is in; a failed send is part of the outcome.
    peer->send(std::string(size, ' ') + "\n");
    const auto got = peer->read_for(kReplyWait);
    EXPECT_TRUE(got.closed);
    // Blanks are no request, but a line within the limit still gets its answer.
    EXPECT_EQ(got.bytes.empty(), size > kMaxRequestLine);
  }
  EXPECT_THAT(log("work"), HasSubstr("api 2 refused: request line longer than 1048576 bytes\n"));
}

TEST_F(FakeDaskoProgram, DemoAnswersTheCurrentPane) {
  ASSERT_EQ(run({"server", "start"}).status, 0);
  auto peer = ApiPeer::connect(home_ / "dasko.sock");
  ASSERT_TRUE(peer);
  ASSERT_TRUE(peer->send("{\"id\":\"5\",\"method\":\"pane.current\",\"params\":{}}\n"));
  EXPECT_EQ(peer->read_for(kReplyWait).bytes, "{\"id\":\"5\",\"result\":{\"pane\":\"%1\"}}\n");
}

TEST_F(FakeDaskoProgram, UhpProxyRelaysOneRequest) {
  use_script(R"({"api": {"replies": {"g": {"lines": ["one", "two"]}}}})");
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  const Finished relayed =
      run({"--session", "work", "uhp", "proxy"}, "{\"id\":\"1\",\"method\":\"g\"}\nnot sent\n");
  EXPECT_EQ(relayed.status, 0) << relayed.err;
  EXPECT_EQ(relayed.out, "one\ntwo\n");
  EXPECT_EQ(relayed.err, "");
  EXPECT_THAT(log("work"), HasSubstr("\napi 1 {\"id\":\"1\",\"method\":\"g\"}\n"));
  EXPECT_THAT(log("work"), ::testing::Not(HasSubstr("not sent")));

  const Finished missing = run({"--session", "idle", "uhp", "proxy"}, "{}\n");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "no Dasko server for session idle");
  EXPECT_EQ(missing.out, "");
  const Finished no_default = run({"uhp", "proxy"}, "{}\n");
  EXPECT_EQ(no_default.err, "no Dasko server for session default");
}

// The SSH endpoint for real: ssh is the stand-in, the remote daemon binary is fake-dasko, and the
// request travels through its proxy to the session's API socket.
TEST_F(FakeDaskoProgram, ControlRequestOverSshReachesTheRemoteSession) {
  use_script(R"({"api": {"replies": {"pane.current": {"result": {"pane": "%7"}}}}})");
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  ScopedEnv env({{"DASKO_SSH", FAKE_SSH_PATH}, {"DASKO_HOME", home_.string()}});
  namespace control = korvo_client::control;
  control::ControlClient client(control::Endpoint(
      control::SshEndpoint{korvo_client::transport::SshTarget{"host", FAKE_DASKO_PATH, "work"}}));
  auto reply = client.request("pane.current", korvo_client::Json::object());
  ASSERT_TRUE(reply) << reply.error().message();
  EXPECT_EQ(*reply, (korvo_client::Json{{"pane", "%7"}}));
  EXPECT_THAT(log("work"),
              HasSubstr("\napi 1 {\"id\":\"1\",\"method\":\"pane.current\",\"params\":{}}\n"));
}

}  // namespace
}  // namespace korvo_testing::fake_dasko
