// korvo/gui/jobs/jobs_test.cpp — the task job bodies against a scripted daemon on a real socket:
// the texts each job reports; the jobs without a daemon. The pane jobs, the worker mechanism, the
// Overview's jobs and the Files tab's host jobs have files of their own.
#include <gtest/gtest.h>

#include <filesystem>

#include "korvo/gui/jobs/job_texts_test_support.h"
#include "korvo/gui/jobs/overview_jobs.h"
#include "korvo/gui/jobs/pane_jobs.h"
#include "korvo/gui/jobs/task_jobs.h"
#include "testing/scripted_api.h"
#include "testing/temp_dir.h"

namespace korvo::gui::jobs {
namespace {

using korvo_testing::Reply;
using korvo_testing::ScriptedApi;
using test_support::text_of;

// Each case pairs what the daemon is told to answer with the job run against it and the exact text
// expected. Cases with an empty script rely on the scripted daemon's default reply, which the
// expected texts treat as a success that carries no task id: hence "Added task" rather than "Added
// t7".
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
    // A fresh daemon for each case keeps one case's scripted answers from reaching the next; the
    // script must run before the job sends its request.
    ScriptedApi api;
    k.script(api);
    // text_of puts "error: " before a failure's text, so one string comparison checks both the
    // outcome's error flag and its wording.
    EXPECT_EQ(text_of(k.job(api.client)), k.text) << k.name;
  }
}

TEST(Jobs, WithoutADaemonReportAndCallNothing) {
  EXPECT_EQ(text_of(close_pane(std::nullopt, "%1", "x")), "error: Could not reach the daemon");
  // The 26 characters are those of "Could not reach the daemon"; a string_view's size leaves out
  // the literal's terminating null.
  EXPECT_EQ(kNoDaemon.size(), 26u);
  EXPECT_EQ(text_of(set_task_deps(std::nullopt, "t1", {})),
            "error: Could not reach the daemon; the arrow stays on this canvas");
  // This job carries its failure inside the rows' own result, with its own wording, so text_of,
  // which expects an ActionOutcome, would throw here.
  auto rows = std::get<TaskRows>(task_rows(std::nullopt));
  EXPECT_EQ(rows.rows.error(), "could not reach the machine");
  auto reply = std::get<ActionOutcome>(send_reply(std::nullopt, "%1", "hi"));
  EXPECT_EQ(reply.text, kNoDaemon);
}

// The folder read is a real temporary one, with no host given. A folder holding nothing but dot
// folders must give a successful, empty list, not an error.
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
