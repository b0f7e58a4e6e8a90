/*
 * Runs ControlClient against live peers and checks the exact request lines, the results and the
 * error texts a caller sees. Most request tests pair a scripted line server on a Unix socket with
 * a client in LocalApi; others use TCP or a shell script in place of ssh. The handler given to the
 * server decides which bytes come back, and those travel through the line reader and the envelope
 * reader to the assertion. The ReadReplyLine tests work one layer lower, calling the line reader
 * on a stream with a length limit and a budget hold of their own.
 */
#include "korvo_client/control.h"

#include <signal.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "testing/captured_log.h"
#include "testing/json_line_server.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::control {
namespace {

using namespace std::chrono_literals;
using korvo_testing::JsonLineServer;
using korvo_testing::Reply;
using korvo_testing::TempDir;

// The member order matters: the server and the client are built from the path in `dir`, and
// destruction runs backwards, so the client goes first and the directory outlives the server that
// has its socket there.
struct LocalApi {
  TempDir dir;
  JsonLineServer server;
  ControlClient client;

  explicit LocalApi(JsonLineServer::Handler handler)
      : server(dir.path() / "dasko.sock", std::move(handler)),
        client(ControlClient::connect(dir.path() / "dasko.sock")) {}
};

// Ids are decimal text and count up from 1 with each request of a client.
TEST(ControlClient, RequestLinesAreCompactAndNumberedPerClient) {
  LocalApi api([](const korvo_testing::Request&) { return Reply::result(nullptr); });
  ASSERT_TRUE(api.client.request("pane.current", Json::object()));
  ASSERT_TRUE(api.client.request("pane.focus", Json{{"pane", "%3"}, {"zoom", true}}));
  ASSERT_TRUE(api.client.request("tab.list", Json::object()));
  EXPECT_EQ(api.server.lines(),
            (std::vector<std::string>{
                R"({"id":"1","method":"pane.current","params":{}})",
                R"({"id":"2","method":"pane.focus","params":{"pane":"%3","zoom":true}})",
                R"({"id":"3","method":"tab.list","params":{}})",
            }));
  // A copy is a new client: its ids start again.
  ControlClient copy(api.client);
  ASSERT_TRUE(copy.request("x", Json::object()));
  EXPECT_EQ(api.server.lines().back(), R"({"id":"1","method":"x","params":{}})");
  // Called directly to check the escaping: the two UTF-8 bytes of the accented letter go out as
  // they are, and only the quotes get a backslash.
  EXPECT_EQ(request_line(7, "a", Json{{"text", "caf\xc3\xa9 \"q\""}}),
            "{\"id\":\"7\",\"method\":\"a\",\"params\":{\"text\":\"caf\xc3\xa9 \\\"q\\\"\"}}");
}

// An `error` member decides on its own, even when it is null or a `result` stands beside it. Its
// code falls back to "error" and its message to empty text when they are missing or not text.
// Without an `error`, a missing `result` is a successful null, also for replies that are not
// objects. The reply's id is not compared, so "99" answers request 1.
TEST(ControlClient, RepliesFollowTheEnvelopeRules) {
  const struct {
    std::string reply;  // the bytes the peer writes before it closes
    // nullopt means the request must fail; a null Json is a success whose result is null.
    std::optional<Json> result;
    std::string error;
  } kCases[] = {
      {"{\"id\":\"1\",\"result\":{\"pane\":\"%1\"}}\n", Json{{"pane", "%1"}}, ""},
      {"{\"id\":\"99\",\"result\":[1,2]}\n", Json{1, 2}, ""},
      {"{}\n", Json(), ""},
      {"[1]\n", Json(), ""},
      {"null\n", Json(), ""},
      {"{\"result\":5}", Json(5), ""},  // no line feed before the close
      {"{\"result\":5}\n{\"result\":6}\n", Json(5), ""},
      {"{\"error\":{\"code\":\"not_found\",\"message\":\"no pane %9\"}}\n", std::nullopt,
       "control API error: not_found: no pane %9"},
      {"{\"error\":{}}\n", std::nullopt, "control API error: error: "},
      {"{\"result\":1,\"error\":null}\n", std::nullopt, "control API error: error: "},
      {"{\"error\":{\"code\":7,\"message\":[\"x\"]}}\n", std::nullopt,
       "control API error: error: "},
      {"", std::nullopt, "control API error: control socket closed"},
      {"\n", std::nullopt, "control API error: control socket closed"},
      {"{\"result\":\"\xff\"}\n", std::nullopt,
       "control API error: control response was not UTF-8: invalid UTF-8 sequence at byte 11"},
      {"{\"result\":\n", std::nullopt, "control API error: bad control response: "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.reply);
    LocalApi api([&](const korvo_testing::Request&) { return Reply::raw(c.reply); });
    auto result = api.client.request("pane.current", Json::object());
    if (c.result) {
      ASSERT_TRUE(result) << result.error().message();
      EXPECT_EQ(*result, *c.result);
    } else {
      ASSERT_FALSE(result);
      // Only the start is compared, because the last case leaves out the parser's own words after
      // the colon. The bad byte is reported at 11 because the text before it, up to and including
      // the opening quote, fills bytes 0 to 10.
      EXPECT_TRUE(result.error().message().starts_with(c.error)) << result.error().message();
    }
  }
}

// A reply nested a million deep parsed, then took the process down when request() copied its
// result: copying recurses once per level.
TEST(ControlClient, ADeeplyNestedReplyIsAnErrorNotACrash) {
  // The envelope object adds one level, so 127 arrays make 128 levels and pass, while 128 arrays
  // make 129 and are refused.
  const auto nested = [](std::size_t arrays) {
    return "{\"result\":" + std::string(arrays, '[') + std::string(arrays, ']') + "}\n";
  };
  const std::string kRefused =
      "control API error: bad control response: nested more than 128 levels deep";
  // The last two rows hold more brackets than the limit, but inside a text, where they open no
  // level. The escaped quote in the final row must not end the text early, or the 200 braces
  // behind it would be counted.
  const struct {
    std::string reply;
    bool ok;
  } kCases[] = {
      {nested(kReplyDepthLimit - 1), true},  // the object holding the result is the first level
      {nested(kReplyDepthLimit), false},
      {nested(1000000), false},
      {"{\"result\":\"" + std::string(1000, '[') + "\"}\n", true},  // brackets in text
      {"{\"result\":\"\\\"" + std::string(200, '{') + "\"}\n", true},
  };
  for (const auto& c : kCases) {
    // Some replies are two million bytes long; the trace needs only their start.
    SCOPED_TRACE(c.reply.substr(0, 40));
    LocalApi api([&](const korvo_testing::Request&) { return Reply::raw(c.reply); });
    auto result = api.client.request("pane.current", Json::object());
    if (c.ok) {
      EXPECT_TRUE(result) << result.error().message();
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().message(), kRefused);
    }
  }
  // The same refusal without a client or a socket: the depth limit holds for direct callers of
  // read_reply() too.
  EXPECT_FALSE(read_reply(nested(1000000)));
}

