// The poll thread's loop and the restart check after an install. Neither holds the lock during a
// socket request, a service command or a sleep; flags are read again after every re-lock.
#include <fmt/format.h>

#include "korvo/gui/remote_access/internal/shared.h"
#include "korvo_client/agent_service.h"

namespace korvo::gui::remote_access {
namespace {

namespace agent = korvo_client::agent_service;

// Restart after an update: one attempt each time the connector's restart_needed turns true,
// however long it stays true.
class RestartEdge {
 public:
  // Whether this status calls for a restart now.
  bool due(const std::optional<agent::AgentStatus>& status) const {
    return status && status->restart_needed && !restarted_;
  }
  // A pass that made no attempt remembers whether the flag was up.
  void saw(const std::optional<agent::AgentStatus>& status) {
    restarted_ = status && status->restart_needed;
  }
  void attempted() { restarted_ = true; }
  void forget() { restarted_ = false; }

 private:
  bool restarted_ = false;
};

bool enabled(const Control::Shared& shared) {
  std::scoped_lock lock(shared.mu);
  return shared.state.enabled;
}

void refresh_log(Control::Shared& shared) {
  {
    std::scoped_lock lock(shared.mu);
    if (!shared.state.show_log) return;
  }
  auto lines = agent::log_tail(kLogLines);
  std::scoped_lock lock(shared.mu);
  if (shared.state.show_log) shared.state.log_lines = std::move(lines);
}

// Stores what this pass learnt: the status or its absence, the message of a connector that never
// came up, and the end of a code that has expired by `unix_now`.
void store_pass(Control::Shared& shared, std::optional<agent::AgentStatus> status,
                std::uint64_t unix_now, const std::string& not_started) {
  std::scoped_lock lock(shared.mu);
  auto& s = shared.state;
  if (!s.enabled) return;
  if (!status) {
    s.status.reset();
    s.phase = ConnectorPhase::Starting;
    if (s.busy_since && shared.clock->now() - *s.busy_since > kStartGrace && !s.error) {
      s.error = not_started;
    }
  } else {
    s.phase = ConnectorPhase::Running;
    s.status = std::move(status);
    if (s.error && s.error->starts_with(kNotStartedPrefix)) s.error.reset();
  }
  if (s.pairing_code && s.pairing_code->expires_at <= unix_now) s.pairing_code.reset();
}

}  // namespace

void poll_loop(Control::Shared& shared) {
  const auto stop = shared.stopping.get_token();
  RestartEdge edge;
  for (;;) {
    const auto interval = shared.app_active() ? kActiveInterval : kInactiveInterval;
    if (!shared.clock->sleep_for(interval, stop)) return;
    if (!enabled(shared)) continue;

    auto status = agent::status();
    refresh_log(shared);

    if (edge.due(status)) {
      std::shared_ptr<ServiceQueue::Turn> turn;
      {
        std::scoped_lock lock(shared.mu);
        if (shared.state.enabled) {
          shared.state.phase = ConnectorPhase::Starting;
          shared.state.busy_since = shared.clock->now();
          turn = shared.services.ask();
        }
      }
      if (!turn) {
        edge.forget();
        continue;  // switched off: the pass would store nothing
      }
      run_restart(shared, std::move(turn), kUpdateRestartFailedPrefix);
      edge.attempted();
      continue;  // this pass stores no status
    }
    edge.saw(status);

    const std::uint64_t unix_now = shared.clock->unix_seconds();
    const std::string not_started =
        fmt::format("{}. See {}", kNotStartedPrefix, agent::log_path().string());
    store_pass(shared, std::move(status), unix_now, not_started);
  }
}

void restart_if_needed(Control::Shared& shared) {
  const auto stop = shared.stopping.get_token();
  const auto deadline = shared.clock->now() + kRestartCheckWindow;
  while (shared.clock->now() < deadline) {
    auto status = agent::status();
    if (!status) {
      if (!shared.clock->sleep_for(kRestartCheckEvery, stop)) return;
      continue;
    }
    if (!status->restart_needed) return;
    std::shared_ptr<ServiceQueue::Turn> turn;
    {
      // Switched off meanwhile: the uninstall has gone or is on its way, and a restart after it
      // would only fail.
      std::scoped_lock lock(shared.mu);
      if (!shared.state.enabled) return;
      turn = shared.services.ask();
    }
    run_restart(shared, std::move(turn), kUpdateRestartFailedPrefix);
    return;
  }
}

}  // namespace korvo::gui::remote_access
