// korvo/gui/jobs/resume_jobs_test.cpp — Continue and Fork of an indexed session against a scripted
// daemon: the requests in order, the new agent's name and words, and where they stop.
#include "korvo/gui/jobs/resume_jobs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "korvo/gui/jobs/overview_messages.h"
#include "korvo_client/json.h"
#include "testing/scripted_api.h"

namespace korvo::gui::jobs {
namespace {

using korvo_client::Json;
using korvo_index::model::Agent;
using korvo_testing::Reply;
using korvo_testing::ScriptedApi;

constexpr std::string_view kId = "3f2a9c1d-77aa-4b1e-9d00-0123456789ab";
// 1,700,004,242 s: fork names end in 4242.
constexpr std::int64_t kNow = 1700004242;

std::vector<Json> requests(const ScriptedApi& api) {
  std::vector<Json> out;
  for (const auto& line : api.lines()) out.push_back(korvo_client::parse_json_or_discarded(line));
  return out;
}

std::vector<std::string> methods(const std::vector<Json>& sent) {
  std::vector<std::string> out;
  for (const auto& r : sent) out.push_back(r["method"].get<std::string>());
  return out;
}

// The daemon as the happy path needs it: pane %7 focused and idle.
void answer_idle_pane(ScriptedApi& api) {
  api.answer(Reply::result(Json::object()));
  api.answer("pane.current", Reply::result(Json{{"pane", "%7"}}));
  api.answer("agent.list", Reply::result(Json{{"agents", Json::array()}}));
}

TEST(ResumeSession, SendsTheRequestsInOrderAndNamesTheNewAgent) {
  const std::vector<std::string> fresh_start = {
      "workspace.open", "agent.resume", "pane.current", "agent.list", "terminal.backend.inventory",
      "agent.start",    "pane.focus"};
  const struct Case {
    const char* what;
    Agent agent;
    std::string folder;
    std::string id;
    bool fork;
    std::map<std::string, Reply> replies;
    std::vector<std::string> methods;
    std::optional<Json> start;  // agent.start's params
    std::optional<std::string> error;
  } kCases[] = {
      {"a Claude fork",
       Agent::Claude,
       "/work/app",
       std::string(kId),
       true,
       {},
       {"workspace.open", "pane.current", "agent.list", "terminal.backend.inventory", "agent.start",
        "pane.focus"},
       Json{{"name", "claude-fork-4242"},
            {"kind", "claude"},
            {"args", {"--resume", kId, "--fork-session"}},
            {"pane", "%7"}},
       std::nullopt},
      {"a Pi fork",
       Agent::Pi,
       "/work/pi",
       std::string(kId),
       true,
       {},
       {"workspace.open", "pane.current", "agent.list", "terminal.backend.inventory", "agent.start",
        "pane.focus"},
       Json{{"name", "pi-fork-4242"}, {"kind", "pi"}, {"args", {"--fork", kId}}, {"pane", "%7"}},
       std::nullopt},
      {"a resume the daemon does",
       Agent::Claude,
       "/work/app",
       std::string(kId),
       false,
       {},
       {"workspace.open", "agent.resume"},
       std::nullopt,
       std::nullopt},
      {"Claude started afresh on its transcript",
       Agent::Claude,
       "/work/app",
       std::string(kId),
       false,
       {{"agent.resume", Reply::error("internal", "no resumable session")}},
       fresh_start,
       Json{{"name", "claude-3f2a9c1d"},
            {"kind", "claude"},
            {"args", {"--resume", kId}},
            {"pane", "%7"}},
       std::nullopt},
      {"Pi started afresh on its transcript",
       Agent::Pi,
       "/work/pi",
       std::string(kId),
       false,
       {{"agent.resume", Reply::error("internal", "no resumable session")}},
       fresh_start,
       Json{{"name", "pi-3f2a9c1d"}, {"kind", "pi"}, {"args", {"--session", kId}}, {"pane", "%7"}},
       std::nullopt},
      {"a five-character id is used whole",
       Agent::Claude,
       "/work/app",
       "ab-12",
       false,
       {{"agent.resume", Reply::error("internal", "no resumable session")}},
       fresh_start,
       Json{{"name", "claude-ab-12"},
            {"kind", "claude"},
            {"args", {"--resume", "ab-12"}},
            {"pane", "%7"}},
       std::nullopt},
      {"an empty folder opens no workspace",
       Agent::Claude,
       "",
       std::string(kId),
       true,
       {},
       {"pane.current", "agent.list", "terminal.backend.inventory", "agent.start", "pane.focus"},
       Json{{"name", "claude-fork-4242"},
            {"kind", "claude"},
            {"args", {"--resume", kId, "--fork-session"}},
            {"pane", "%7"}},
       std::nullopt},
      {"a failing workspace.open ends it",
       Agent::Claude,
       "/gone",
       std::string(kId),
       false,
       {{"workspace.open", Reply::error("not_found", "no such folder")}},
       {"workspace.open"},
       std::nullopt,
       "control API error: not_found: no such folder"},
      {"no idle pane: started without one and nothing focused",
       Agent::Claude,
       "/work/app",
       std::string(kId),
       true,
       {{"pane.current", Reply::result(Json::object())}},
       {"workspace.open", "pane.current", "agent.start"},
       Json{{"name", "claude-fork-4242"},
            {"kind", "claude"},
            {"args", {"--resume", kId, "--fork-session"}}},
       std::nullopt},
      {"another daemon error ends it",
       Agent::Claude,
       "/work/app",
       std::string(kId),
       false,
       {{"agent.resume", Reply::error("internal", "agent crashed")}},
       {"workspace.open", "agent.resume"},
       std::nullopt,
       "control API error: internal: agent crashed"},
      {"a failing agent.start is the error, with no focus",
       Agent::Pi,
       "",
       std::string(kId),
       true,
       {{"agent.start", Reply::error("internal", "no such agent")}},
       {"pane.current", "agent.list", "terminal.backend.inventory", "agent.start"},
       Json{{"name", "pi-fork-4242"}, {"kind", "pi"}, {"args", {"--fork", kId}}, {"pane", "%7"}},
       "control API error: internal: no such agent"},
      {"an id that reads as an option sends nothing",
       Agent::Claude,
       "/work/app",
       "--x",
       false,
       {},
       {},
       std::nullopt,
       std::string(kUnsafeSessionId)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ScriptedApi api;
    answer_idle_pane(api);
    for (const auto& [method, reply] : c.replies) api.answer(method, reply);
    auto done = resume_session(api.client, c.agent, c.folder, c.id, c.fork, kNow);
    if (c.error) {
      ASSERT_FALSE(done);
      EXPECT_EQ(done.error(), *c.error);
    } else {
      EXPECT_TRUE(done) << done.error();
    }
    const auto sent = requests(api);
    EXPECT_EQ(methods(sent), c.methods);
    for (const auto& r : sent) {
      const auto method = r["method"].get<std::string>();
      if (method == "workspace.open") {
        EXPECT_EQ(r["params"], Json({{"path", c.folder}}));
      } else if (method == "agent.resume") {
        EXPECT_EQ(r["params"], Json({{"session_id", c.id}}));
      } else if (method == "pane.focus") {
        EXPECT_EQ(r["params"], Json({{"pane", "%7"}}));
      } else if (method == "agent.start") {
        ASSERT_TRUE(c.start);
        EXPECT_EQ(r["params"], *c.start);
      }
    }
  }
}

TEST(ResumeJob, ReportsTheTitleEndpointAndForkWithTheOutcome) {
  ScriptedApi api;
  answer_idle_pane(api);
  auto ok =
      std::get<ResumeOutcome>(resume_job(api.client, {"Fix the login page", "m1", "/work/app",
                                                      std::string(kId), Agent::Claude, false}));
  EXPECT_EQ(ok.title, "Fix the login page");
  EXPECT_EQ(ok.endpoint, "m1");
  EXPECT_FALSE(ok.fork);
  EXPECT_FALSE(ok.error);

  api.answer("agent.start", Reply::error("internal", "busy"));
  auto failed = std::get<ResumeOutcome>(
      resume_job(api.client, {"t", std::nullopt, "", std::string(kId), Agent::Pi, true}));
  EXPECT_TRUE(failed.fork);
  EXPECT_FALSE(failed.endpoint);
  EXPECT_EQ(failed.error, "control API error: internal: busy");
}

}  // namespace
}  // namespace korvo::gui::jobs
