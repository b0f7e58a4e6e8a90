// korvo/gui/tasks/task_folders.cpp — the task form's folder listing: the folder patterns of the
// chosen workspace, asked of its machine on a worker, and the answer taken back on the UI thread.
#include "korvo/gui/tasks/task_pickers.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/jobs/task_jobs.h"
#include "korvo/gui/jobs/task_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/task_scope.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"

namespace korvo::gui::tasks {
namespace {

// How often the form fetches another machine's tasks for its Runs-after list.
constexpr std::chrono::seconds kComposeTaskRefresh{60};

}  // namespace

void load_task_folders(KorvoView& v, korvo_ui::Context& cx) {
  tasks::ComposeState& s = v.pages.get<tasks::ComposeState>();
  const std::optional<std::string> machine = compose_machine(v);
  const std::optional<korvo_client::ShellWorkspace> workspace = compose_workspace(v);
  const std::string folder = workspace ? workspace->cwd : std::string();
  if (!(s.folders && s.folders->machine == machine && s.folders->workspace == folder)) {
    s.folders = tasks::FolderListing{.machine = machine,
                                     .workspace = folder,
                                     .loading = !folder.empty(),
                                     .error = std::nullopt,
                                     .patterns = {}};
    if (!folder.empty()) {
      // This computer, and a name that no saved machine has, list here.
      jobs::HostTarget host;
      if (machine) {
        if (const auto* saved = find_machine(v.machines, *machine)) host = saved->ssh_target();
      }
      auto job = [host = std::move(host), folder, machine]() mutable {
        jobs::TasksMessage message = jobs::folder_patterns(std::move(host), folder);
        auto& answer = std::get<jobs::FolderPatterns>(message);
        answer.machine = machine;
        answer.folder = folder;
        return message;
      };
      if (!started_or_toast(v, cx, jobs::start_job(v.results->tasks.tx, std::move(job)))) {
        s.folders->loading = false;
        s.folders->error = std::string(jobs::kSpawnFailed);
      }
    }
  }
  refresh_endpoint_tasks(v, cx, machine, kComposeTaskRefresh);
}

void apply_folder_patterns(KorvoView& v, jobs::FolderPatterns answer) {
  auto& folders = v.pages.get<tasks::ComposeState>().folders;
  if (!folders || folders->machine != answer.machine || folders->workspace != answer.folder) return;
  folders->loading = false;
  if (answer.patterns) {
    folders->patterns = std::move(*answer.patterns);
    folders->error.reset();
  } else {
    folders->error = std::move(answer.patterns.error());
  }
}

}  // namespace korvo::gui::tasks
