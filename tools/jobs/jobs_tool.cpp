#include "tools/jobs/jobs_tool.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <functional>
#include <map>
#include <optional>

#include "korvo/gui/jobs/overview_jobs.h"
#include "korvo/gui/jobs/pane_jobs.h"
#include "korvo/gui/jobs/task_jobs.h"
#include "korvo_client/overloaded.h"

namespace korvo::tools::jobs {
namespace {

namespace jobs = korvo::gui::jobs;
using Args = std::vector<std::string>;

constexpr const char* kUsage =
    "usage: korvo-jobs JOB [ARGS...] [--socket PATH]\n"
    "jobs:\n"
    "  close-pane PANE LABEL      close-focused      zoom-focused      fork-focused\n"
    "  name-agent ALIAS           rename-alias PANE ALIAS\n"
    "  rename-workspace ID NAME   close-workspace ID LABEL\n"
    "  new-worktree WORKSPACE BRANCH                 worktrees WORKSPACE PATH\n"
    "  add-task WORKSPACE TITLE   task-op OP TASK WORKSPACE   task-deps TASK [DEP...]\n"
    "  task-rows                  reply PANE         send-reply PANE TEXT\n"
    "  stop-agent PANE NAME\n";

std::string error_or(const std::optional<std::string>& error, std::string ok) {
  return error ? "error: " + *error : std::move(ok);
}

std::string text_of(const jobs::PaneMessage& m) {
  return std::visit(korvo_client::Overloaded{
                        [](const jobs::PaneOutcome& o) {
                          return error_or(o.error, o.notice ? *o.notice : o.name.value_or("done"));
                        },
                        [](const jobs::WorktreeListOutcome& o) {
                          if (!o.worktrees) return "error: " + o.worktrees.error();
                          std::vector<std::string> paths;
                          for (const auto& w : *o.worktrees) paths.push_back(w.path);
                          return fmt::format("{}\nworktree: {}", fmt::join(paths, "\n"),
                                             o.worktree.value_or("none"));
                        },
                        [](const jobs::WorktreeDeleteConfirm& o) { return "confirm: " + o.notice; },
                    },
                    m);
}

std::string text_of(const jobs::TasksMessage& m) {
  return std::visit(
      korvo_client::Overloaded{
          [](const jobs::ActionOutcome& o) { return (o.error ? "error: " : "") + o.text; },
          [](const jobs::TaskRows& o) {
            if (!o.rows) return "error: " + o.rows.error();
            std::vector<std::string> ids;
            for (const auto& t : o.rows->tasks) ids.push_back(t.id + " " + t.title);
            return fmt::format("{} open of {}\n{}", o.rows->open, o.rows->total,
                               fmt::join(ids, "\n"));
          },
          [](const jobs::FolderPatterns& o) {
            if (!o.patterns) return "error: " + o.patterns.error();
            return fmt::format("{}", fmt::join(*o.patterns, "\n"));
          },
      },
      m);
}

std::string text_of(const jobs::OverviewMessage& m) {
  return std::visit(
      korvo_client::Overloaded{
          [](const jobs::ReplyLookup& o) {
            return o.reply ? *o.reply : "error: " + o.reply.error();
          },
          [](const jobs::ActionOutcome& o) { return (o.error ? "error: " : "") + o.text; },
          [](const jobs::TranscriptLoaded& o) {
            return o.transcript ? fmt::format("{} entries", o.transcript->entries.size())
                                : "error: " + o.transcript.error();
          },
      },
      m);
}

std::optional<std::uint16_t> number(const std::string& s) {
  if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const unsigned long v = std::stoul(s);
  if (v > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(v);
}

std::optional<jobs::TaskOp> task_op(const std::string& s) {
  static const std::map<std::string, jobs::TaskOp, std::less<>> ops = {
      {"finish", jobs::TaskOp::Finish}, {"merge", jobs::TaskOp::Merge},
      {"retry", jobs::TaskOp::Retry},   {"release", jobs::TaskOp::Release},
      {"delete", jobs::TaskOp::Delete}, {"start", jobs::TaskOp::Start}};
  auto it = ops.find(s);
  return it == ops.end() ? std::nullopt : std::optional(it->second);
}

// A job: how many words it takes at least and at most, and its run.
struct Job {
  std::size_t min_args, max_args;
  std::function<std::optional<std::string>(jobs::ControlTarget, const Args&)> run;
};

const std::map<std::string, Job, std::less<>>& job_table() {
  using T = jobs::ControlTarget;
  static const std::map<std::string, Job, std::less<>> table = {
      {"close-pane",
       {2, 2, [](T t, const Args& a) { return text_of(jobs::close_pane(t, a[0], a[1])); }}},
      {"close-focused",
       {0, 0, [](T t, const Args&) { return text_of(jobs::close_focused_pane(t)); }}},
      {"zoom-focused",
       {0, 0, [](T t, const Args&) { return text_of(jobs::zoom_focused_pane(t)); }}},
      {"fork-focused",
       {0, 0, [](T t, const Args&) { return text_of(jobs::fork_focused_agent(t)); }}},
      {"name-agent",
       {1, 1, [](T t, const Args& a) { return text_of(jobs::name_focused_agent(t, a[0])); }}},
      {"rename-alias",
       {2, 2, [](T t, const Args& a) { return text_of(jobs::rename_pane_alias(t, a[0], a[1])); }}},
      {"rename-workspace",
       {2, 2, [](T t, const Args& a) { return text_of(jobs::rename_workspace(t, a[0], a[1])); }}},
      {"close-workspace",
       {2, 2, [](T t, const Args& a) { return text_of(jobs::close_workspace(t, a[0], a[1])); }}},
      {"new-worktree",
       {2, 2,
        [](T t, const Args& a) -> std::optional<std::string> {
          auto ws = number(a[0]);
          if (!ws) return std::nullopt;
          return text_of(jobs::new_worktree(t, *ws, a[1]));
        }}},
      {"worktrees",
       {2, 2,
        [](T t, const Args& a) -> std::optional<std::string> {
          auto ws = number(a[0]);
          if (!ws) return std::nullopt;
          return text_of(jobs::workspace_worktrees(t, korvo::gui::WorktreeKey{"local", a[0]}, *ws, a[1]));
        }}},
      {"add-task",
       {2, 2,
        [](T t, const Args& a) { return text_of(jobs::add_task(t, {.title = a[1]}, a[0])); }}},
      {"task-op",
       {3, 3,
        [](T t, const Args& a) -> std::optional<std::string> {
          auto op = task_op(a[0]);
          if (!op) return std::nullopt;
          return text_of(jobs::run_task_op(t, *op, a[1], a[2], std::nullopt));
        }}},
      {"task-deps",
       {1, 64,
        [](T t, const Args& a) {
          return text_of(jobs::set_task_deps(t, a[0], Args(a.begin() + 1, a.end())));
        }}},
      {"task-rows", {0, 0, [](T t, const Args&) { return text_of(jobs::task_rows(t)); }}},
      {"reply",
       {1, 1, [](T t, const Args& a) { return text_of(jobs::reply_lookup(t, a[0], {}, {})); }}},
      {"send-reply",
       {2, 2, [](T t, const Args& a) { return text_of(jobs::send_reply(t, a[0], a[1])); }}},
      {"stop-agent",
       {2, 2, [](T t, const Args& a) { return text_of(jobs::stop_agent(t, a[0], a[1])); }}},
  };
  return table;
}

}  // namespace

ToolResult run(const std::vector<std::string>& args) {
  Args words;
  std::optional<std::string> socket;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--socket") {
      if (i + 1 == args.size()) return {2, kUsage};
      socket = args[++i];
    } else {
      words.push_back(args[i]);
    }
  }
  if (words.empty()) return {2, kUsage};
  const auto& table = job_table();
  auto job = table.find(words[0]);
  if (job == table.end())
    return {2, fmt::format("korvo-jobs: unknown job \"{}\"\n\n{}", words[0], kUsage)};
  const Args rest(words.begin() + 1, words.end());
  if (rest.size() < job->second.min_args || rest.size() > job->second.max_args) return {2, kUsage};
  jobs::ControlTarget target;
  if (socket) target.emplace(korvo_client::ControlClient::connect(*socket));
  auto out = job->second.run(std::move(target), rest);
  if (!out) return {2, kUsage};
  return {out->starts_with("error: ") ? 1 : 0, *out + "\n"};
}

}  // namespace korvo::tools::jobs
