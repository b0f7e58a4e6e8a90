#include "korvo/gui/window/session/reconnect.h"

#include <fmt/format.h>

#include <limits>
#include <utility>
#include <vector>

#include "korvo/gui/jobs/session_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/session/daemon_status.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/session_reset.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/arrival.h"
#include "korvo_client/environment.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui {
namespace {

using korvo_client::machines::MachineInfo;

// What the person is told when a machine's daemon speaks another protocol version.
constexpr std::string_view kProtocolHint =
    " — open Settings and choose Update on that machine, then Restart";

Instant backed_off(std::uint32_t attempts, Instant now) {
  return reconnect_deadline(attempts, std::chrono::system_clock::now().time_since_epoch(), now);
}

void back_off(RetrySchedule& schedule, Instant now) {
  schedule.deadline = backed_off(schedule.attempts, now);
}

void count_failure(std::uint32_t& attempts) {
  if (attempts < std::numeric_limits<std::uint32_t>::max()) ++attempts;
}

// `connection` becomes the session on show: a fresh local echo, in front with the window's size,
// the sidebar layout published and a foreground agent feed. The screen stays until the session
// sends its own, but nothing the lost connection left pending of it.
void take_session(KorvoView& v, korvo_ui::Context& cx, korvo_client::Connection connection,
                  bool announce) {
  reset_predictions(v);
  if (v.screen) v.screen->begin_connection();
  bring_to_front(v, connection);
  v.connection = std::move(connection);
  v.session_attached = true;
  v.links->publish_sidebars(v);
  restart_agent_feed(v);
  if (announce) v.toasts.push(ToastLevel::Success, std::nullopt, "reconnected", cx.app().now());
}

void local_failed(KorvoView& v, const jobs::ConnectFailed& failure, Instant now) {
  std::uint32_t& attempts = v.core.reconnects.local_attempts;
  if (v.local_retry_at) {
    count_failure(attempts);
  } else {
    attempts = 1;
  }
  v.local_retry_at = backed_off(attempts, now);
  v.daemon_missing = failure.daemon_missing;
  if (!v.current_machine) {
    v.status_text = fmt::format("local server unavailable: {}", failure.text);
    v.session_attached = false;
  }
}

void local_connected(KorvoView& v, korvo_ui::Context& cx, korvo_client::Connection connection) {
  v.local_retry_at.reset();
  v.daemon_status.restart = DaemonRestart{};  // the daemon a restart waited for is back
  if (v.current_machine) {
    if (!v.links->install(v, std::nullopt, std::move(connection), std::nullopt, cx.app().now())) {
      schedule_local_reconnect(v, cx.app().now());
    }
    return;
  }
  // A window's first attach is a connect like any other, but nothing was lost to announce.
  const bool reconnected = v.connection.has_value();
  v.links->remove(std::nullopt);
  take_session(v, cx, std::move(connection), reconnected);
}

void machine_failed(KorvoView& v, const jobs::MachineConnectFailed& failure, Instant now) {
  RetrySchedule& schedule = v.core.reconnects.machines[failure.machine];
  count_failure(schedule.attempts);
  back_off(schedule, now);
  const std::string_view hint =
      failure.text.find("protocol mismatch") != std::string::npos ? kProtocolHint : "";
  v.status_text = fmt::format("{}: {}{}{}", failure.machine, failure.text, hint,
                              schedule.attempts >= kStillRetryingAfter ? " (still retrying)" : "");
}

void machine_connected(KorvoView& v, korvo_ui::Context& cx, korvo_client::Connection connection,
                       MachineInfo machine) {
  v.core.reconnects.machines.erase(machine.id);
  if (!v.current_machine || v.current_machine->id != machine.id) {
    std::string name = machine.id;
    if (!v.links->install(v, name, std::move(connection), std::move(machine), cx.app().now())) {
      schedule_machine_reconnect(v, name, cx.app().now());
    }
    return;
  }
  // A session that came back by itself keeps its own connection.
  if (v.session_attached) return;
  (void)connection.request_workspace_dock();
  v.links->remove(machine.id);
  take_session(v, cx, std::move(connection), true);
}

// The endpoint a result belongs to.
std::string endpoint_of(const jobs::ConnectionMessage& message) {
  return std::visit(korvo_client::Overloaded{
                        [](const jobs::Connected& c) {
                          return c.machine ? c.machine->id : std::string(kLocalEndpoint);
                        },
                        [](const jobs::ConnectFailed&) { return std::string(kLocalEndpoint); },
                        [](const jobs::MachineConnectFailed& f) { return f.machine; },
                    },
                    message);
}

}  // namespace

