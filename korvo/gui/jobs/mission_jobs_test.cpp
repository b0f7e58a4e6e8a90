// korvo/gui/jobs/mission_jobs_test.cpp — mission control's jobs against a scripted daemon on a real
// socket: the request each action sends and the text it reports, the answer, and which session a
// resume picks.
#include "korvo/gui/jobs/mission_jobs.h"

#include <gtest/gtest.h>

#include "testing/scripted_api.h"

namespace korvo::gui::jobs {
namespace {

using korvo_client::control::AgentSession;
using korvo_testing::Reply;
using korvo_testing::ScriptedApi;
using mission::AgentAction;

// std::get throws if the message holds another alternative, so a job that answers with the wrong
// type fails the test. The reference points into the message; callers passing a temporary must
// copy the outcome within the same expression, as the tests below do.
const ActionOutcome& outcome(const MissionMessage& m) { return std::get<ActionOutcome>(m); }

// Each expected line is compared as whole text, so the order of the keys, the id and the
// "focus":false of a fork are pinned along with the method. The agent's name shows up only in the
// reported text, never in the request, which knows the agent by its pane "7".
TEST(MissionJobs, EachActionSendsItsRequestAndNamesTheAgent) {
  const struct {
    AgentAction action;
    const char* line;
    const char* text;
  } kCases[] = {
      {AgentAction::Approve,
       R"({"id":"1","method":"agent.keys","params":{"target":"7","keys":["y","enter"]}})",
       "Approved claude"},
      {AgentAction::Stop,
       R"({"id":"1","method":"agent.keys","params":{"target":"7","keys":["escape"]}})",
       "Interrupted claude"},
      {AgentAction::Fork,
       R"({"id":"1","method":"agent.fork","params":{"target":"7","focus":false}})",
       "Forked claude"},
      {AgentAction::Close, R"({"id":"1","method":"pane.close","params":{"pane":"7"}})",
       "Closed claude"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    // A new api for each case keeps the recorded lines at one and the request id at "1"; sharing
    // one would break both expectations from the second case on.
    ScriptedApi api;
    const ActionOutcome got = outcome(mission_action_job(api.client, "7", "claude", c.action));
    EXPECT_FALSE(got.error);
    EXPECT_EQ(got.text, c.text);
    // This has to be an ASSERT: with nothing recorded, reading the first line below would be out
    // of bounds.
    ASSERT_EQ(api.lines().size(), 1u);
    EXPECT_EQ(api.lines()[0], c.line);
  }
}

TEST(MissionJobs, FailuresReportTheErrorAndNoTargetSendsNothing) {
  ScriptedApi api;
  api.answer(Reply::error("not_found", "no such pane"));
  const ActionOutcome failed =
      outcome(mission_action_job(api.client, "7", "claude", AgentAction::Approve));
  EXPECT_TRUE(failed.error);
  // Looks only for the daemon's own words, since the reported text may put more around them.
  EXPECT_NE(failed.text.find("no such pane"), std::string::npos) << failed.text;

  // Without a target there is no client to send through, so all three jobs must still come back
  // with an outcome, and with the same text whatever their other arguments are.
  for (const MissionMessage& m :
       {mission_action_job(std::nullopt, "7", "claude", AgentAction::Fork),
        mission_answer_job(std::nullopt, "7", "yes", "claude"),
        mission_resume_job(std::nullopt, "claude", "/src", 0, {})}) {
    EXPECT_TRUE(outcome(m).error);
    EXPECT_EQ(outcome(m).text, "Could not reach the daemon");
  }
}

TEST(MissionJobs, AnswerPromptsTheAgent) {
  ScriptedApi api;
  // An answer goes out as one agent.prompt carrying the text, unlike Approve, which presses keys.
  const ActionOutcome got = outcome(mission_answer_job(api.client, "7", "yes", "claude"));
  EXPECT_FALSE(got.error);
  EXPECT_EQ(got.text, "Answered claude");
  ASSERT_EQ(api.lines().size(), 1u);
  EXPECT_EQ(api.lines()[0],
            R"({"id":"1","method":"agent.prompt","params":{"target":"7","text":"yes"}})");
}

TEST(MissionJobs, ResumePicksTheNthMatchingSessionThatIsNotOpen) {
  // For claude in /src/korvo the matches are a, d and e, at positions 0, 1 and 2. Session b
  // belongs to another agent and c to another folder, so neither takes up a position. The first
  // entry's trailing slash must not keep it from matching.
  const std::vector<AgentSession> sessions = {
      {.agent = "claude", .cwd = "/src/korvo/", .session_id = "a"},
      {.agent = "codex", .cwd = "/src/korvo", .session_id = "b"},
      {.agent = "claude", .cwd = "/src/other", .session_id = "c"},
      {.agent = "claude", .cwd = "/src/korvo", .session_id = "d"},
      {.agent = "claude", .cwd = "/src/korvo", .session_id = "e"},
  };
  const std::vector<std::string> none;
  const std::vector<std::string> d_open = {"d"};
  EXPECT_EQ(resume_session_id(sessions, "claude", "/src/korvo", 0, none), "a");
  // Here the slash is on the folder asked for, while d is stored without one: the comparison
  // ignores it on both sides.
  EXPECT_EQ(resume_session_id(sessions, "claude", "/src/korvo/", 1, none), "d");
  // With d open the matches shrink to a and e, so position 1 moves on to e. Open sessions are
  // dropped before counting, not after.
  EXPECT_EQ(resume_session_id(sessions, "claude", "/src/korvo", 1, d_open), "e")
      << "an open session does not count";
  // Only positions 0 and 1 are left, and a position past the end gives none instead of the last
  // match.
  EXPECT_EQ(resume_session_id(sessions, "claude", "/src/korvo", 2, d_open), std::nullopt);
}

TEST(MissionJobs, ResumeAsksForTheSessionsThenResumesOne) {
  ScriptedApi api;
  api.answer_result("agent.sessions", R"({"sessions":[
      {"agent":"claude","cwd":"/src/korvo","session_id":"s1"},
      {"agent":"claude","cwd":"/src/korvo/","session_id":"s2"}]})");
  // Both sessions match despite their differing slashes, so position 1 is s2.
  const ActionOutcome got = outcome(mission_resume_job(api.client, "claude", "/src/korvo/", 1, {}));
  EXPECT_FALSE(got.error) << got.text;
  EXPECT_EQ(got.text, "Resumed claude");
  // Two requests: the list has to arrive before a session can be chosen, and the resume is
  // therefore the second line.
  ASSERT_EQ(api.lines().size(), 2u);
  EXPECT_NE(api.lines()[1].find(R"("method":"agent.resume")"), std::string::npos);
  EXPECT_NE(api.lines()[1].find(R"("s2")"), std::string::npos) << api.lines()[1];

  // Position 2 is one past the two listed sessions, so the job reports an error that names the
  // agent.
  const ActionOutcome none = outcome(mission_resume_job(api.client, "claude", "/src/korvo", 2, {}));
  EXPECT_TRUE(none.error);
  EXPECT_EQ(none.text, "Could not find that claude session");
}

}  // namespace
}  // namespace korvo::gui::jobs
