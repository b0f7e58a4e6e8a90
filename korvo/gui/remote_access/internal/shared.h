// korvo/gui/remote_access/internal/shared.h — what the control's operations, its workers and its
// poll thread share: the process-wide record under its one lock, the order of service commands,
// the clock, and the count of running workers that a control being taken down waits for.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "korvo/gui/remote_access/clock.h"
#include "korvo/gui/remote_access/control.h"
#include "korvo/gui/remote_access/service_queue.h"

namespace korvo::gui::remote_access {

// The record: what a snapshot copies, and what only the control reads.
struct RemoteAccessState : RemoteAccessSnapshot {
  std::optional<std::chrono::steady_clock::time_point> busy_since;  // the last start or restart
  bool enabled = false;  // whether the poll talks to the connector
  // Counts turn_on and turn_off: an install whose count is no longer current was overtaken by a
  // later switch, which owns the record now.
  std::uint64_t switches = 0;
};

struct Control::Shared : std::enable_shared_from_this<Control::Shared> {
  Shared(std::shared_ptr<Clock> c, std::function<bool()> active)
      : clock(std::move(c)), app_active(std::move(active)) {}

  const std::shared_ptr<Clock> clock;
  const std::function<bool()> app_active;
  ServiceQueue services;
  std::stop_source stopping;  // requested when the control goes

  mutable std::mutex mu;
  mutable std::condition_variable idle;
  RemoteAccessState state;  // guarded by mu
  int workers = 0;          // guarded by mu

  // Runs `job` on a new unnamed worker that keeps this record alive. False, and nothing runs,
  // when the system refuses the thread. mu held.
  bool spawn(std::function<void()> job);
  // Locks and shows `text`.
  void set_error(std::string text);
  // Remote access off: no status, code, error or log lines, nothing minting. mu held.
  void reset_off();
};

// The loop of the thread "korvo-remote-access"; returns once the control is going.
void poll_loop(Control::Shared& shared);
// On the install's worker after a successful install: waits up to kRestartCheckWindow for a
// status and restarts the service when it asks for that.
void restart_if_needed(Control::Shared& shared);
// Runs `service restart` once `turn` comes; a failure shows `prefix` and its text.
void run_restart(Control::Shared& shared, std::shared_ptr<ServiceQueue::Turn> turn,
                 std::string_view prefix);

}  // namespace korvo::gui::remote_access
