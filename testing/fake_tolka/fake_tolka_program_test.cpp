// Tests of the `fake-tolka` program: it prints its ticket, answers a call by it, logs the
// request where it is told and ends when its input does; and its usage errors.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "korvo_client/json.h"
#include "korvo_client/tolka/node/node.h"
#include "korvo_p2p/ticket.h"
#include "testing/fake_tolka/calling_node.h"
#include "testing/fake_tolka/command_line.h"
#include "testing/fake_tolka/running_fake_tolka.h"
#include "testing/temp_dir.h"

namespace korvo_testing::fake_tolka {
namespace {

using korvo_client::Json;
namespace node = korvo_client::tolka::node;

TEST(FakeTolkaProgram, ServesByItsTicketAndLogsWhereItIsTold) {
  TempDir tmp;
  write_file(tmp.path() / "script.json", R"({"about": {"result": {"name": "scripted"}}})");
  const auto log = tmp.path() / "requests.jsonl";
  RunningFakeTolka fake({"--script", (tmp.path() / "script.json").string(), "--log", log.string()});
  const std::string ticket = fake.line();
  auto addr = korvo_p2p::parse_ticket(ticket);
  ASSERT_TRUE(addr.has_value()) << ticket;

  const node::Node caller = calling_node(tmp.path() / "caller");
  auto about = caller.call(*addr, "about", Json{{"x", 1}});
  ASSERT_TRUE(about.has_value());
  EXPECT_EQ(*about, (Json{{"name", "scripted"}}));
  EXPECT_EQ(fake.finish(), 0);

  // The whole file is parsed as one JSON value, so this also checks that a single request was
  // logged: a second line would make parse throw.
  const Json logged = Json::parse(read_file(log));
  EXPECT_EQ(logged["peer"], caller.id());
  EXPECT_EQ(logged["method"], "about");
  // Params are logged as text, not as a nested object, so the comparison is with the compact JSON
  // that the caller sent.
  EXPECT_EQ(logged["params"], R"({"x":1})");
  EXPECT_TRUE(logged["at"].is_number_unsigned());
}

TEST(FakeTolkaProgram, WithoutAScriptItIsTheDemoAndLogsOnItsOutput) {
  TempDir tmp;
  RunningFakeTolka fake({});
  auto addr = korvo_p2p::parse_ticket(fake.line());
  ASSERT_TRUE(addr.has_value());
  const node::Node caller = calling_node(tmp.path() / "caller");
  auto health = caller.call(*addr, "health", Json::object());
  ASSERT_TRUE(health.has_value());
  EXPECT_EQ((*health)["name"], "tolka");
  // The handler logs a request before it plays the reply, so once the call has returned, the line
  // after the ticket has already been written.
  EXPECT_EQ(Json::parse(fake.line())["method"], "health");
  EXPECT_EQ(fake.finish(), 0);
}

TEST(FakeTolkaProgram, BadArgumentsAndScriptsAreRefused) {
  TempDir tmp;
  write_file(tmp.path() / "bad.json", R"({"health": 5})");
  const std::string usage = "usage: fake-tolka [--script FILE] [--log FILE]\n";
  const std::string bad = (tmp.path() / "bad.json").string();
  const std::string missing = (tmp.path() / "missing.json").string();
  // Opening a log can create the file but not its parent folders, so a path inside a missing
  // folder fails.
  const std::string unopenable = (tmp.path() / "no" / "such" / "log").string();
  const struct {
    // The views point into literals or into the strings declared above, which therefore have to
    // outlive the table.
    std::vector<std::string_view> args;
    int status;
    std::string err;
  } kCases[] = {
      {{"--script"}, 2, usage},
      {{"--port", "1"}, 2, usage},
      {{"--log", "a", "--log", "b"}, 2, usage},
      {{"--script", missing}, 1, "fake-tolka: script " + missing + ": cannot be read\n"},
      {{"--script", bad},
       1,
       "fake-tolka: script " + bad +
           R"(: health: a reply is {"result": …}, {"error": …} or {"steps": […]})" + "\n"},
      {{"--log", unopenable}, 1, "fake-tolka: log " + unopenable + ": cannot be opened\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.err);
    // An empty input ends at once, so a case accepted by mistake would return 0 instead of waiting
    // for more input.
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(run_command_line(c.args, in, out, err), c.status);
    EXPECT_EQ(err.str(), c.err);
    // The ticket is printed only after the script, the log and the endpoint have all succeeded, so
    // a refused run leaves the output empty.
    EXPECT_EQ(out.str(), "");
  }
}

}  // namespace
}  // namespace korvo_testing::fake_tolka
