#include "tools/jobs/jobs_tool.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <functional>
#include <map>
#include <optional>

#include "korvo/ctl/reply.h"
#include "korvo/ctl/server.h"
#include "korvo/gui/jobs/changes_jobs.h"
#include "korvo/gui/jobs/changes_messages.h"
#include "korvo/gui/jobs/history_jobs.h"
#include "korvo/gui/jobs/history_messages.h"
#include "korvo/gui/jobs/host_jobs.h"
#include "korvo/gui/jobs/overview_jobs.h"
#include "korvo/gui/jobs/pane_jobs.h"
#include "korvo/gui/jobs/ports_jobs.h"
#include "korvo/gui/jobs/ports_messages.h"
#include "korvo/gui/jobs/task_jobs.h"
#include "korvo/gui/jobs/worktree_jobs.h"
#include "korvo_client/channel.h"
#include "korvo_client/overloaded.h"
#include "tools/jobs/message_text.h"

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
    "  stop-agent PANE NAME\n"
    "  delete-worktree PATH LABEL [confirm|discard]\n"
    "  stage REPO PATH...         unstage REPO PATH...\n"
    "  discard REPO PATH...       discard-untracked REPO PATH...\n"
    "  changes [rescan]           hunks LAYER PATH [OLD_PATH]    text REPO PATH [staged]\n"
    "  note-add PATH LAYER LINE KIND BODY            note-edit ID BODY   note-remove ID\n"
    "  note-resolve ID            note-reopen ID     note-send AGENT LABEL [ID...]\n"
    "  history [LIMIT]            commit HASH\n"
    "  ports                      agent-ports        kill PID PORT\n"
    "(the git, text and port jobs run on this computer)\n";


// Runs an agent's ctl job against a slot of its own and prints the reply line it answered.
std::string agent_reply(const std::function<void(std::shared_ptr<korvo::ctl::ReplySlot>)>& job) {
  auto [tx, rx] = korvo_client::channel::unbounded<korvo::ctl::Reply>();
  job(std::make_shared<korvo::ctl::ReplySlot>(std::move(tx)));
  auto reply = rx.try_recv();
  if (!reply) return "error: no answer";
  const std::string line = korvo::ctl::write_reply(*reply);
  return reply->ok ? line : "error: " + line;
}

std::optional<korvo_client::diff::DiffLayer> layer(const std::string& s) {
  return korvo_client::diff::layer_from_wire_name(s);
}

std::optional<std::uint32_t> pid_number(const std::string& s) {
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(std::stoul(s));
}