// What a hostile daemon answers is a clear error or a lenient reading, whatever its size.
TEST(ControlClient, HostileRepliesAreClearErrors) {
  const std::string kBad = "control API error: bad control response: ";
  const struct {
    const char* name;
    std::string reply;
    std::string error;  // empty: read, and `result` holds
    Json result;
  } kCases[] = {
      {"a cut line", R"({"result":{"rows":[{},{"name":"cu)",
       kBad + "unexpected end of input at byte 33", Json()},
      {"out-of-range numbers", R"({"result":1e400})",
       kBad + "[json.exception.out_of_range.406] number overflow parsing '1e400'", Json()},
      {"a number past any peer's", "{\"result\":" + std::string(2000, '9') + "}",
       kBad + "number too long at byte 10", Json()},
      {"a wide unsigned number", R"({"result":18446744073709551616})", "",
       Json(18446744073709551616.0)},
      {"duplicate keys", R"({"result":{"a":1,"a":{"b":2}},"result":[3]})", "", Json::array({3})},
      {"a foreign id", R"({"id":"not-1","result":{"rows":[]}})", "", Json{{"rows", Json::array()}}},
      {"a raw control character", "{\"result\":\"a\tb\"}",
       kBad + "control character in a text at byte 12", Json()},
      {"a lone surrogate", R"({"result":"\udc00"})", kBad + "unpaired surrogate at byte 11",
       Json()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LocalApi api([&](const korvo_testing::Request&) { return Reply::raw(c.reply + "\n"); });
    auto result = api.client.request("tab.list", Json::object());
    if (c.error.empty()) {
      ASSERT_TRUE(result) << result.error().message();
      EXPECT_EQ(*result, c.result);
    } else {
      ASSERT_FALSE(result);
      // The whole message is compared here, so a change in the wording or in a byte position shows
      // up.
      EXPECT_EQ(result.error().message(), c.error);
    }
  }
}

