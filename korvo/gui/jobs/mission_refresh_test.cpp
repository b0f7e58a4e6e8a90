// korvo/gui/jobs/mission_refresh_test.cpp — mission control's refresh against a scripted daemon:
// the requests in their order, the question each blocked agent waits on, a failed refresh or
// read, the budget, and the automations snapshot.
#include "korvo/gui/jobs/mission_refresh.h"

#include <gtest/gtest.h>

#include "korvo/gui/jobs/automation_messages.h"
#include "korvo/gui/jobs/automation_snapshot.h"
#include "korvo/gui/jobs/snapshot_messages.h"
#include "testing/scripted_api.h"

namespace korvo::gui::jobs {
namespace {

using korvo_testing::Reply;
using korvo_testing::ScriptedApi;

// Only p1 and p4 qualify for a screen read: p2's state differs in case, the gemini row has no
// pane, and p3 is working. The read of p4 is made to fail below, which leaves p1 as the single
// source of a question.
constexpr const char* kRows = R"({"rows":[
    {"agent":"claude","state":"blocked","pane":"p1"},
    {"agent":"codex","state":"Blocked","pane":"p2"},
    {"agent":"gemini","state":"blocked"},
    {"agent":"claude","state":"working","pane":"p3"},
    {"agent":"claude","state":"blocked","pane":"p4"}]})";

// The methods of the recorded requests in the order they were sent, so a test can compare the
// whole sequence at once.
std::vector<std::string> refresh_methods(const ScriptedApi& api) {
  std::vector<std::string> out;
  for (const auto& line : api.lines()) {
    // 10 is the length of the searched text, which ends with the value's opening quote; `at` is
    // thus the first character of the method name, and the next quote ends it.
    const auto at = line.find(R"("method":")") + 10;
    out.push_back(line.substr(at, line.find('"', at) - at));
  }
  return out;
}

TEST(MissionRefresh, QuestionIsTheFirstLineWithALetterOrDigit) {
  std::string long_letters;
  // Each "é" is two bytes in UTF-8, so the string has 400 bytes and the 160 code points that
  // survive the cut are its first 320. A cut by bytes would fail the last case.
  for (int i = 0; i < 200; ++i) long_letters += "é";
  const struct {
    std::string screen;
    std::optional<std::string> question;
  } kCases[] = {
      {"│ ╭─ Proceed? (y/n)", "Proceed? (y/n)"},
      {"", std::nullopt},
      {"\n  \r\n╭──────╮\n│      │\n╰──────╯\n", std::nullopt},
      {"───\r\n  ? 3 files changed\r\nAllow edit?\n", "3 files changed"},
      {"┃ ящик готов?", "ящик готов?"},
      {"> " + long_letters, long_letters.substr(0, 320)},
  };
  // The cases cover leading borders, an empty screen, lines of nothing but blanks and borders,
  // "\r\n" endings and letters outside ASCII. In the fourth, the first line has no letter or digit
  // and the second starts at its "3", so "Allow edit?" is never reached.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.screen);
    EXPECT_EQ(question_of(c.screen), c.question);
  }
}

TEST(MissionRefresh, ReadsQuestionsOfBlockedAgentsInPanesAfterTheRefresh) {
  ScriptedApi api;
  api.answer_result("mission.snapshot", kRows);
  api.answer_with("agent.read", [](const korvo_testing::Request& r) {
    // Answers by pane, so that one read fails while the other succeeds within the same job. The
    // good screen opens with a border line that has to be skipped.
    if (r.params["target"] == "p4") return Reply::error("gone", "no such pane");
    return Reply::result(korvo_client::parse_json(R"({"text":"╭─\n│ Proceed? (y/n)\n"})").value());
  });
  auto message = refresh_mission_job(api.client, 7, true);
  const auto refreshed = std::get<MissionRefreshed>(message);
  EXPECT_EQ(refreshed.generation, 7u);
  ASSERT_TRUE(refreshed.picture) << refreshed.picture.error();
  // All five rows stay in the snapshot; the filter decides only which screens are read.
  EXPECT_EQ(refreshed.picture->snapshot.rows.size(), 5u);
  const std::map<std::string, std::string> questions = {{"p1", "Proceed? (y/n)"}};
  EXPECT_EQ(refreshed.picture->questions, questions) << "a failed read leaves p4 without one";

  // The refresh must come before the snapshot, or the snapshot would show the state from before
  // it. The two reads are those for p1 and p4, in row order.
  EXPECT_EQ(refresh_methods(api), (std::vector<std::string>{"mission.refresh", "mission.snapshot",
                                                            "agent.read", "agent.read"}));
  EXPECT_NE(api.lines()[0].find(R"("scope":"all")"), std::string::npos) << api.lines()[0];
  EXPECT_NE(api.lines()[2].find(R"("lines":8)"), std::string::npos) << api.lines()[2];
  EXPECT_NE(api.lines()[2].find(R"("target":"p1")"), std::string::npos) << api.lines()[2];
}