std::optional<korvo_client::diff::NoteKind> note_kind(const std::string& s) {
  using korvo_client::diff::NoteKind;
  for (const auto k : {NoteKind::Question, NoteKind::Issue, NoteKind::Suggestion, NoteKind::Praise}) {
    if (korvo_client::diff::kind_wire_name(k) == s) return k;
  }
  return std::nullopt;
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
       {1, 1,
        [](T t, const Args& a) {
          return text_of(jobs::reply_lookup(t, a[0], std::nullopt, {}, std::nullopt));
        }}},
      {"send-reply",
       {2, 2, [](T t, const Args& a) { return text_of(jobs::send_reply(t, a[0], a[1])); }}},
      {"stop-agent",
       {2, 2, [](T t, const Args& a) { return text_of(jobs::stop_agent(t, a[0], a[1])); }}},
      {"delete-worktree",
       {2, 3,
        [](T t, const Args& a) -> std::optional<std::string> {
          const std::string pass = a.size() == 3 ? a[2] : "";
          if (!pass.empty() && pass != "confirm" && pass != "discard") return std::nullopt;
          return text_of(jobs::delete_worktree(std::nullopt, t,
                                               {a[0], a[1], !pass.empty(), pass == "discard"}));
        }}},
      {"stage",
       {2, 64,
        [](T, const Args& a) {
          return text_of(jobs::stage_entries(std::nullopt, a[0], Args(a.begin() + 1, a.end()), false));
        }}},
      {"unstage",
       {2, 64,
        [](T, const Args& a) {
          return text_of(jobs::stage_entries(std::nullopt, a[0], Args(a.begin() + 1, a.end()), true));
        }}},
      {"discard",
       {2, 64,
        [](T, const Args& a) {
          return text_of(
              jobs::discard_changes(std::nullopt, a[0], Args(a.begin() + 1, a.end()), false));
        }}},
      {"discard-untracked",
       {2, 64,
        [](T, const Args& a) {
          return text_of(
              jobs::discard_changes(std::nullopt, a[0], Args(a.begin() + 1, a.end()), true));
        }}},
      {"changes",
       {0, 1,
        [](T t, const Args& a) -> std::optional<std::string> {
          if (!a.empty() && a[0] != "rescan") return std::nullopt;
          return text_of(jobs::refresh_changes(t, !a.empty()));
        }}},
      {"hunks",
       {2, 3,
        [](T t, const Args& a) -> std::optional<std::string> {
          auto l = layer(a[0]);
          if (!l) return std::nullopt;
          return text_of(jobs::file_hunks(t, *l, a[1], a.size() == 3 ? a[2] : a[1]));
        }}},
      {"text",
       {2, 3,
        [](T, const Args& a) -> std::optional<std::string> {
          if (a.size() == 3 && a[2] != "staged") return std::nullopt;
          return text_of(jobs::file_text(std::nullopt, a[0], a[1], a.size() == 2));
        }}},
      {"note-add",
       {5, 5,
        [](T t, const Args& a) -> std::optional<std::string> {
          auto l = layer(a[1]);
          auto line = pid_number(a[2]);
          auto kind = note_kind(a[3]);
          if (!l || !line || !kind) return std::nullopt;
          return text_of(jobs::add_note(t, a[0], *l, {*line, *line, true}, *kind, a[4]));
        }}},
      {"note-edit",
       {2, 2, [](T t, const Args& a) { return text_of(jobs::edit_note(t, a[0], a[1])); }}},
      {"note-remove", {1, 1, [](T t, const Args& a) { return text_of(jobs::remove_note(t, a[0])); }}},
      {"note-resolve",
       {1, 1, [](T t, const Args& a) { return text_of(jobs::resolve_note(t, a[0], true)); }}},
      {"note-reopen",
       {1, 1, [](T t, const Args& a) { return text_of(jobs::resolve_note(t, a[0], false)); }}},
      {"note-send",
       {2, 64,
        [](T t, const Args& a) {
          std::optional<Args> ids;
          if (a.size() > 2) ids = Args(a.begin() + 2, a.end());
          return text_of(jobs::send_notes(t, a[0], a[1], std::move(ids)));
        }}},
      {"history",
       {0, 1,
        [](T t, const Args& a) -> std::optional<std::string> {
          auto limit = a.empty() ? std::optional<std::uint32_t>(50) : pid_number(a[0]);
          if (!limit) return std::nullopt;
          return text_of(jobs::history_status(t, *limit));
        }}},
      {"commit",
       {1, 1,
        [](T t, const Args& a) {
          return text_of(jobs::commit_contents(t, jobs::HostTarget{}, a[0]));
        }}},
      {"ports",
       {0, 0, [](T, const Args&) { return text_of(jobs::list_ports_job(std::nullopt, std::nullopt)); }}},
      {"agent-ports",
       {0, 0,
        [](T, const Args&) {
          return agent_reply([](auto slot) {
            jobs::agent_list_ports(std::nullopt, std::string(jobs::kThisComputer), {},
                                   std::move(slot));
          });
        }}},
      {"kill",
       {2, 2,
        [](T, const Args& a) -> std::optional<std::string> {
          auto pid = pid_number(a[0]);
          auto port = number(a[1]);
          if (!pid || !port) return std::nullopt;
          return text_of(jobs::kill_port_job(std::nullopt, std::nullopt, "the process", *pid, *port));
        }}},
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
