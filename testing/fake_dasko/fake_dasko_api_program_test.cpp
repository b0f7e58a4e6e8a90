// testing/fake_dasko/fake_dasko_api_program_test.cpp — the fake daemon program's request API
// over real sockets: scripted replies, the proxy, the remote client bridge and a control request
// over the stand-in ssh.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "korvo_client/control.h"
#include "korvo_client/json.h"
#include "testing/fake_dasko/api_server.h"
#include "testing/fake_dasko/program_test_support.h"
#include "testing/fake_dasko/test_support.h"
#include "testing/scoped_env.h"

namespace korvo_testing::fake_dasko {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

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

// The bridge a remote window attaches through: no server runs yet, so it starts one, then passes
// the handshake both ways and ends when the server closes after the client went away.
TEST_F(FakeDaskoProgram, RemoteClientBridgeStartsTheServerAndRelaysBothWays) {
  use_script(R"({"steps": [{"notice": "hi"}]})");
  const std::string hello(kHello20.begin(), kHello20.end());
  const Finished bridged = run({"--session", "work", "remote-client-bridge"}, hello);
  EXPECT_EQ(bridged.status, 0) << bridged.err;
  const auto handshake = bytes_of({3,   0, 0, 0, 0x00, 0x14, 0x00,  // Welcome 20
                                   2,   0, 0, 0, 0x0b, 0x00,        // Ready
                                   7,   0, 0, 0, 0x12, 0x01, 0x04, 'w', 'o', 'r',
                                   'k', 4, 0, 0, 0,    0x04, 0x02, 'h', 'i'});  // Notice "hi"
  EXPECT_EQ(bridged.out, std::string(handshake.begin(), handshake.end()));
  EXPECT_THAT(log("work"), HasSubstr("recv 1 00149f2b Hello version=20 columns=159 rows=43\n"));
  EXPECT_TRUE(fs::exists(socket("work")));  // the server it started keeps running

  const Finished bad = run({"--session", "a b", "remote-client-bridge"});
  EXPECT_EQ(bad.status, 2);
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