TEST(MissionRefresh, WithoutTheFlagOnlyTheSnapshotIsRead) {
  ScriptedApi api;
  // Without rows there is no screen to read either, so the snapshot stays the sole request.
  api.answer_result("mission.snapshot", R"({"rows":[]})");
  const auto refreshed = std::get<MissionRefreshed>(refresh_mission_job(api.client, 1, false));
  ASSERT_TRUE(refreshed.picture);
  EXPECT_EQ(refresh_methods(api), std::vector<std::string>{"mission.snapshot"});
}

TEST(MissionRefresh, AFailedRefreshEndsTheJobWithItsError) {
  ScriptedApi api;
  api.answer("mission.refresh", Reply::error("busy", "refresh running"));
  const auto refreshed = std::get<MissionRefreshed>(refresh_mission_job(api.client, 3, true));
  EXPECT_EQ(refreshed.generation, 3u);
  ASSERT_FALSE(refreshed.picture);
  EXPECT_NE(refreshed.picture.error().find("refresh running"), std::string::npos);
  // The job stops at the refused refresh and does not go on to ask for a snapshot.
  EXPECT_EQ(refresh_methods(api), std::vector<std::string>{"mission.refresh"});

  // The flag is set here on purpose: the target is checked before the refresh is attempted.
  const auto none = std::get<MissionRefreshed>(refresh_mission_job(std::nullopt, 3, true));
  EXPECT_EQ(none.picture.error(), "Could not reach the daemon");
}

TEST(MissionRefresh, BudgetIsNoneOnAFailureOrWithoutATarget) {
  ScriptedApi api;
  // The budget is read from "mission_budget" inside the "config" object of the reply.
  api.answer_result("config.get", R"({"config":{"mission_budget":12.5}})");
  const auto budget = std::get<MissionBudget>(mission_budget_job(api.client)).budget;
  // An ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(budget.has_value()) << api.lines()[0];
  EXPECT_DOUBLE_EQ(*budget, 12.5);
  // From here the same method answers with an error, and the budget must become none instead of
  // keeping the 12.5 read before.
  api.answer("config.get", Reply::error("nope", "no config"));
  EXPECT_EQ(std::get<MissionBudget>(mission_budget_job(api.client)).budget, std::nullopt);
  EXPECT_EQ(std::get<MissionBudget>(mission_budget_job(std::nullopt)).budget, std::nullopt);
}

TEST(AutomationSnapshot, CarriesTheSnapshotOrTheErrorWithItsGeneration) {
  ScriptedApi api;
  // The automations come from the same "mission.snapshot" method, out of the "automation" part of
  // its reply.
  api.answer_result("mission.snapshot",
                    R"({"automation":{"rows":[{"state":"idle","id":"a1","name":"Nightly"}]}})");
  const auto got = std::get<AutomationSnapshot>(automation_snapshot_job(api.client, 4));
  EXPECT_EQ(got.generation, 4u);
  ASSERT_TRUE(got.snapshot) << got.snapshot.error();
  ASSERT_EQ(got.snapshot->automations.size(), 1u);
  EXPECT_EQ(got.snapshot->automations[0].name, "Nightly");
  // The generation comes back on failure too, so a receiver can match an error to the request that
  // caused it.
  const auto none = std::get<AutomationSnapshot>(automation_snapshot_job(std::nullopt, 5));
  EXPECT_EQ(none.generation, 5u);
  EXPECT_EQ(none.snapshot.error(), "Could not reach the daemon");
}

}  // namespace
}  // namespace korvo::gui::jobs
