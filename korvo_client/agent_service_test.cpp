#include "korvo_client/agent_service.h"

#include <gtest/gtest.h>

#include <fstream>

#include "korvo_client/connector.h"
#include "testing/json_line_server.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::agent_service {
namespace {

TEST(ParseUtcOffset, AcceptsOnlySignAndFourDigits) {
  const struct {
    std::string_view text;
    std::optional<std::int32_t> seconds;
  } kCases[] = {
      {"+0530", 19800},         {"-0800", -28800},
      {" +0000\n", 0},          {"-0000", 0},
      {"+1245", 45900},         {"+9999", 99 * 3600 + 99 * 60},  // no range check
      {"\t-0330\r\n", -12600},  {"\xC2\xA0+0100", 3600},  // a no-break space is white space too
      {"+05:30", std::nullopt}, {"0530", std::nullopt},
      {"+053", std::nullopt},   {"+05300", std::nullopt},
      {"", std::nullopt},       {"  \n", std::nullopt},
      {"+05 30", std::nullopt}, {"05+30", std::nullopt},
      {"+0a30", std::nullopt},  {"\357\274\2130530", std::nullopt},  // a full-width plus sign
      {"UTC", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_utc_offset(c.text), c.seconds);
  }
}

using korvo_testing::JsonLineServer;
using korvo_testing::Reply;
using korvo_testing::ScopedEnv;
using korvo_testing::TempDir;

// An agent stand-in on agent.sock under a fresh KORVO_HOME.
struct FakeAgent {
  TempDir dir;
  ScopedEnv env{{"KORVO_HOME", dir.path().string()}};
  std::optional<JsonLineServer> server;

  explicit FakeAgent(std::string reply) {
    std::filesystem::create_directories(dir.path() / "agent");
    server.emplace(dir.path() / "agent" / "agent.sock",
                   [reply](const korvo_testing::Request&) { return Reply::line(reply); });
  }
};

TEST(AgentSocket, RequestsAreWrittenTypeFirst) {
  FakeAgent agent(R"({"type":"ok","removed":true})");
  EXPECT_TRUE(retry());
  EXPECT_TRUE(lower_level("id\"1", Level::View));
  EXPECT_EQ(revoke("id2"), true);
  (void)new_code(Level::Operate);
  (void)status();
  EXPECT_EQ(
      agent.server->lines(),
      (std::vector<std::string>{
          R"({"type":"retry"})", R"({"type":"set_level","endpoint_id":"id\"1","level":"view"})",
          R"({"type":"revoke","endpoint_id":"id2"})", R"({"type":"new_code","level":"operate"})",
          R"({"type":"status"})"}));
}

TEST(AgentSocket, StatusReadsLeniently) {
  FakeAgent agent(
      R"({"type":"status","label":"studio","endpoint_id":"e","ticket":"t",)"
      R"("gateway":{"up":true,"error":"down?"},"strict":true,"restart_needed":1,"linger":false,)"
      R"("devices":[{"endpoint_id":"a","label":"phone","enrolled_at":5,"level":"operate"},7,)"
      R"({"endpoint_id":"b","enrolled_at":-1,"level":"root"}]})");
  auto s = status();
  ASSERT_TRUE(s);
  EXPECT_EQ(*s, (AgentStatus{"studio",
                             "e",
                             "t",
                             {{"a", "phone", 5, Level::Operate},
                              {"", "", 0, Level::Control},
                              {"b", "", 0, Level::Control}},
                             "down?",
                             true,
                             true,
                             false,
                             false}));

  FakeAgent bare(R"({"type":"status"})");
  EXPECT_EQ(status(), AgentStatus{});
}