TEST(ControlClient, MissingSocketIsNotFoundBeforeAnythingIsWritten) {
  TempDir dir;
  // connect() gives a client even though nothing is at the path; the missing socket is reported by
  // the request.
  ControlClient client = ControlClient::connect(dir.path() / "dasko.sock");
  auto result = client.request("pane.current", Json::object());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "no Dasko server at " + (dir.path() / "dasko.sock").string());
}

TEST(ControlClient, TcpPeerThatNeverAnswersTimesOut) {
  JsonLineServer server([](const korvo_testing::Request&) { return Reply::silence(); });
  ControlClient client(Endpoint(TcpEndpoint{"127.0.0.1:" + std::to_string(server.port())}));
  const auto start = std::chrono::steady_clock::now();
  auto result = client.request("agent.list", Json::object());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "control API error: agent.list: timed out");
  // The lower bound tells a real wait from a connection that ended early, and it makes this test
  // last at least kReplyWait.
  EXPECT_GE(std::chrono::steady_clock::now() - start, kReplyWait);
}

// The handler sends the params back as the result, so the comparison covers both directions of the
// exchange.
TEST(ControlClient, TcpRequestsWorkAndRefusalsAreIo) {
  JsonLineServer server([](const korvo_testing::Request& r) { return Reply::result(r.params); });
  ControlClient client(Endpoint(TcpEndpoint{"127.0.0.1:" + std::to_string(server.port())}));
  auto result = client.request("echo", Json{{"a", 1}});
  ASSERT_TRUE(result) << result.error().message();
  EXPECT_EQ(*result, (Json{{"a", 1}}));

  // Nothing is expected to listen on port 1 of the loopback address. The error number in the text
  // below, 111, is Linux's value for a refused connection.
  ControlClient nobody(Endpoint(TcpEndpoint{"127.0.0.1:1"}));
  auto refused = nobody.request("echo", Json::object());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "transport error: Connection refused (os error 111)");
}

