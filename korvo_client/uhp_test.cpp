#include "korvo_client/uhp.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "testing/json_line_server.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::uhp {
namespace {

using korvo_testing::JsonLineServer;
using korvo_testing::Reply;
using korvo_testing::TempDir;

constexpr std::string_view kEmptyInputText =
    "control API error: [json.exception.parse_error.101] parse error at line 1, column 1: "
    "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal";

const TerminalInfo kTerminal{"t", "%1", "", "", ""};

// A request API on a Unix socket in a fresh directory, and a client of it without auth.
struct LocalApi {
  TempDir dir;
  JsonLineServer server;
  UhpClient client;

  explicit LocalApi(JsonLineServer::Handler handler)
      : server(dir.path() / "dasko.sock", std::move(handler)),
        client{std::nullopt, control::Endpoint(control::UnixEndpoint{dir.path() / "dasko.sock"})} {}
};

// Every event of `events` until the stream ends; fails the test on an error.
std::vector<UhpEvent> drain(EventStream& events) {
  std::vector<UhpEvent> out;
  for (;;) {
    auto next = events.next_event();
    if (!next) {
      ADD_FAILURE() << next.error().message();
      return out;
    }
    if (!*next) return out;
    out.push_back(std::move(**next));
  }
}

TEST(UhpClient, RequestLinesCarryIdParamsAndAuthInOrder) {
  LocalApi api([](const korvo_testing::Request&) { return Reply::result(nullptr); });
  const TerminalInfo terminal{"t-1", "%2", "", "", ""};
  ASSERT_TRUE(api.client.inventory());
  auto events = api.client.subscribe_after(std::nullopt);
  ASSERT_TRUE(events);
  drain(*events);  // the server has logged the line once the stream ends
  events = api.client.subscribe_after(42);
  ASSERT_TRUE(events);
  drain(*events);
  auto observer = api.client.observe("gen-7", terminal, 60, true);
  ASSERT_TRUE(observer);
  EXPECT_EQ(observer->next_frame().value(), std::nullopt);

  UhpClient hub{"s3cret", control::Endpoint(control::UnixEndpoint{api.dir.path() / "dasko.sock"})};
  ASSERT_TRUE(hub.request("hub.capabilities", Json{{"v", 2}}));

  EXPECT_EQ(
      api.server.lines(),
      (std::vector<std::string>{
          R"({"id":"1","method":"terminal.backend.inventory","params":{}})",
          R"({"id":"2","method":"events.subscribe","params":{}})",
          R"({"id":"3","method":"events.subscribe","params":{"after_sequence":42}})",
          R"({"id":"4","method":"terminal.backend.observe","params":{"server_generation":"gen-7","terminal_id":"t-1","pane_id":"%2","lines":60,"ansi":true}})",
          R"({"id":"1","method":"hub.capabilities","params":{"v":2},"auth":"s3cret"})",
      }));
  EXPECT_EQ(api.client.next_id, 4u);
}

TEST(UhpClient, RequestReadsResultOrFailsWithTheMethodAndMessage) {
  const struct {
    std::string_view name;
    std::string reply;  // written as it is, then the server closes
    Json result;        // when `error` is empty
    std::string error;
  } kCases[] = {
      {"result object", "{\"id\":\"9\",\"result\":{\"a\":1}}\n", Json{{"a", 1}}, ""},
      {"no result", "{\"id\":\"1\"}\n", Json(), ""},
      {"array reply", "[1,2]\n", Json(), ""},
      {"no line feed before close", R"({"result":5})", Json(5), ""},
      {"white space around", " {\"result\":true} \r\n", Json(true), ""},
      {"error with code and message",
       "{\"error\":{\"code\":\"not_found\",\"message\":\"no such terminal\"},\"result\":1}\n",
       Json(), "control API error: terminal.backend.inventory: no such terminal"},
      {"error as a string", "{\"error\":\"boom\"}\n", Json(),
       "control API error: terminal.backend.inventory: uhp error"},
      {"error null", "{\"error\":null,\"result\":1}\n", Json(),
       "control API error: terminal.backend.inventory: uhp error"},
      {"error message not text", "{\"error\":{\"message\":7}}\n", Json(),
       "control API error: terminal.backend.inventory: uhp error"},
      {"closed at once", "", Json(), std::string(kEmptyInputText)},
      {"not JSON", "nope\n", Json(),
       "control API error: [json.exception.parse_error.101] parse error at line 1, column 2: "
       "syntax error while parsing value - invalid literal; last read: 'no'"},
      {"not UTF-8", "{\"result\":\"\xff\"}\n", Json(),
       "transport error: stream did not contain valid UTF-8"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LocalApi api([&](const korvo_testing::Request&) { return Reply::raw(c.reply); });
    auto result = api.client.request("terminal.backend.inventory", Json::object());
    if (c.error.empty()) {
      ASSERT_TRUE(result) << result.error().message();
      EXPECT_EQ(*result, c.result);
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().message(), c.error);
    }
  }
}

TEST(UhpClient, MissingSocketIsNotFoundAndStillAdvancesTheId) {
  TempDir dir;
  UhpClient client{std::nullopt,
                   control::Endpoint(control::UnixEndpoint{dir.path() / "dasko.sock"})};
  auto events = client.subscribe_after(std::nullopt);
  ASSERT_FALSE(events);
  EXPECT_TRUE(events.error().is<error::NotFound>());
  EXPECT_EQ(client.next_id, 1u);
}

TEST(UhpClient, InventoryKeepsTerminalsWithBothIdsInOrder) {
  const struct {
    std::string_view name;
    Json result;
    Inventory expected;
  } kCases[] = {
      {"full and partial items",
       korvo_client::parse_json_or_discarded(R"({"server_generation":"g-3","terminals":[
          {"terminal_id":"t1","pane_id":"%1","terminal_title":"vim","cwd":"/src",
           "workspace":{"name":"main","id":4}},
          {"terminal_id":"t2"},
          "t3",
          {"terminal_id":"t4","pane_id":7},
          {"terminal_id":"t5","pane_id":"%5","workspace":"main","terminal_title":3},
          {"terminal_id":"t6","pane_id":"%6","workspace":{"name":9}}]})"),
       Inventory{"g-3",
                 {{"t1", "%1", "vim", "/src", "main"},
                  {"t5", "%5", "", "", ""},
                  {"t6", "%6", "", "", ""}}}},
      {"terminals not an array", Json{{"server_generation", 5}, {"terminals", {{"a", 1}}}},
       Inventory{}},
      {"result not an object", Json::array({1}), Inventory{}},
      {"null result", Json(), Inventory{}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LocalApi api([&](const korvo_testing::Request&) { return Reply::result(c.result); });
    auto inventory = api.client.inventory();
    ASSERT_TRUE(inventory) << inventory.error().message();
    EXPECT_EQ(*inventory, c.expected);
  }
}

