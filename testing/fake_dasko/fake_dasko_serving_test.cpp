// testing/fake_dasko/fake_dasko_serving_test.cpp — what the fake daemon writes, without starting
// the program: request answers, screens and log lines.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "korvo_client/client_message.h"
#include "testing/fake_dasko/api_server.h"
#include "testing/fake_dasko/event_log.h"
#include "testing/fake_dasko/screen.h"
#include "testing/fake_dasko/script.h"
#include "testing/fake_dasko/test_support.h"

namespace korvo_testing::fake_dasko {
namespace {

namespace cm = korvo_client::client_message;
using korvo_client::ClientMessage;
using korvo_client::KeyCode;
using korvo_protocol::frame::Cursor;

// One script holds a reply of each kind, and each request line goes straight into answer_request,
// with no socket between. The rows fix the exact bytes, including where a newline ends the answer
// and where it does not.
TEST(FakeDaskoApi, AnswersEchoTheRequestId) {
  auto script = parse_script(R"({"api": {"replies": {
      "r": {"result": [1]}, "e": {"error": {"code": "busy", "message": "try later"}},
      "l": {"line": "not json"}, "w": {"raw": "{\"id\""}, "s": {"silence": true},
      "f": {"lines": ["{\"event\":\"a\"}", ""], "keep_open": true}}}})",
                             "work");
  ASSERT_TRUE(script) << script.error();
  // The id comes back with its JSON type: "7" stays a text, 3 stays a number, and a missing id
  // becomes null. It is echoed even when the method is unusable, as in the row with id "2"; a line
  // that cannot be parsed, such as one with the invalid byte 0xff, has no id to echo and gets
  // null.
  const struct {
    std::string_view line;
    // The text to send, then whether the connection stays open after it. "line" and each entry of
    // "lines" get a newline, so the empty entry becomes a bare one; "raw" goes out without.
    // Silence sends nothing and keeps the connection open.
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
  // A row without text reads as an empty string and not as 80 blanks.
  EXPECT_EQ(row_text(frame, 0), "") << "the daemon's own line";
  // The words before the name take 19 characters, so a name of 64 makes 83 and loses its last 3 at
  // the width of 80.
  EXPECT_EQ(row_text(frame, 1), "fake Dasko session work");
  EXPECT_EQ(row_text(frame, 2), "this is the test daemon of korvo");
  EXPECT_EQ(row_text(frame, 3), "");
  // Column first, then row: typing starts below the text, at the left edge of row 4.
  EXPECT_EQ(frame.cursor, (Cursor{0, 4}));
  EXPECT_TRUE(frame.cursor_visible);
  // The longest valid name overruns the width and is cut, not refused.
  EXPECT_EQ(row_text(demo_frame(std::string(64, 'n')), 1).size(), 80u);
}

TEST(FakeDaskoScreen, EchoWritesAtTheCursorAndWraps) {
  // In the middle of a row the cursor moves one column on. From column 79 it goes to the start of
  // the next row, and from the last cell, 23 * 80 + 79 = 1919, back to the top left: the screen
  // never scrolls.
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
    // A copy, because echo_diff moves the cursor it is given and the row is const.
    Cursor cursor = c.before;
    const auto diff = echo_diff(cursor, 80, 24, U'é');
    EXPECT_EQ(cursor, c.after);
    ASSERT_EQ(diff.runs.size(), 1u);
    EXPECT_EQ(diff.runs[0].start, c.start);
    // The character arrives as one code point and is stored as UTF-8, two bytes for this one, yet
    // it fills a single cell.
    EXPECT_EQ(diff.runs[0].symbols, std::vector<korvo_protocol::frame::Symbol>{"é"});
    // The diff carries the cursor after the move, the same value that the caller's cursor now has.
    EXPECT_EQ(diff.cursor, c.after);
    EXPECT_TRUE(diff.cursor_visible);
  }
}

// ---- log lines ----

TEST(FakeDaskoLog, DescribesClientMessagesCompactly) {
  // Sets modifiers and kind to something other than their defaults, which the shorter Key rows
  // rely on: no modifiers, Press and state 0.
  cm::Key ctrl_c{{KeyCode::character(U'c'), korvo_client::kModControl,
                  korvo_client::KeyEventKind::Release, 0}};
  cm::Mouse down{
      {{korvo_client::MouseKind::Kind::Down, korvo_client::MouseButton::Right}, 10, 2, 0}};
  // The log has one line per message, so the newline and the quote inside a pasted text have to
  // come out escaped. Optional fields that are not set are spelled out as "none" or "absent"
  // rather than dropped.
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
  // The hex is the payload as received: tag 00, then 0x14 = 20, 0x9f = 159 and 0x2b = 43, the same
  // numbers as in the decoded half.
  EXPECT_EQ(recv_line(1, bytes_of({0x00, 0x14, 0x9f, 0x2b})),
            "recv 1 00149f2b Hello version=20 columns=159 rows=43");
  // 0x12 is a tag that the server sends, but no message of a client has it. The line still shows
  // the bytes, so a broken message can be read from the log; only the start of the reason is
  // compared.
  EXPECT_THAT(recv_line(2, bytes_of({0x12})),
              ::testing::StartsWith("recv 2 12 undecodable: invalid value: integer `18`"));
  // One byte more than the limit is the smallest payload that gets cut. Two digits for each byte
  // kept and three dots give the expected length.
  const std::vector<std::uint8_t> big(kLoggedPayloadBytes + 1, 0xab);
  const std::string hex_text = hex(big);
  EXPECT_EQ(hex_text.size(), kLoggedPayloadBytes * 2 + 3);
  EXPECT_TRUE(hex_text.ends_with("ab..."));
}

TEST(FakeDaskoLog, StartLineMarksUnsetVariables) {
  const std::vector<std::string> args{"--session", "work", "server", "start"};
  // A variable that is not set and one that is set but empty must look different: nullopt prints
  // <unset>, the empty COLORTERM prints nothing after the equals sign.
  EXPECT_EQ(start_line(args, "/tmp/h", std::nullopt, ""),
            "start argv=--session work server start DASKO_HOME=/tmp/h DASKO_SESSION=<unset> "
            "COLORTERM=");
}

}  // namespace
}  // namespace korvo_testing::fake_dasko