// An ssh stand-in that ignores its arguments and runs `body`.
std::filesystem::path fake_ssh(const TempDir& dir, const std::string& body) {
  const auto path = dir.path() / "ssh";
  // The first line has the system run the file through sh, and the mode set next gives it the
  // execute permission it needs to be started by its path.
  korvo_testing::write_file(path, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

// The child exits without writing a reply, so what it wrote to stderr becomes the error. The
// blanks before the complaint and the line feed after it are trimmed, and the method's name is put
// in front.
TEST(ControlClient, SshChildsComplaintBecomesTheError) {
  TempDir dir;
  korvo_testing::ScopedEnv env(
      {{"DASKO_SSH",
        fake_ssh(dir, "echo '  Permission denied (publickey).' >&2; exit 255").string()}});
  ControlClient client(Endpoint(SshEndpoint{transport::SshTarget{"box", "dasko", "work"}}));
  auto result = client.request("tab.list", Json::object());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(),
            "control API error: tab.list: Permission denied (publickey).");
}

TEST(ControlClient, SshChildThatNeverAnswersIsKilledAfterTheWait) {
  TempDir dir;
  const auto pid_file = dir.path() / "pid";
  // `exec` lets sleep take over the shell's process, so the pid written by `$$` is that of the
  // direct child. Without it, sleep would be a process of its own that could outlive the killed
  // shell and keep the output pipe open.
  korvo_testing::ScopedEnv env(
      {{"DASKO_SSH",
        fake_ssh(dir, "echo $$ > '" + pid_file.string() + "'; exec sleep 60").string()}});
  ControlClient client(Endpoint(SshEndpoint{transport::SshTarget{"box", "dasko", std::nullopt}}));
  const auto start = std::chrono::steady_clock::now();
  auto result = client.request("tab.list", Json::object());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "control API error: tab.list: timed out");
  // The read returned because the child was killed, long before its 60 s sleep ended.
  EXPECT_LT(std::chrono::steady_clock::now() - start, kReplyWait + 5s);
  // And the call returned with the child reaped, not a zombie still being waited for.
  const pid_t pid = std::atoi(korvo_testing::read_file(pid_file).c_str());
  // atoi gives 0 for an empty file, and kill with pid 0 would address the test's own process
  // group.
  ASSERT_GT(pid, 0);
  // Signal 0 delivers nothing and only asks whether the process exists. A zombie still exists, so
  // ESRCH shows that the child has been waited for.
  EXPECT_TRUE(::kill(pid, 0) != 0 && errno == ESRCH) << "child " << pid << " is not reaped";
}

// The three kinds of stream an endpoint opens, each serving `bytes` after the request line.
struct ServedStream {
  std::string name;
  // Empty for the child process, which needs no server. Declared before the stream, so the stream
  // is closed first on destruction.
  std::optional<JsonLineServer> server;
  std::optional<transport::Stream> stream;
};

std::vector<ServedStream> served_streams(const TempDir& dir, const std::string& bytes) {
  // The handler keeps its own copy of the bytes, because the servers are returned and go on
  // answering after this function has ended.
  const auto serve = [bytes](const korvo_testing::Request&) { return Reply::raw(bytes); };
  // The vector has its full size from the start and the servers are built in place, so growth
  // never moves a running server.
  std::vector<ServedStream> out(3);
  out[0].name = "unix socket";
  out[0].server.emplace(dir.path() / "dasko.sock", serve);
  out[1].name = "tcp socket";
  out[1].server.emplace(serve);
  out[2].name = "child process";
  const Endpoint endpoints[] = {
      Endpoint(UnixEndpoint{dir.path() / "dasko.sock"}),
      Endpoint(TcpEndpoint{"127.0.0.1:" + std::to_string(out[1].server->port())})};
  // The servers answer once a request line has arrived, and its content does not matter to this
  // handler. The child below needs no request: `cat` writes the file straight away.
  const std::uint8_t request[] = {'{', '}', '\n'};
  for (int i = 0; i < 2; ++i) {
    auto stream = endpoints[i].open();
    EXPECT_TRUE(stream && stream->write_all(request));
    out[i].stream.emplace(std::move(*stream));
  }
  korvo_testing::write_file(dir.path() / "reply", bytes);
  auto child = transport::Stream::spawn(Command("cat").arg((dir.path() / "reply").string()));
  EXPECT_TRUE(child);
  out[2].stream.emplace(std::move(*child));
  return out;
}

// Reads up to the end of the stream, so it returns only once the peer has closed; a read error
// ends the count as well.
std::size_t bytes_left(const transport::Stream& stream) {
  std::size_t left = 0;
  std::array<std::uint8_t, 4096> block;
  while (auto n = stream.read(block)) {
    if (*n == 0) break;
    left += *n;
  }
  return left;
}