TEST(Capabilities, ReadsTheVersionMethodsAndAccessLeniently) {
  const struct {
    const char* result;
    Capabilities read;
  } kCases[] = {
      {R"({"protocol":{"major":1,"minor":4}})", {"dasko-uhp 1.4", {}, {}, std::nullopt}},
      {R"({"protocol":{"name":"uhp","major":2,"minor":0},"protocol_version":"x"})",
       {"uhp 2.0", {}, {}, std::nullopt}},
      {R"({"protocol":{"major":1},"protocol_version":"p","uhp_version":"u"})",
       {"p", {}, {}, std::nullopt}},
      {R"({"protocol":{"major":"1","minor":4},"uhp_version":"u","version":"v"})",
       {"u", {}, {}, std::nullopt}},
      {R"({"protocol":{"major":-1,"minor":4},"version":"v"})", {"v", {}, {}, std::nullopt}},
      {R"({"protocol_version":3})", {"", {}, {}, std::nullopt}},
      {R"({"methods":["agent.list",7,"pane.list",null]})",
       {"", {"agent.list", "pane.list"}, {}, std::nullopt}},
      {R"({"access":{"mode":"full","allowed_methods":["agent.list",1]}})",
       {"", {}, {"agent.list"}, "full"}},
      {R"({"access":{"mode":3,"allowed_methods":"agent.list"}})", {"", {}, {}, std::nullopt}},
      {R"({"access":"full","allowed_methods":["x"]})", {"", {}, {}, std::nullopt}},
      {R"([1,2])", {"", {}, {}, std::nullopt}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.result);
    EXPECT_EQ(read_capabilities(Json::parse(c.result)), c.read);
  }
}

