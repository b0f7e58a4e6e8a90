// korvo/gui/jobs/mission_fetch_jobs_test.cpp — mission control's poll jobs against a scripted
// daemon: the requests a fetch sends, the questions of blocked agents, and the budget.
#include "korvo/gui/jobs/mission_fetch_jobs.h"

#include <gtest/gtest.h>

#include "testing/scripted_api.h"

namespace korvo::gui::jobs {
namespace {

using korvo_testing::Reply;
using korvo_testing::ScriptedApi;

// The three rows cover the choices a fetch makes: blocked in a pane, working in a pane, and
// blocked without a pane. Only pane "7" should have its screen read.
constexpr const char* kTwoAgents = R"({"refreshing":false,"rows":[
    {"agent":"claude","state":"blocked","pane":"7"},
    {"agent":"codex","state":"working","pane":"9"},
    {"agent":"claude","state":"blocked","kind":"resumable"}]})";

// std::get throws if the job reported another kind of message, which fails the test.
MissionFetched fetched(MissionMessage m) { return std::get<MissionFetched>(std::move(m)); }

TEST(BlockedQuestion, TakesTheFirstLineWithALetterOrDigitFromThatCharacter) {
  const std::string long_line(200, 'e');
  std::string accents;
  // "é" takes two bytes in UTF-8, so the 160 characters kept are 320 bytes, as the last case
  // expects. A limit counted in bytes would keep only 80 of them.
  for (int i = 0; i < 200; ++i) accents += "é";
  // The cases also fix what is not removed: leading frame characters and marks go, but a closing
  // "│" stays, since trimming takes white space only. In the framed case the top border has no
  // letter or digit and is passed over, and "1. Yes" is never reached because the line above it
  // already matched.
  const struct {
    std::string screen;
    std::optional<std::string> question;
  } kCases[] = {
      {"", std::nullopt},
      {"\n  \r\n", std::nullopt},
      {"╭──────╮\n│      │\n╰──────╯", std::nullopt},
      {"╭────╮\r\n│ ? Allow edit of main.rs? │\n│ 1. Yes │", "Allow edit of main.rs? │"},
      {"  \n  Proceed? (y/n)  \r\nlater line", "Proceed? (y/n)"},
      {"--> 42 files", "42 files"},
      {"…  Überschreiben?", "Überschreiben?"},
      {long_line, std::string(160, 'e')},
      {accents, accents.substr(0, 320)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.screen);
    EXPECT_EQ(blocked_question(c.screen), c.question);
  }
}

// Checks the exact requests and their order. The ids "1" to "3" show that the client sent nothing
// else in between.
TEST(MissionFetchJob, RefreshesFirstThenReadsOnlyBlockedAgentsInPanes) {
  ScriptedApi api;
  api.answer_result("mission.refresh", "{}");
  api.answer_result("mission.snapshot", kTwoAgents);
  api.answer_result("agent.read", R"({"text":"│ Run tests? │\n"})");
  const MissionFetched got = fetched(mission_fetch_job(api.client, 5, true));
  EXPECT_EQ(got.generation, 5u);
  ASSERT_TRUE(got.fetch) << got.fetch.error();
  // All three rows stay in the snapshot; being blocked in a pane decides only who gets a prompt.
  EXPECT_EQ(got.fetch->snapshot.rows.size(), 3u);
  EXPECT_EQ(got.fetch->prompts, (std::map<std::string, std::string>{{"7", "Run tests? │"}}));
  // This must be an ASSERT, since the lines are indexed below. Three requests mean a single screen
  // read, so neither the working agent nor the one without a pane was asked.
  ASSERT_EQ(api.lines().size(), 3u);
  EXPECT_EQ(api.lines()[0],
            R"({"id":"1","method":"mission.refresh","params":{"scope":"all"}})");
  EXPECT_EQ(api.lines()[1],
            R"({"id":"2","method":"mission.snapshot","params":{"scope":"all"}})");
  EXPECT_EQ(api.lines()[2],
            R"({"id":"3","method":"agent.read","params":{"target":"7","lines":8}})");
}

// Each block has its own daemon, so the first block's request count starts from zero.
TEST(MissionFetchJob, FailuresKeepTheirGenerationAndAFailedReadOnlyDropsTheQuestion) {
  {
    ScriptedApi api;
    api.answer("mission.refresh", Reply::error("busy", "refresh refused"));
    const MissionFetched got = fetched(mission_fetch_job(api.client, 3, true));
    EXPECT_EQ(got.generation, 3u);
    ASSERT_FALSE(got.fetch);
    EXPECT_NE(got.fetch.error().find("refresh refused"), std::string::npos);
    EXPECT_EQ(api.lines().size(), 1u) << "no snapshot after a failed refresh";
  }
  {
    ScriptedApi api;
    api.answer_result("mission.snapshot", kTwoAgents);
    // Pane "7" is blocked and its read is refused; the fetch must still succeed, with no prompt
    // for it.
    api.answer("agent.read", Reply::error("not_found", "gone"));
    const MissionFetched got = fetched(mission_fetch_job(api.client, 1, false));
    ASSERT_TRUE(got.fetch);
    EXPECT_TRUE(got.fetch->prompts.empty());
  }
  // Even with no client to ask, the generation comes back, so the caller can match the failure to
  // its request.
  const MissionFetched none = fetched(mission_fetch_job(std::nullopt, 9, false));
  EXPECT_EQ(none.generation, 9u);
  EXPECT_EQ(none.fetch.error(), "Could not reach the daemon");
}

TEST(MissionBudgetJob, ReadsTheConfiguredBudgetAndFailuresGiveNone) {
  ScriptedApi api;
  api.answer_result("config.get", R"({"config":{"mission_budget":12.5}})");
  // 12.5 has an exact binary form, so comparing for equality is sound; an empty optional would
  // compare unequal.
  EXPECT_EQ(std::get<MissionBudgetRead>(mission_budget_job(api.client)).budget, 12.5);
  ScriptedApi failing;
  failing.answer("config.get", Reply::error("internal", "no config"));
  EXPECT_FALSE(std::get<MissionBudgetRead>(mission_budget_job(failing.client)).budget);
  EXPECT_FALSE(std::get<MissionBudgetRead>(mission_budget_job(std::nullopt)).budget);
}

}  // namespace
}  // namespace korvo::gui::jobs