void schedule_local_reconnect(KorvoView& v, Instant now) {
  if (!v.local_retry_at) v.core.reconnects.local_attempts = 0;
  v.local_retry_at = backed_off(v.core.reconnects.local_attempts, now);
}

void schedule_machine_reconnect(KorvoView& v, const std::string& machine, Instant now) {
  back_off(v.core.reconnects.machines[machine], now);
}

bool spawn_connect_attempt(KorvoView& v, korvo_ui::Context& cx, std::string_view endpoint) {
  const std::string key(endpoint);
  const MachineInfo* machine = nullptr;
  if (key != kLocalEndpoint && (machine = find_machine(v.machines, key)) == nullptr) return false;
  if (!v.connecting_endpoints.insert(key).second) return false;
  const auto [columns, rows] = v.core.terminal_size;
  // The job reads the environment it is given, never the process's (which may change under it).
  // Sent straight from the result, not through jobs::post: going through a moved copy trips
  // GCC 12's maybe-uninitialized check on the variant. The signal wakes the windows as post does.
  const auto wake = [] { korvo_client::arrival::process_wide().signal(); };
  auto started = machine == nullptr
                     ? jobs::spawn_job([tx = v.results->connection.tx, target = v.connect_target,
                                        env = korvo_client::Environment::current(), columns, rows,
                                        wake] {
                         (void)tx.try_send(jobs::attach_session(target, columns, rows, env));
                         wake();
                       })
                     : jobs::spawn_job([tx = v.results->connection.tx, machine = *machine, columns,
                                        rows, wake] {
                         (void)tx.try_send(jobs::attach_machine(machine, columns, rows));
                         wake();
                       });
  if (!started_or_toast(v, cx, started)) {
    v.connecting_endpoints.erase(key);
    return false;
  }
  return true;
}

bool apply_connect_results(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  const Instant now = cx.app().now();
  while (auto message = v.results->connection.rx.try_recv()) {
    // A result nobody waits for any more (an attach reset the window meanwhile) is dropped.
    if (v.connecting_endpoints.erase(endpoint_of(*message)) == 0) continue;
    changed = true;
    std::visit(korvo_client::Overloaded{
                   [&](jobs::Connected& c) {
                     if (c.machine) {
                       machine_connected(v, cx, std::move(c.connection), *std::move(c.machine));
                     } else {
                       local_connected(v, cx, std::move(c.connection));
                     }
                   },
                   [&](jobs::ConnectFailed& f) { local_failed(v, f, now); },
                   [&](jobs::MachineConnectFailed& f) { machine_failed(v, f, now); },
               },
               *message);
  }
  return changed;
}

bool start_due_reconnects(KorvoView& v, korvo_ui::Context& cx) {
  const Instant now = cx.app().now();
  bool started = false;
  if (v.local_retry_at && *v.local_retry_at <= now && !v.local_connecting()) {
    // Moved on first, so that an attempt that hangs is followed by another in time.
    v.local_retry_at = backed_off(v.core.reconnects.local_attempts, now);
    started = spawn_connect_attempt(v, cx, kLocalEndpoint) || started;
  }
  std::vector<std::string> due;
  for (const auto& [name, schedule] : v.core.reconnects.machines) {
    if (schedule.deadline && *schedule.deadline <= now && !v.connecting_endpoints.contains(name)) {
      due.push_back(name);
    }
  }
  for (const std::string& name : due) {
    const MachineInfo* machine = find_machine(v.machines, name);
    if (machine == nullptr || !machine->enabled) {
      v.core.reconnects.machines.erase(name);
      continue;
    }
    back_off(v.core.reconnects.machines[name], now);
    started = spawn_connect_attempt(v, cx, name) || started;
  }
  return started;
}

}  // namespace korvo::gui
