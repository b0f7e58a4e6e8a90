// korvo/gui/jobs/jobs_test.cpp — the pane and task job bodies against a scripted daemon on a real
// socket: the texts each job reports and the requests it sends, in order; the jobs without a
// daemon. The worker mechanism, the Overview's jobs and the Files tab's host jobs have files of
// their own.
#include <gtest/gtest.h>

#include <chrono>

#include "korvo/gui/jobs/overview_jobs.h"
#include "korvo/gui/jobs/pane_jobs.h"
#include "korvo/gui/jobs/task_jobs.h"
#include "korvo_client/json.h"
#include "testing/scripted_api.h"
#include "testing/temp_dir.h"

namespace korvo::gui::jobs {
namespace {

using namespace std::chrono_literals;
using korvo_client::Json;
using korvo_testing::Reply;
using korvo_testing::ScriptedApi;

// The method of each request the daemon received, in order.
std::vector<std::string> methods(const ScriptedApi& api) {
  std::vector<std::string> out;
  for (const auto& line : api.lines())
    out.push_back(korvo_client::parse_json_or_discarded(line)["method"]);
  return out;
}

std::string text_of(const PaneMessage& m) {
  const auto& o = std::get<PaneOutcome>(m);
  return o.error ? "error: " + *o.error : o.notice.value_or("");
}

std::string text_of(const TasksMessage& m) {
  const auto& o = std::get<ActionOutcome>(m);
  return (o.error ? "error: " : "") + o.text;
}

TEST(PaneJobs, ReportTheirTextsAndSendTheirRequests) {
  struct Case {
    const char* name;
    std::function<PaneMessage(ControlTarget)> job;
    std::string text;
    std::vector<std::string> requests;
  } cases[] = {
      {"close pane",
       [](ControlTarget t) { return close_pane(std::move(t), "%3", "build"); },
       "closed build",
       {"pane.close"}},
      {"rename alias",
       [](ControlTarget t) { return rename_pane_alias(std::move(t), "%3", "api"); },
       "renamed to api",
       {"agent.name"}},
      {"close workspace",
       [](ControlTarget t) { return close_workspace(std::move(t), "w1", "korvo"); },
       "closed korvo",
       {"workspace.close"}},
      {"new worktree",
       [](ControlTarget t) { return new_worktree(std::move(t), 2, "feat"); },
       "created a new worktree feat",
       {"worktree.create"}},
      {"zoom focused",
       [](ControlTarget t) { return zoom_focused_pane(std::move(t)); },
       "",
       {"pane.current", "pane.zoom"}},
      {"close focused",
       [](ControlTarget t) { return close_focused_pane(std::move(t)); },
       "",
       {"pane.current", "pane.close"}},
  };
  for (const auto& k : cases) {
    ScriptedApi api;
    api.answer_result("pane.current", R"({"pane":"%9"})");
    api.answer_result("pane.zoom", R"({"enabled":true})");
    EXPECT_EQ(text_of(k.job(api.client)), k.text) << k.name;
    EXPECT_EQ(methods(api), k.requests) << k.name;
  }
}

TEST(PaneJobs, FocusedPaneComesFirstAndItsFailureIsTheCommands) {
  ScriptedApi api;
  api.answer_result("pane.current", R"({"pane":"%9"})");
  ASSERT_EQ(text_of(fork_focused_agent(api.client)), "");
  ASSERT_EQ(api.lines().size(), 2u);
  EXPECT_EQ(korvo_client::parse_json_or_discarded(api.lines()[1])["params"]["target"], "%9");

  ScriptedApi failing;
  failing.answer("pane.current", Reply::error("no_pane", "nothing focused"));
  EXPECT_EQ(text_of(fork_focused_agent(failing.client)),
            "error: control API error: no_pane: nothing focused");
  EXPECT_EQ(methods(failing), std::vector<std::string>{"pane.current"});
}

TEST(PaneJobs, AnEmptyAliasClearsTheName) {
  ScriptedApi api;
  api.answer_result("pane.current", R"({"pane":"%2"})");
  auto named = std::get<PaneOutcome>(name_focused_agent(api.client, ""));
  EXPECT_FALSE(named.error);
  EXPECT_EQ(korvo_client::parse_json_or_discarded(api.lines()[1])["params"],
            korvo_client::parse_json_or_discarded(R"({"pane":"%2","clear":true})"));
}

TEST(TaskJobs, ReportTheirTexts) {
  struct Case {
    const char* name;
    std::function<void(ScriptedApi&)> script;
    std::function<TasksMessage(ControlTarget)> job;
    std::string text;
  } cases[] = {
      {"added with id",
       [](ScriptedApi& a) { a.answer_result("task.add", R"({"task":{"id":"t7"}})"); },
       [](ControlTarget t) { return add_task(std::move(t), {.title = "x"}, "w1"); }, "Added t7"},
      {"added without id", [](ScriptedApi&) {},
       [](ControlTarget t) { return add_task(std::move(t), {.title = "x"}, "w1"); }, "Added task"},
      {"add refused", [](ScriptedApi& a) { a.answer("task.add", Reply::error("bad", "no title")); },
       [](ControlTarget t) { return add_task(std::move(t), {}, "w1"); },
       "error: Could not add task: control API error: bad: no title"},
      {"start refused",
       [](ScriptedApi& a) { a.answer("task.start", Reply::error("busy", "later")); },
       [](ControlTarget t) {
         return run_task_op(std::move(t), TaskOp::Start, "t7", "w1", std::nullopt);
       },
       "error: Start failed: control API error: busy: later"},
      {"merged", [](ScriptedApi&) {},
       [](ControlTarget t) { return run_task_op(std::move(t), TaskOp::Merge, "t7", "w1", {}); },
       "Merged t7"},
      {"deps", [](ScriptedApi&) {},
       [](ControlTarget t) {
         return set_task_deps(std::move(t), "t2", {"t1", "t3"});
       },
       "t2 waits on t1, t3"},
      {"no deps", [](ScriptedApi&) {},
       [](ControlTarget t) { return set_task_deps(std::move(t), "t2", {}); },
       "t2 waits on nothing"},
  };
  for (const auto& k : cases) {
    ScriptedApi api;
    k.script(api);
    EXPECT_EQ(text_of(k.job(api.client)), k.text) << k.name;
  }
}

TEST(Jobs, WithoutADaemonReportAndCallNothing) {
  EXPECT_EQ(text_of(close_pane(std::nullopt, "%1", "x")), "error: Could not reach the daemon");
  EXPECT_EQ(kNoDaemon.size(), 26u);
  EXPECT_EQ(text_of(set_task_deps(std::nullopt, "t1", {})),
            "error: Could not reach the daemon; the arrow stays on this canvas");
  auto rows = std::get<TaskRows>(task_rows(std::nullopt));
  EXPECT_EQ(rows.rows.error(), "could not reach the machine");
  auto reply = std::get<ActionOutcome>(send_reply(std::nullopt, "%1", "hi"));
  EXPECT_EQ(reply.text, kNoDaemon);
}

TEST(TaskJobs, FolderPatternsLeaveHiddenFoldersOut) {
  korvo_testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / ".git");
  std::filesystem::create_directories(dir.path() / ".cache");
  auto hidden = std::get<FolderPatterns>(folder_patterns(std::nullopt, dir.path().string()));
  ASSERT_TRUE(hidden.patterns);
  EXPECT_TRUE(hidden.patterns->empty());
  std::filesystem::create_directories(dir.path() / "src");
  auto shown = std::get<FolderPatterns>(folder_patterns(std::nullopt, dir.path().string()));
  EXPECT_EQ(*shown.patterns, std::vector<std::string>{"src/**"});
}

}  // namespace
}  // namespace korvo::gui::jobs
