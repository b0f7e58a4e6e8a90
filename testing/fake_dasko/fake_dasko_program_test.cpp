// testing/fake_dasko/fake_dasko_program_test.cpp — the fake daemon program itself over real
// sockets: start, handshake, scripted steps and stop. How it starts, fails to and is stopped or
// deleted is in fake_dasko_lifecycle_test.cpp.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "korvo_client/codec.h"
#include "testing/fake_dasko/program_test_support.h"
#include "testing/fake_dasko/screen.h"
#include "testing/fake_dasko/test_support.h"

namespace korvo_testing::fake_dasko {
namespace {

namespace fs = std::filesystem;
namespace sm = korvo_client::server_message;
namespace cm = korvo_client::client_message;
using korvo_client::KeyCode;
using korvo_client::ServerMessage;
using korvo_protocol::frame::Cursor;
using ::testing::HasSubstr;

// No script is set, so the built-in demo answers: it greets with demo_frame and echoes typed
// characters. The test follows one connection from handshake to stop, and each later check builds
// on the screen and cursor left by the one before.
TEST_F(FakeDaskoProgram, DemoServerGreetsEchoesTypingAndStops) {
  const Finished started = run({"--session", "work", "server", "start"});
  ASSERT_EQ(started.status, 0) << started.err;
  EXPECT_EQ(started.err, "");
  EXPECT_TRUE(fs::exists(session_dir("work") / "fake-dasko.pid"));

  auto peer = Peer::connect(socket("work"));
  ASSERT_TRUE(peer);
  // Sent as ready-made bytes, which keeps the client's own encoder out of the byte for byte check.
  peer->send_raw(kHello20);
  // The handshake byte for byte: Welcome{20, none}, Ready{false}, EndpointIdentity{1, "work"}.
  EXPECT_EQ(peer->read_frame(), bytes_of({0x00, 0x14, 0x00}));
  EXPECT_EQ(peer->read_frame(), bytes_of({0x0b, 0x00}));
  // The first byte is the message's tag and the fields follow: 0x01 is the boot id, 0x04 the
  // length of the name, then its four letters.
  EXPECT_EQ(peer->read_frame(), bytes_of({0x12, 0x01, 0x04, 'w', 'o', 'r', 'k'}));
  auto screen = peer->read_message();
  ASSERT_TRUE(screen);
  const auto* full = std::get_if<sm::FrameData>(&*screen);
  ASSERT_NE(full, nullptr);
  // A full screen has to come before any diff, since a diff only names the cells that change.
  EXPECT_EQ(full->frame, demo_frame("work"));

  // All three keys go out before any answer is read. Two echoes are then expected; were the
  // control key echoed as well, the second read would find "c" instead of "y".
  peer->send(cm::Key{{KeyCode::character(U'x')}});
  peer->send(cm::Key{{KeyCode::character(U'c'), korvo_client::kModControl}});  // not echoed
  peer->send(cm::Key{{KeyCode::character(U'y')}});
  // A run's start counts cells row by row. The demo leaves the cursor at column 0 of row 4, so "x"
  // lands at 4 * 80 + 0 = 320 and moves it to column 1, and "y" follows at 321.
  for (const auto& [symbol, start, after] :
       {std::tuple{"x", 320u, Cursor{1, 4}}, std::tuple{"y", 321u, Cursor{2, 4}}}) {
    auto echo = peer->read_message();
    ASSERT_TRUE(echo);
    const auto* diff = std::get_if<sm::FrameDiff>(&*echo);
    ASSERT_NE(diff, nullptr);
    ASSERT_EQ(diff->diff.runs.size(), 1u);
    EXPECT_EQ(diff->diff.runs[0].start, start);
    EXPECT_EQ(diff->diff.runs[0].symbols, std::vector<korvo_protocol::frame::Symbol>{symbol});
    EXPECT_EQ(diff->diff.cursor, after);
  }

  // Read once, without polling. That is enough for the lines checked next, as long as the server
  // logs a message before it answers, because the answers to the hello and to "x" have already
  // arrived.
  const std::string text = log("work");
  EXPECT_THAT(text, HasSubstr("start argv=--session work server start DASKO_HOME=" +
                              home_.string() + " DASKO_SESSION=<unset> COLORTERM="));
  // One unbroken text, so nothing may be logged between these lines. In the key's payload 01 is
  // the tag, 0f the code Char, 78 the letter x, and the three zero bytes are modifiers, kind and
  // state.
  EXPECT_THAT(text, HasSubstr("\naccept 1\nrecv 1 00149f2b Hello version=20 columns=159 rows=43\n"
                              "recv 1 010f78000000 Key code=Char(\"x\") modifiers=0 kind=Press "
                              "state=0\n"));

  const Finished stopped = run({"session", "stop", "work"});
  EXPECT_EQ(stopped.status, 0) << stopped.err;
  // Neither file is polled for: stop has to return only after the server has removed both.
  EXPECT_FALSE(fs::exists(socket("work")));
  EXPECT_FALSE(fs::exists(session_dir("work") / "fake-dasko.pid"));
  EXPECT_TRUE(peer->at_end());
  // The order matters: the open connection is closed and logged before the server reports its own
  // end.
  EXPECT_TRUE(log("work").ends_with("closed 1\nstopped\n"));

  const Finished again = run({"session", "stop", "work"});
  // A second stop is an error of its own, which tells a caller that the first one had already done
  // the work.
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "no server is running for session work");
}

TEST_F(FakeDaskoProgram, DefaultSessionAcceptsBothVersionsAndRefusesOthers) {
  ASSERT_EQ(run({"server", "start"}).status, 0);
  // The default session's socket lies directly in the home directory, not in a session directory.
  const fs::path path = home_ / "dasko-client.sock";
  // Both versions are served by the same process, since the version is settled for each connection
  // by its Hello.
  for (std::uint32_t offered : {20u, 18u}) {
    SCOPED_TRACE(offered);
    auto peer = Peer::connect(path);
    ASSERT_TRUE(peer);
    peer->send(cm::Hello{offered, 80, 24});
    // The reader is told the version because the encoding depends on it, as with the hyperlinks
    // that version 18 leaves out.
    EXPECT_EQ(peer->read_message(offered), ServerMessage(sm::Welcome{offered, std::nullopt}));
    EXPECT_EQ(peer->read_message(offered), ServerMessage(sm::Ready{false}));
    EXPECT_EQ(peer->read_message(offered), ServerMessage(sm::EndpointIdentity{1, "default"}));
    auto screen = peer->read_message(offered);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(std::holds_alternative<sm::FrameData>(*screen));
  }
  auto refused = Peer::connect(path);
  ASSERT_TRUE(refused);
  // 19 lies between the two accepted versions, which shows that they are a list and not a range.
  // The refusal still is a Welcome, carrying the server's 20 and the reason, and the connection
  // ends after it.
  refused->send(cm::Hello{19, 80, 24});
  EXPECT_EQ(refused->read_message(),
            ServerMessage(sm::Welcome{20, "protocol version mismatch: expected 20, got 19"}));
  EXPECT_TRUE(refused->at_end());
  EXPECT_THAT(log_of(home_), HasSubstr("start argv=server start "));
}

TEST_F(FakeDaskoProgram, ScriptedConnectionPlaysItsSteps) {
  // The raw step carries its own little-endian length, 2, and then a Notice tag 04 that promises 3
  // bytes of text which never follow. The last wait cannot be met: it gives up after 20 ms, and
  // the script goes on to the close instead of failing.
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
  // Each connection plays the steps from the beginning, so the second round sees the same messages
  // as the first.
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
    // The notice itself takes 3 bytes: tag, length and "x". The other 97 are filler, which the
    // decoder has to accept after a complete message.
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
  // The peer can see the end of the stream before the server has written its log line, so the log
  // is polled. Once "closed 2" is there, both connections are fully logged and one read is enough.
  ASSERT_TRUE(eventually([&] { return log("work").ends_with("closed 2\n"); }));
  const std::string text = log("work");
  EXPECT_THAT(text, HasSubstr("recv 1 0c00 TerminalColors colors=absent\n"
                              "recv 1 030170 Paste text=\"p\"\n"));
  // Got 1, not 2, because the colours answer is not counted, and not 0, because the count runs on
  // from the first wait instead of starting again with each one.
  EXPECT_THAT(text, HasSubstr("timeout 1 waiting for 5 client frames, got 1\nclosed 1\n"));
}

TEST_F(FakeDaskoProgram, ExitStepTakesTheWholeServerDown) {
  use_script(R"({"steps": [{"exit": true}]})");
  ASSERT_EQ(run({"--session", "work", "server", "start"}).status, 0);
  const auto pid_file = session_dir("work") / "fake-dasko.pid";
  int pid = 0;
  // Read while the server waits for a client: the exit step removes this file.
  ASSERT_TRUE(std::ifstream(pid_file) >> pid);
  auto peer = Peer::connect(socket("work"));
  ASSERT_TRUE(peer);
  peer->send_raw(kHello20);
  // Welcome, Ready and EndpointIdentity. The exit step is the first one, so the stream ends right
  // after them.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(peer->read_frame());
  EXPECT_TRUE(peer->at_end());
  // The connection closes before the process is gone, so this has to be polled. The two files are
  // checked after it without polling, since nobody is left who could still remove them.
  EXPECT_TRUE(eventually([&] { return !is_fake_dasko(pid); }));
  EXPECT_FALSE(fs::exists(socket("work")));
  EXPECT_FALSE(fs::exists(pid_file));
}

}  // namespace
}  // namespace korvo_testing::fake_dasko
