/*
 * Checks a session name, connects to that session on a worker, and swaps the window's connection
 * state for the result on the pump. connect_session numbers each attempt in the shared
 * AttachAttempts and the worker posts its outcome to the topic there. apply_attach_results
 * compares that number with the latest before it touches the view, and tells a waiting stop how
 * its attempt ended. The remaining functions choose which daemon a request goes to and keep the
 * last session and endpoint in the settings.
 */
#include "korvo/gui/window/session/session_attach.h"

#include <fmt/format.h>

#include <utility>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/window/palette/quick_open.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/reconnect.h"
#include "korvo/gui/window/session/session_attach_attempts.h"
#include "korvo/gui/window/session/session_reset.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/session/window_workers.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/tab_bar/tab_strip.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/discovery.h"
#include "korvo_client/environment.h"

namespace korvo::gui {
namespace {

namespace discovery = korvo_client::discovery;
namespace control = korvo_client::control;

// The shared failure path for a bad name, a refused thread and a failed connection. It touches
// nothing but the toasts, which is why the session on show survives.
void refuse(KorvoView& v, korvo_ui::Context& cx, std::string_view name, std::string_view error) {
  v.toasts.push(ToastLevel::Error, std::nullopt,
                fmt::format("couldn't attach to {}: {}", name, error), cx.app().now());
  cx.notify();
}

// The hard reset of an attach: afterwards the window shows exactly this session, on this
// computer, with nothing of the old one left.
void attach(KorvoView& v, korvo_ui::Context& cx, AttachOutcome outcome) {
  v.session_name = std::move(outcome.session);
  v.connect_target = std::move(outcome.target);
  v.core.worktree_status.clear();
  v.core.worktree_pending.clear();
  drop_quick_open_listing(v);
  for (const std::string& id : v.agent_notices->reset()) {
    v.shell.ports().notifications->withdraw(id);
  }
  // Without the dock the window still attaches.
  (void)outcome.connection->request_workspace_dock();
  // The caller has checked that outcome.connection holds a value. The dock request above needs
  // that connection, so it has to come before this move.
  v.connection = *std::move(outcome.connection);
  v.connecting_endpoints.clear();
  v.links->drop_all();
  v.core.pending_connect.reset();
  v.core.pending_focus.reset();
  v.selected_endpoint.reset();
  v.core.optimistic_workspace.reset();
  v.core.picked_machines.clear();
  v.endpoint.reset();
  v.current_machine.reset();
  v.screen.reset();
  v.lists = {};
  v.core.tab_strip = TabStrip{};
  reset_predictions(v);
  restart_agent_feed(v);
  v.machines.clear();
  v.core.reconnects = {};
  v.local_retry_at.reset();
  v.session_attached = true;
  spawn_machine_list_worker(v, cx);
  spawn_session_list_worker(v, cx);
  v.status_text = fmt::format("connecting to {}…", outcome.name);
  // Must be cleared before remember_last_session, which keeps the stored endpoint while a
  // hand-over is pending. With it cleared and v.endpoint reset above, kLocalEndpoint is what gets
  // stored.
  v.core.pending_handover.reset();
  remember_last_session(v);
}

}  // namespace

std::optional<std::uint64_t> connect_session(KorvoView& v, korvo_ui::Context& cx,
                                             std::string_view name) {
  if (auto valid = discovery::validate_session(name); !valid) {
    refuse(v, cx, name, valid.error().message());
    return std::nullopt;
  }
  std::optional<std::string> session;
  // The comparison is exact: "default" leaves `session` empty, while "Default" is a named session
  // with its own directory.
  if (name != "default") session = std::string(name);
  korvo_client::ConnectTarget target;
  // Discovery's path, so that a home too long for a socket address gets the daemon's short one.
  target.socket = discovery::client_socket_path_under(v.daemon_home, session);
  // Raising the number retires every earlier attempt at once, even if the spawn below is refused:
  // with 3 still connecting and 4 just taken, the outcome of 3 is dropped.
  const std::uint64_t attempt = ++v.core.attaches->latest;
  const auto [columns, rows] = v.core.terminal_size;
  // The job reads the environment it is given, never the process's (which may change under it).
  auto started = jobs::spawn_job([tx = v.core.attaches->results.tx, attempt, name = std::string(name),
                                  session = std::move(session), target, columns, rows,
                                  env = korvo_client::Environment::current()]() mutable {
    auto connection = korvo_client::connection::connect(target, columns, rows, env);
    // The error is a placeholder, as the outcome needs some connection value; both branches below
    // overwrite it.
    AttachOutcome outcome{attempt, std::move(name), std::move(session), std::move(target),
                          std::unexpected(std::string())};
    if (connection) {
      outcome.connection = std::move(*connection);
    } else {
      outcome.connection = std::unexpected(connection.error().message());
    }
    jobs::post(tx, std::move(outcome));
  });
  if (!started) {
    refuse(v, cx, name, jobs::kSpawnFailed);
    return std::nullopt;
  }
  return attempt;
}

bool apply_attach_results(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  // Drains all that has arrived, so several finished attempts are settled in one pass.
  while (auto outcome = v.core.attaches->results.rx.try_recv()) {
    auto& stop = v.core.attaches->stop;
    // Worked out before the outcome is moved into attach() below.
    const bool awaited = stop && stop->attempt == outcome->attempt;
    if (outcome->attempt != v.core.attaches->latest) {
      if (awaited) stop->moved = false;  // a newer attach won
      continue;
    }
    // A failed newest attempt counts as a change too, because it shows a toast.
    changed = true;
    if (!outcome->connection) {
      if (awaited) stop->moved = false;
      refuse(v, cx, outcome->name, outcome->connection.error());
      continue;
    }
    attach(v, cx, *std::move(outcome));
    // Read after attach() has set session_name. Stopping "a" after a move to "b" gives true;
    // stopping "default" while session_name is empty gives false, since empty stands for
    // "default".
    if (awaited) stop->moved = v.session_name.value_or("default") != stop->name;
  }
  return changed;
}

jobs::ControlTarget control_target(const KorvoView& v, const std::optional<std::string>& machine) {
  if (!machine) return korvo_client::ControlClient::connect(v.api_socket());
  const auto* info = find_machine(v.machines, *machine);
  if (info == nullptr) return std::nullopt;
  auto ssh = info->ssh_target();
  if (!ssh) return std::nullopt;
  return korvo_client::ControlClient(control::Endpoint(control::SshEndpoint{*std::move(ssh)}));
}

// Unlike control_target, an unknown machine or one without an SSH target falls back to the local
// socket instead of yielding nothing.
control::Endpoint dasko_socket_for_endpoint(const KorvoView& v) {
  if (v.endpoint) {
    if (const auto* info = find_machine(v.machines, *v.endpoint)) {
      if (auto ssh = info->ssh_target())
        return control::Endpoint(control::SshEndpoint{*std::move(ssh)});
    }
  }
  return control::Endpoint(control::UnixEndpoint{v.api_socket()});
}

void remember_last_session(KorvoView& v) {
  const std::optional<std::string>& session = v.session_name;
  // While a hand-over is pending the endpoint on show is not the person's choice yet.
  const std::optional<std::string> endpoint =
      v.core.pending_handover ? v.settings.last_endpoint
                         : std::optional<std::string>(v.endpoint.value_or(kLocalEndpoint));
  // While a hand-over is pending `endpoint` equals the stored one, so only a different session
  // leads to a save.
  if (session == v.settings.last_session && endpoint == v.settings.last_endpoint) return;
  v.settings.last_session = session;
  v.settings.last_endpoint = endpoint;
  v.save_settings();
}

}  // namespace korvo::gui
