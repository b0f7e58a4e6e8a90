/*
 * Runs one job from the command line: the socket option is taken out of the words, the first word
 * left picks a job from a table, and the rest go to its run. The text that comes back also decides
 * the exit status. Wrong usage gives 2, a job that reports an error 1, and success 0.
 */
#include "tools/jobs/jobs_tool.h"

#include <fmt/format.h>

#include <optional>

#include "korvo_client/control.h"
#include "tools/jobs/job_table.h"

namespace korvo::tools::jobs {
namespace {

namespace jobs = korvo::gui::jobs;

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

// Built on the first call and shared from then on. The topics' jobs are in one map, so their names
// must differ.
const JobTable& job_table() {
  static const JobTable table = [] {
    JobTable t;
    add_pane_jobs(t);
    add_changes_jobs(t);
    add_ports_jobs(t);
    return t;
  }();
  return table;
}

}  // namespace

ToolResult run(const std::vector<std::string>& args) {
  Args words;
  std::optional<std::string> socket;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // The option may stand anywhere among the words, and the last one wins if it is repeated.
    // Without a path after it the usage is returned.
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
  // This check must precede the run, because the runs index their words relying on it.
  if (rest.size() < job->second.min_args || rest.size() > job->second.max_args) return {2, kUsage};
  jobs::ControlTarget target;
  // Connecting waits until the job and its word count are known to be good. Without a socket the
  // target stays empty.
  if (socket) target.emplace(korvo_client::ControlClient::connect(*socket));
  auto out = job->second.run(std::move(target), rest);
  // No text means that a word did not read, which is wrong usage and not a failed job.
  if (!out) return {2, kUsage};
  // A failed job is known only by its text starting with "error: ", so the message writers must
  // keep that prefix.
  return {out->starts_with("error: ") ? 1 : 0, *out + "\n"};
}

}  // namespace korvo::tools::jobs