TEST(Capabilities, AreAskedWithEmptyParamsAndFailAsTheRequestDoes) {
  auto asked = std::make_shared<std::atomic<int>>(0);
  LocalApi api([asked](const auto&) {
    if (asked->fetch_add(1) == 0) {
      return Reply::result(Json::parse(R"({"access":{"allowed_methods":["agent.list"]}})"));
    }
    return Reply::error("forbidden", "no");
  });
  const auto first = api.client.capabilities();
  ASSERT_TRUE(first) << first.error().message();
  EXPECT_EQ(first->allowed_methods, std::vector<std::string>{"agent.list"});
  const auto second = api.client.capabilities();
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().message(), "control API error: uhp.capabilities: no");
  EXPECT_NE(api.server.lines()[0].find(R"("method":"uhp.capabilities","params":{})"),
            std::string::npos);
}

TEST(Observer, DeliversFramesAndSkipsEverythingElseUntilTheEnd) {
  LocalApi api([](const korvo_testing::Request&) {
    return Reply::raw(
        "{\"id\":\"1\",\"result\":{\"subscribed\":true}}\n"
        "{\"event\":\"terminal.output\",\"data\":{\"text\":\"no\"}}\n"
        "{\"event\":\"terminal.frame\",\"data\":{\"text\":\"$ ls\\n\",\"content_revision\":7,"
        "\"lines\":2,\"truncated\":true}}\n"
        "[1]\n"
        "{\"event\":5}\n"
        "{\"event\":\"terminal.frame\"}\n"
        "{\"event\":\"terminal.frame\",\"data\":{\"lines\":65537,\"content_revision\":-1,"
        "\"text\":3,\"truncated\":\"yes\"}}\n"
        "{\"event\":\"terminal.frame\",\"data\":{\"content_revision\":1.5}}\n"
        "{\"event\":\"terminal.frame\",\"data\":\"x\"}");
  });
  auto observer = api.client.observe("g", kTerminal, 60, false);
  ASSERT_TRUE(observer);
  std::vector<TerminalFrame> frames;
  for (;;) {
    auto next = observer->next_frame();
    ASSERT_TRUE(next) << next.error().message();
    if (!*next) break;
    frames.push_back(std::move(**next));
  }
  EXPECT_EQ(frames,
            (std::vector<TerminalFrame>{{"$ ls\n", 7, 2, true}, {}, {"", 0, 1, false}, {}, {}}));
  EXPECT_EQ(observer->next_frame().value(), std::nullopt);  // finished stays finished
}

TEST(EventStream, DeliversEveryNamedEventWithItsSequenceAndData) {
  LocalApi api([](const korvo_testing::Request&) {
    return Reply::raw(
        "{\"id\":\"1\",\"result\":null}\n"
        "{\"event\":\"pane.focus\",\"sequence\":42,\"data\":{\"pane\":\"%1\"}}\n"
        "\"just text\"\n"
        "{\"event\":\"tab.new\",\"sequence\":-3}\n"
        "{\"sequence\":44,\"data\":1}\n"
        "{\"event\":\"terminal.frame\",\"sequence\":43.0,\"data\":[1,2]}\n");
  });
  auto events = api.client.subscribe_after(41);
  ASSERT_TRUE(events);
  EXPECT_EQ(drain(*events), (std::vector<UhpEvent>{{"pane.focus", Json{{"pane", "%1"}}, 42},
                                                   {"tab.new", Json(), 0},
                                                   {"terminal.frame", Json{1, 2}, 0}}));
}