TEST(AgentSocket, FailuresAndTheirTexts) {
  const struct {
    std::string reply;
    std::string text;
  } kCases[] = {
      {R"({"type":"error","message":""})", "connector error: "},
      {R"({"type":"error","message":5})", "connector error: the connector refused the request"},
      {"not json", "connector error: unreadable reply: expected ident at line 1 column 2"},
      {"", "connector error: unreadable reply: EOF while parsing a value at line 1 column 0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.reply);
    FakeAgent agent(c.reply);
    auto code = new_code(Level::View);
    ASSERT_FALSE(code);
    EXPECT_EQ(code.error().message(), c.text);
    EXPECT_EQ(status(), std::nullopt);
  }
  FakeAgent other(R"({"type":"revoked"})");
  EXPECT_EQ(revoke("x").error().message(), "connector error: unexpected reply to revoke");
  EXPECT_EQ(new_code(Level::View).error().message(),
            "connector error: the connector refused the request");
}

TEST(AgentSocket, NothingListening) {
  TempDir dir;
  ScopedEnv env({{"KORVO_HOME", dir.path().string()}});
  EXPECT_EQ(retry().error().message(), "connector error: the connector is not running");
  EXPECT_EQ(status(), std::nullopt);
}

TEST(AgentSocket, NewCodeReadsTheCode) {
  FakeAgent agent(
      R"({"type":"code","level":"view","code":"AB12-CD34-EF56-7890","expires_at":1700000600,)"
      R"("link":"korvo://pair/t?code=AB12-CD34-EF56-7890"})");
  EXPECT_EQ(new_code(Level::View),
            (NewCode{"AB12-CD34-EF56-7890", "korvo://pair/t?code=AB12-CD34-EF56-7890", 1700000600,
                     Level::View}));
}

std::filesystem::path agent_script(const TempDir& dir, std::string_view body) {
  const auto path = dir.path() / "korvo-agent";
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

TEST(RunAgent, OutputAndFailures) {
  TempDir dir;
  const struct {
    std::string body;
    std::expected<std::string, std::string> result;
  } kCases[] = {
      {"echo \"  installed and started\"", "installed and started"},
      {"echo 'Error: could not bootstrap' >&2; exit 1",
       std::unexpected("connector error: could not bootstrap")},
      {"echo 'Error: ' >&2; exit 1",
       std::unexpected("connector error: korvo-agent service install failed (exit status: 1)")},
      {"exit 3",
       std::unexpected("connector error: korvo-agent service install failed (exit status: 3)")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.body);
    ScopedEnv env({{"KORVO_AGENT_BIN", agent_script(dir, c.body).string()}});
    auto out = run_agent("service", "install");
    if (c.result) {
      EXPECT_EQ(out, *c.result);
    } else {
      ASSERT_FALSE(out);
      EXPECT_EQ(out.error().message(), c.result.error());
    }
  }
  ScopedEnv missing({{"KORVO_AGENT_BIN", "/nonexistent/korvo-agent"}});
  EXPECT_EQ(connector::agent_binary(), "/nonexistent/korvo-agent");
  EXPECT_EQ(run_agent("service", "install").error().message(),
            "transport error: No such file or directory (os error 2)");
}

TEST(AgentBinary, FoundOnAbsolutePathEntriesOnly) {
  TempDir dir;
  agent_script(dir, "exit 0");
  ScopedEnv env({{"KORVO_AGENT_BIN", std::nullopt},
                 {"DASKO_BIN", std::nullopt},
                 {"HOME", dir.path().string()},
                 {"PATH", "relative:" + dir.path().string()}});
  EXPECT_EQ(connector::agent_binary(), dir.path() / "korvo-agent");
}

TEST(LogTail, LastLinesPrintableAndNeverACutFirstLine) {
  TempDir dir;
  ScopedEnv env({{"KORVO_HOME", dir.path().string()}});
  EXPECT_TRUE(log_tail(5).empty());
  std::filesystem::create_directories(dir.path() / "agent");
  std::ofstream(log_path()) << "first\r\nsecond\tline\nthird\x7f\n";
  EXPECT_EQ(log_tail(5), (std::vector<std::string>{"first", "secondline", "third"}));
  EXPECT_EQ(log_tail(1), (std::vector<std::string>{"third"}));
  std::ofstream(log_path()) << std::string(40000, 'a') << "\nb\nc\n";
  EXPECT_EQ(log_tail(10), (std::vector<std::string>{"b", "c"}));
}

TEST(PrintableLine, DropsControlsKeepsText) {
  EXPECT_EQ(printable_line("a\tb\x1b[0m\xc2\x85\xc2\xa0ü"), "ab[0m\xc2\xa0ü");
}

}  // namespace
}  // namespace korvo_client::agent_service
