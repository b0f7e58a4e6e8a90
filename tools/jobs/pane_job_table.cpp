// tools/jobs/pane_job_table.cpp — the pane, workspace, worktree, task and agent jobs of `korvo-jobs`.
#include "tools/jobs/job_table.h"

#include "korvo/gui/jobs/overview_jobs.h"
#include "korvo/gui/jobs/pane_jobs.h"
#include "korvo/gui/jobs/task_jobs.h"
#include "korvo/gui/jobs/worktree_jobs.h"
#include "tools/jobs/job_words.h"
#include "tools/jobs/message_text.h"

namespace korvo::tools::jobs {
namespace {

namespace jobs = korvo::gui::jobs;
using T = jobs::ControlTarget;

// Adds the pane, worktree, task and agent jobs to the table that maps a job's name to its least
// and greatest number of words and the function that runs it. A function takes the daemon target
// and the words, calls one job and turns its message into text. It returns nothing when a word
// does not parse, and the job is then not started. The functions index their words unchecked, so
// the counts must be enforced before the call.
std::optional<jobs::TaskOp> task_op(const std::string& s) {
  static const std::map<std::string, jobs::TaskOp, std::less<>> ops = {
      {"finish", jobs::TaskOp::Finish}, {"merge", jobs::TaskOp::Merge},
      {"retry", jobs::TaskOp::Retry},   {"release", jobs::TaskOp::Release},
      {"delete", jobs::TaskOp::Delete}, {"start", jobs::TaskOp::Start}};
  auto it = ops.find(s);
  // The value is wrapped explicitly because `std::nullopt` and a bare TaskOp have no common type
  // for the conditional.
  return it == ops.end() ? std::nullopt : std::optional(it->second);
}

}  // namespace

// Lambdas that can refuse a word spell out their optional return type, since `std::nullopt` and a
// string in one body would not deduce to one type.
void add_pane_jobs(JobTable& table) {
  table.insert({
      {"close-pane",
       {2, 2, [](T t, const Args& a) { return pane_text(jobs::close_pane(t, a[0], a[1])); }}},
      {"close-focused",
       {0, 0, [](T t, const Args&) { return pane_text(jobs::close_focused_pane(t)); }}},
      {"zoom-focused",
       {0, 0, [](T t, const Args&) { return pane_text(jobs::zoom_focused_pane(t)); }}},
      {"fork-focused",
       {0, 0, [](T t, const Args&) { return pane_text(jobs::fork_focused_agent(t)); }}},
      {"name-agent",
       {1, 1, [](T t, const Args& a) { return pane_text(jobs::name_focused_agent(t, a[0])); }}},
      {"rename-alias",
       {2, 2, [](T t, const Args& a) { return pane_text(jobs::rename_pane_alias(t, a[0], a[1])); }}},
      {"rename-workspace",
       {2, 2, [](T t, const Args& a) { return pane_text(jobs::rename_workspace(t, a[0], a[1])); }}},
      {"close-workspace",
       {2, 2, [](T t, const Args& a) { return pane_text(jobs::close_workspace(t, a[0], a[1])); }}},
      {"new-worktree",
       {2, 2,
        [](T t, const Args& a) -> std::optional<std::string> {
          // Parsed before the job is called, so `new-worktree x b` ends as a usage error without a
          // request.
          auto ws = number(a[0]);
          if (!ws) return std::nullopt;
          return pane_text(jobs::new_worktree(t, *ws, a[1]));
        }}},
      {"worktrees",
       {2, 2,
        [](T t, const Args& a) -> std::optional<std::string> {
          // The first word is used twice: as text in the worktree key and as a number for the
          // workspace.
          auto ws = number(a[0]);
          if (!ws) return std::nullopt;
          return pane_text(jobs::workspace_worktrees(t, korvo::gui::WorktreeKey{"local", a[0]}, *ws, a[1]));
        }}},
      {"add-task",
       {2, 2,
        [](T t, const Args& a) { return tasks_text(jobs::add_task(t, {.title = a[1]}, a[0])); }}},
      {"task-op",
       {3, 3,
        [](T t, const Args& a) -> std::optional<std::string> {
          // Three words pass the count even when the first is no operation, so "fly" has to be
          // caught here.
          auto op = task_op(a[0]);
          if (!op) return std::nullopt;
          return tasks_text(jobs::run_task_op(t, *op, a[1], a[2], std::nullopt));
        }}},
      {"task-deps",
       {1, 64,
        [](T t, const Args& a) {
          // `task-deps t1 t2 t3` gives t1 the list t2, t3, and `task-deps t1` passes an empty
          // list. The limit of 64 counts the task itself, leaving room for 63 dependencies.
          return tasks_text(jobs::set_task_deps(t, a[0], Args(a.begin() + 1, a.end())));
        }}},
      {"task-rows", {0, 0, [](T t, const Args&) { return tasks_text(jobs::task_rows(t)); }}},
      {"reply",
       {1, 1,
        [](T t, const Args& a) {
          return overview_text(jobs::reply_lookup(t, a[0], std::nullopt, {}, std::nullopt));
        }}},
      {"send-reply",
       {2, 2, [](T t, const Args& a) { return overview_text(jobs::send_reply(t, a[0], a[1])); }}},
      {"stop-agent",
       {2, 2, [](T t, const Args& a) { return overview_text(jobs::stop_agent(t, a[0], a[1])); }}},
      {"delete-worktree",
       {2, 3,
        [](T t, const Args& a) -> std::optional<std::string> {
          // Two words leave both flags false, "confirm" sets the first, and "discard" sets both.
          // Any other non-empty third word, such as "maybe", is refused before anything is
          // deleted.
          const std::string pass = a.size() == 3 ? a[2] : "";
          if (!pass.empty() && pass != "confirm" && pass != "discard") return std::nullopt;
          return pane_text(jobs::delete_worktree(std::nullopt, t,
                                               {a[0], a[1], !pass.empty(), pass == "discard"}));
        }}},
  });
}

}  // namespace korvo::tools::jobs
