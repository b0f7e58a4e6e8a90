#include "korvo/gui/window/session/command_workers.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "korvo/gui/automations/page_state.h"
#include "korvo/gui/jobs/automation_jobs.h"
#include "korvo/gui/jobs/automation_messages.h"
#include "korvo/gui/jobs/connection_messages.h"
#include "korvo/gui/jobs/daemon_jobs.h"
#include "korvo/gui/jobs/daemon_messages.h"
#include "korvo/gui/jobs/pane_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/tab_bar/pinned_workspaces.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/autostart.h"

namespace korvo::gui {
namespace {

void toast_error(KorvoView& v, korvo_ui::Context& cx, std::string message) {
  v.toasts.push(ToastLevel::Error, std::nullopt, std::move(message), cx.app().now());
  cx.notify();
}

}  // namespace

void spawn_session_start(KorvoView& v, korvo_ui::Context& cx, const std::string& name) {
  if (!v.core.starting_sessions.insert(name).second) return;
  v.status_text = fmt::format("starting {}…", name);
  auto job = [home = v.daemon_home, name,
              env = korvo_client::Environment::current()]() -> jobs::SessionCommandMessage {
    auto started = korvo_client::autostart::ensure_server_for(home, name, env);
    if (started) return jobs::SessionServerStarted{name};
    std::string text = started.error().is<korvo_client::error::NotFound>()
                           ? "dasko not found"
                           : started.error().message();
    return jobs::SessionCommandFailed{std::move(text), name, jobs::SessionOperation::Start};
  };
  if (!started_or_toast(v, cx, jobs::start_job(v.results->session_commands.tx, std::move(job)))) {
    v.core.starting_sessions.erase(name);
  }
  cx.notify();
}

void start_local_terminal(KorvoView& v, korvo_ui::Context& cx) {
  close_transient_ui(v);
  v.status_text = "opening a local terminal…";
  started_or_toast(v, cx,
                   jobs::start_job(v.results->workspace_start.tx,
                                   [client = korvo_client::ControlClient::connect(v.api_socket())] {
                                     return jobs::new_local_terminal(client);
                                   }));
  cx.notify();
}

void open_saved_workspace(KorvoView& v, korvo_ui::Context& cx,
                          const settings::SavedWorkspace& workspace) {
  const std::string name = settings::workspace_label(workspace);
  if (workspace.session != v.session_name) {
    toast_error(v, cx, fmt::format("{} belongs to another session", name));
    return;
  }
  std::optional<std::string> machine;
  if (workspace.endpoint != kLocalEndpoint) {
    machine = workspace.endpoint;
    const bool saved =
        std::ranges::any_of(v.machines, [&](const auto& m) { return m.id == workspace.endpoint; });
    if (!saved) {
      toast_error(v, cx, fmt::format("{} is on a machine that is no longer saved", name));
      return;
    }
  }
  jobs::ControlTarget target = control_target(v, machine);
  if (!target) {
    toast_error(v, cx, std::string(kNoControlConnection));
    return;
  }
  v.status_text = fmt::format("opening {}…", name);
  std::string path = expand_path(v, workspace.endpoint, workspace.path);
  started_or_toast(v, cx,
                   jobs::start_job(v.results->workspace_start.tx,
                                   [target = std::move(target), path = std::move(path),
                                    on = jobs::OpenedOn{workspace.session, workspace.endpoint,
                                                        workspace.path, workspace.name}] {
                                     auto message = jobs::open_workspace(target, path);
                                     std::get<jobs::OpenWorkspaceOutcome>(message).on = on;
                                     return message;
                                   }));
  cx.notify();
}

void spawn_github_probe(KorvoView& v, korvo_ui::Context& cx) {
  v.core.github_probe_started = cx.app().now();
  v.github.status = GithubAccountStatus::Probing;
  v.github.last_probe = v.core.github_probe_started;
  auto job = [github = v.shell.ports().github] {
    return jobs::GithubMessage(github::AccountProbed{github->probe()});
  };
  if (!started_or_toast(v, cx, jobs::start_job(v.results->github.tx, std::move(job)))) {
    // Tried again by the 120 s cycle rather than on every tick.
    v.core.github_probe_started.reset();
    v.github.status = GithubAccountStatus::Advice;
  }
}

void spawn_daemon_version(KorvoView& v, korvo_ui::Context& cx) {
  auto job = [installer = v.shell.ports().daemon_installer] {
    return jobs::daemon_version_job(*installer);
  };
  started_or_toast(v, cx, jobs::start_job(v.results->daemon.tx, std::move(job)));
}

void spawn_automation_detail(KorvoView& v, korvo_ui::Context& cx, const std::string& id) {
  auto job = [target = control_target(v, v.endpoint), id] {
    return jobs::load_automation_detail(target, id);
  };
  // The slot changes once the worker runs, so a refused thread leaves what it held untouched
  // (no copy of the detail to put back).
  if (started_or_toast(v, cx, jobs::start_job(v.results->automations.tx, std::move(job)))) {
    automations::AutomationsPage& page = v.pages.get<automations::AutomationsPage>();
    page.detail_id = id;
    page.detail = automations::DetailLoading{};
  }
  cx.notify();
}

}  // namespace korvo::gui
