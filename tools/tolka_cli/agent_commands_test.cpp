// Tests of `tolka-cli probe|agent|watch` against the fake tolka agent on 127.0.0.1: what each
// prints, and the display texts of its failures.
#include "tools/tolka_cli/agent_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "testing/fake_tolka/fake_tolka.h"
#include "testing/temp_dir.h"
#include "tools/tolka_cli/tolka_cli.h"

namespace tolka_cli {
namespace {

namespace fake_tolka = korvo_testing::fake_tolka;

// Runs the probe, agent and watch commands in-process through run() against a scripted fake agent
// and compares exit status, output and error text. The fixture starts the fake, passes its ticket
// to the command as TARGET and gathers the three results into one record, so a test can also check
// that a failure prints no record. Tests that need a particular reply bring their own script, and
// the others use the demo script.
struct Printed {
  int status;
  std::string out;
  std::string err;
};

class AgentCommands : public ::testing::Test {
 protected:
  // `tolka-cli COMMAND --home <a fresh home> <the fake's ticket> ARGS…`.
  Printed run_on(const fake_tolka::FakeTolka& fake, std::string_view command,
                 std::vector<std::string_view> args) {
    // The argument list holds views, so the home and the ticket stay in named strings that live
    // until run() returns.
    const std::string home = tmp_.path().string();
    const std::string ticket = fake.ticket();
    std::vector<std::string_view> all{command, "--home", home, ticket};
    all.insert(all.end(), args.begin(), args.end());
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const int status = run(all, in, out, err);
    return {status, out.str(), err.str()};
  }

  std::unique_ptr<fake_tolka::FakeTolka> fake(std::string_view script = {}) {
    // value() throws when the script does not parse or the fake does not start, which fails the
    // test there.
    auto parsed = script.empty() ? fake_tolka::demo_script() : fake_tolka::parse_script(script);
    return fake_tolka::FakeTolka::start(std::move(parsed).value()).value();
  }

  // Each test has its own fixture object, so homes differ between tests, but several run_on()
  // calls in one test share this one.
  korvo_testing::TempDir tmp_;
};

TEST_F(AgentCommands, ProbePrintsTheHealthRecordOrWhyNot) {
  auto demo = fake();
  EXPECT_EQ(run_on(*demo, "probe", {}).out,
            R"({"name":"tolka","kind":"daemon","version":"0.0.0-fake","api":3,"allowed":true,)"
            R"("nickname":"fake tolka"})"
            "\n");
  auto old = fake(R"({"health": {"result": {"name": "tolka", "version": "1", "api": 2}}})");
  const Printed refused = run_on(*old, "probe", {});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "tolka-cli: That tolka speaks API 2, but this korvo needs 3\n");
  EXPECT_EQ(refused.out, "");
}

TEST_F(AgentCommands, AgentPrintsTheRecordOfOneOperation) {
  auto demo = fake();
  const struct {
    std::vector<std::string_view> args;
    int status;
    std::string out;
    std::string err;
  } kCases[] = {
      {{"sessions"},
       0,
       R"([{"id":"1","title":"Getting started","status":"idle","model":null,)"
       R"("error":null}])"
       "\n",
       ""},
      {{"routines"}, 0, "[]\n", ""},
      {{"send_message", "1", "hi", "r-1"}, 0, "", ""},
      {{"abort", "1a"}, 1, "", "tolka-cli: \"1a\" is not a conversation id.\n"},
      {{"transcript_page", "1", "x"}, 1, "", "tolka-cli: BEFORE is not a number.\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args.front());
    const Printed printed = run_on(*demo, "agent", c.args);
    EXPECT_EQ(printed.status, c.status);
    EXPECT_EQ(printed.out, c.out);
    EXPECT_EQ(printed.err, c.err);
  }
  // Five cases ran but three requests are expected: "1a" and the BEFORE value "x" are rejected
  // before anything is sent. send_message travels as the method "message", with REQUEST_ID as
  // requestId.
  std::vector<std::string> asked;
  for (const auto& r : demo->requests()) asked.push_back(*r.method + " " + r.params);
  EXPECT_EQ(asked,
            (std::vector<std::string>{"sessions {}", "routines {}",
                                      R"(message {"id":"1","content":"hi","requestId":"r-1"})"}));
}

TEST_F(AgentCommands, WatchPrintsEachStepUntilTheEnd) {
  // The type is taken out of the event before printing, so a ping with no other member prints as
  // "ping {}". The 1500 ms pause is longer than the quiet second, and the null result ends the
  // watch.
  auto agent = fake(R"({"watch": {"steps": [
      {"line": {"event": {"type": "delta", "text": "a"}}},
      {"line": {"event": {"type": "ping"}}},
      {"pause_ms": 1500},
      {"line": {"result": null}}]}})");
  const Printed printed = run_on(*agent, "watch", {"4"});
  EXPECT_EQ(printed.status, 0) << printed.err;
  // A quiet second at least, however the pause falls between the reads.
  EXPECT_THAT(printed.out, ::testing::MatchesRegex(
                               "delta \\{\"text\":\"a\"\\}\nping \\{\\}\n(quiet\n)+ended\n"));

  // The error line carries a code but no message, and the command must still print a display text.
  auto refusing = fake(R"({"watch": {"steps": [{"line": {"error": {"code": "not_found"}}}]}})");
  const Printed refused = run_on(*refusing, "watch", {"4"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "tolka-cli: The daemon refused.\n");
}

}  // namespace
}  // namespace tolka_cli