// A limit of a few blocks stands in for kMaxReplyLine (below, at its full size, on the local
// socket): the rule is the same at any size, on every kind of stream.
TEST(ReadReplyLine, ALineAtTheLimitIsReadAndOneBytePastItIsRefusedUnread) {
  constexpr std::size_t kLimit = 200'000;
  const std::string kTail = "{\"after\":1}\n";
  for (const std::size_t size : {kLimit, kLimit + 1}) {
    SCOPED_TRACE(size);
    TempDir dir;
    const std::string line(size, 'x');
    for (auto& served : served_streams(dir, line + "\n" + kTail)) {
      SCOPED_TRACE(served.name);
      korvo_testing::CapturedLog log;
      // A fresh hold for each stream, so the bytes checked below belong to this one line.
      reply_budget::Hold hold(reply_budget::shared());
      auto read = read_reply_line(*served.stream, kLimit, hold);
      if (size == kLimit) {
        EXPECT_EQ(read.value(), line);
        // An accepted line stays charged to the hold, which has to cover at least its 200000
        // bytes.
        EXPECT_GE(hold.bytes(), kLimit);
        continue;
      }
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error().message(), "control API error: reply too large");
      EXPECT_EQ(log.count("refused a reply line past the length limit limit=200000"), 1u);
      // Not one byte past the one that broke the limit was taken from the stream.
      EXPECT_EQ(bytes_left(*served.stream), 1 + kTail.size());
    }
  }
}

TEST(ControlClient, TheLocalSocketCapsItsReplyLinesAsRemoteEndpointsDo) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a 64 MiB text parses for minutes under ThreadSanitizer";
#endif
  const std::string kEnvelope = R"({"result":""})";
  for (const std::size_t size : {kMaxReplyLine, kMaxReplyLine + 1}) {
    SCOPED_TRACE(size);
    // The envelope is 13 bytes long, so the text is cut by that much to make the whole line
    // exactly `size` bytes.
    const std::string text(size - kEnvelope.size(), 'x');
    LocalApi api([&](const korvo_testing::Request&) {
      return Reply::line(R"({"result":")" + text + "\"}");
    });
    auto result = api.client.request("pane.current", Json::object());
    if (size == kMaxReplyLine) {
      ASSERT_TRUE(result) << result.error().message();
      // The reference avoids copying a text of this size, and comparing lengths keeps a failure
      // from printing it.
      EXPECT_EQ(result->get_ref<const std::string&>().size(), text.size());
    } else {
      ASSERT_FALSE(result);
      // The client adds the method's name, which the message from read_reply_line() itself lacks.
      EXPECT_EQ(result.error().message(), "control API error: pane.current: reply too large");
    }
  }
}

TEST(ReadReplyLine, TakesTheLineWholeAcrossReadsAndNothingAfterIt) {
  // A line the stream hands over in many reads, one whose end shares a read with what follows,
  // and one the stream's end closes.
  const std::string long_line(300'000, 'x');
  const struct {
    const char* name;
    std::string script, line;
  } kCases[] = {
      {"longer than a read", "head -c 300000 /dev/zero | tr '\\0' x; echo", long_line},
      {"more after it", "printf 'one\\ntwo\\n'", "one"},
      {"no line feed", "printf 'last'", "last"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto stream = transport::Stream::spawn(Command("/bin/sh").arg("-c").arg(c.script));
    ASSERT_TRUE(stream);
    reply_budget::Hold hold(reply_budget::shared());
    // The line comes back without its line feed, and the end of the stream closes a line just as a
    // line feed does.
    auto line = read_reply_line(*stream, kMaxReplyLine, hold);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, c.line);
  }
}

// join_read() folds three outcomes into a value or a display text: a value passes through, an
// Error becomes its message, and an empty optional stands for a read that left no outcome.
TEST(JoinRead, GivesTheValueTheErrorTextOrPanicked) {
  EXPECT_EQ(join_read<int>(3), 3);
  EXPECT_EQ(join_read<int>(std::unexpected(Error(error::Control{"agent.list: timed out"}))).error(),
            "control API error: agent.list: timed out");
  EXPECT_EQ(join_read<int>(std::nullopt).error(), "the read panicked");
}

}  // namespace
}  // namespace korvo_client::control