TEST(EventStream, LineArrivesWhileTheStreamStaysOpen) {
  LocalApi api([](const korvo_testing::Request&) {
    return Reply{"{\"event\":\"agent.changed\",\"sequence\":1}\n", false};
  });
  auto events = api.client.subscribe_after(std::nullopt);
  ASSERT_TRUE(events);
  auto next = events->next_event();
  ASSERT_TRUE(next) << next.error().message();
  EXPECT_EQ(*next, (UhpEvent{"agent.changed", Json(), 1}));
}

TEST(StreamReaders, ErrorLinesEndTheReader) {
  const struct {
    std::string_view name;
    std::string line;
    std::string error;
    bool observer_only;
  } kCases[] = {
      {"error with message", R"({"id":"1","error":{"code":"gone","message":"terminal gone"}})",
       "control API error: terminal gone", false},
      {"error as a string", R"({"event":"terminal.frame","error":"x"})",
       "control API error: uhp error", false},
      {"not JSON", "nope",
       "control API error: [json.exception.parse_error.101] parse error at line 1, column 2: "
       "syntax error while parsing value - invalid literal; last read: 'no'",
       false},
      {"bare line feed", "",
       "control API error: [json.exception.parse_error.101] parse error at line 2, column 1: "
       "syntax error while parsing value - unexpected end of input; expected '[', '{', or a "
       "literal",
       false},
      {"not UTF-8", "{\"event\":\"\xc3\"}", "transport error: stream did not contain valid UTF-8",
       false},
      {"resync", R"({"event":"terminal.resync_required","data":{}})",
       "control API error: terminal stream fell behind and must resync", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A good line first: the error comes from the line, not from the start of the stream.
    LocalApi api([&](const korvo_testing::Request&) {
      return Reply::raw("{\"event\":\"terminal.frame\"}\n" + c.line + "\n");
    });
    auto observer = api.client.observe("g", kTerminal, 1, false);
    ASSERT_TRUE(observer);
    ASSERT_TRUE(observer->next_frame().value());
    auto failed = observer->next_frame();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), c.error);
    EXPECT_EQ(observer->next_frame().value(), std::nullopt);

    if (c.observer_only) continue;
    auto events = api.client.subscribe_after(std::nullopt);
    ASSERT_TRUE(events);
    ASSERT_TRUE(events->next_event().value());
    auto event_failed = events->next_event();
    ASSERT_FALSE(event_failed);
    EXPECT_EQ(event_failed.error().message(), failed.error().message());
    EXPECT_EQ(events->next_event().value(), std::nullopt);
  }
}

// A reader over the bytes that a local stand-in server writes after the request line.
LineReader reader_of(const LocalApi& api, std::optional<std::size_t> limit) {
  auto stream = control::Endpoint(control::UnixEndpoint{api.dir.path() / "dasko.sock"}).open();
  EXPECT_TRUE(stream);
  const std::uint8_t request[] = {'{', '}', '\n'};
  EXPECT_TRUE(stream->write_all(request));
  return LineReader(std::move(*stream), limit);
}

TEST(LineReader, ReassemblesLinesAcrossBuffersAndStopsPastTheLimit) {
  const std::string big(kReadBuffer * 2 + 100, 'x');  // spans three buffer fills
  const struct {
    std::string_view name;
    std::string bytes;
    std::optional<std::size_t> limit;
    std::vector<std::string> lines;  // before the end of the stream or the failure
    bool too_large;
  } kCases[] = {
      {"short lines", "a\nbc\n\nlast", std::nullopt, {"a\n", "bc\n", "\n", "last"}, false},
      {"long line unlimited",
       "a\n" + big + "\nb\n",
       std::nullopt,
       {"a\n", big + "\n", "b\n"},
       false},
      {"long line at the limit", big + "\nb", big.size(), {big + "\n", "b"}, false},
      {"long line past the limit", "a\n" + big + "y\nb\n", big.size(), {"a\n"}, true},
      {"unended line past the limit", big + "y", big.size(), {}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LocalApi api([&](const korvo_testing::Request&) { return Reply::raw(c.bytes); });
    LineReader reader = reader_of(api, c.limit);
    std::vector<std::string> lines;
    for (;;) {
      auto line = reader.read_line();
      if (!line) {
        EXPECT_TRUE(c.too_large);
        EXPECT_EQ(line.error().message(), "control API error: reply too large");
        break;
      }
      if (line->empty()) {
        EXPECT_FALSE(c.too_large);
        break;
      }
      lines.push_back(std::move(*line));
    }
    EXPECT_EQ(lines, c.lines);
  }
}

// An ssh stand-in that ignores its arguments and runs `body`.
std::filesystem::path fake_ssh(const TempDir& dir, const std::string& body) {
  const auto path = dir.path() / "ssh";
  korvo_testing::write_file(path, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

TEST(UhpClient, RemoteLinePastTheCapFailsAndClosesTheStream) {
#if defined(__SANITIZE_THREAD__)
  // Reading 64 MiB through the instrumented reader takes longer than the client's 12 s wait for
  // a reply, which then answers first.
  GTEST_SKIP() << "64 MiB outlast the reply wait under ThreadSanitizer";
#endif
  TempDir dir;
  // One byte more than a remote line may hold, with no line feed in sight; the shell makes it
  // on the fly so that only the client's side of the cap costs memory.
  korvo_testing::ScopedEnv env(
      {{"DASKO_SSH",
        fake_ssh(dir, fmt::format("head -c {} /dev/zero | tr '\\0' x", control::kMaxRemoteLine + 1))
            .string()}});
  UhpClient client{
      std::nullopt,
      control::Endpoint(control::SshEndpoint{transport::SshTarget{"box", "dasko", std::nullopt}})};
  auto inventory = client.inventory();
  ASSERT_FALSE(inventory);
  EXPECT_EQ(inventory.error().message(),
            "control API error: terminal.backend.inventory: reply too large");

  auto events = client.subscribe_after(std::nullopt);
  ASSERT_TRUE(events);
  auto failed = events->next_event();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "control API error: events.subscribe: reply too large");
  EXPECT_EQ(events->next_event().value(), std::nullopt);
}

TEST(UhpClient, TcpRequestsWork) {
  JsonLineServer server([](const korvo_testing::Request& r) { return Reply::result(r.params); });
  UhpClient client{
      std::nullopt,
      control::Endpoint(control::TcpEndpoint{"127.0.0.1:" + std::to_string(server.port())})};
  EXPECT_EQ(client.request("echo", Json{{"a", 1}}).value(), (Json{{"a", 1}}));
}

TEST(UhpClient, ASilentGatewayTimesOutInsteadOfHoldingTheCaller) {
  JsonLineServer server([](const korvo_testing::Request&) { return Reply::silence(); });
  UhpClient client{
      std::nullopt,
      control::Endpoint(control::TcpEndpoint{"127.0.0.1:" + std::to_string(server.port())})};
  const auto start = std::chrono::steady_clock::now();
  auto result = client.request("uhp.capabilities", Json::object());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "control API error: uhp.capabilities: timed out");
  EXPECT_GE(std::chrono::steady_clock::now() - start, control::kReplyWait);
}

TEST(EventStream, DroppingItKillsAndReapsTheSshChild) {
  TempDir dir;
  const auto pid_file = dir.path() / "pid";
  const auto ssh =
      fake_ssh(dir, "echo $$ > '" + pid_file.string() +
                        "'\nprintf '{\"event\":\"hello\",\"sequence\":3}\\n'\nexec sleep 60");
  korvo_testing::ScopedEnv env({{"DASKO_SSH", ssh.string()}});
  UhpClient client{
      std::nullopt,
      control::Endpoint(control::SshEndpoint{transport::SshTarget{"box", "dasko", std::nullopt}})};
  {
    auto events = client.subscribe_after(2);
    ASSERT_TRUE(events);
    EXPECT_EQ(events->next_event().value(), (UhpEvent{"hello", Json(), 3}));
  }
  pid_t pid = 0;
  std::ifstream(pid_file) >> pid;
  ASSERT_GT(pid, 0);
  EXPECT_EQ(::kill(pid, 0), -1);  // gone and reaped, not a zombie
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace korvo_client::uhp
