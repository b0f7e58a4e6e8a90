// korvo/gui/remote_access/control.h — the desktop's control of the remote-access connector
// `korvo-agent`, run as a user service: switching it on and off, restarting it, pairing codes,
// lowering or revoking a paired device, and the poll thread "korvo-remote-access" that keeps a
// picture of it current (every 2 s while the application is active, else every 10 s), reports a
// connector that never comes up, and restarts it once each time it says it needs a restart.
//
// No operation blocks: each changes a few fields under the one lock and starts an unnamed worker
// (korvo/gui/jobs/spawn.h) for the service command or the admin request; none of them runs with
// the lock held. Service commands run one at a time in the order they were asked for. The
// process keeps one control for all its windows; tests and tools make their own.
//   Control control(system_clock(), [] { return korvo::gui::app_active(); });
//   control.turn_on(false);
//   auto now = control.snapshot();  // phase Starting until the connector answers
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "korvo/gui/remote_access/snapshot.h"

namespace korvo::gui::remote_access {

class Clock;

// The poll's sleep while the application is active, and while it is not.
inline constexpr std::chrono::seconds kActiveInterval{2};
inline constexpr std::chrono::seconds kInactiveInterval{10};
// How long a start or restart may go unanswered before the section says so.
inline constexpr std::chrono::seconds kStartGrace{20};
// After an install, how long to wait for a first status that may ask for a restart, and how often
// to ask meanwhile.
inline constexpr std::chrono::seconds kRestartCheckWindow{10};
inline constexpr std::chrono::milliseconds kRestartCheckEvery{500};
// Lines of the connector's log kept while show_log asks for them.
inline constexpr std::size_t kLogLines = 14;

// The shown texts that are this control's own.
inline constexpr std::string_view kNotStartedPrefix = "The connector did not start";
inline constexpr std::string_view kRestartFailedPrefix = "Could not restart the service: ";
inline constexpr std::string_view kUpdateRestartFailedPrefix =
    "Could not restart after an update: ";

class Control {
 public:
  using Level = korvo_client::agent_service::Level;

  // `app_active` is read before each sleep of the poll (with acquire ordering by its owner).
  Control(std::shared_ptr<Clock> clock, std::function<bool()> app_active);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  // Stops the poll thread and waits for the workers, which end their sleeps early.
  ~Control();

  // Switches remote access on: phase Starting at once, then `service install`; when that fails,
  // everything goes back to Off with its text. With `check_restart`, a successful install waits
  // up to 10 s for a status that asks for a restart. Starts the poll thread once.
  void turn_on(bool check_restart);
  // Switches remote access off at once (status, code, error and log cleared, phase Off), then
  // `service uninstall`; a failure shows its text.
  void turn_off();
  // Phase Starting, then `service restart`; "Could not restart the service: {}" on failure.
  void restart();
  // Asks the connector to retry its gateway.
  void retry();
  // Lowers or revokes a paired device, then takes a fresh status.
  void lower_level(std::string endpoint_id, Level level);
  void revoke(std::string endpoint_id);
  // A new pairing code at `level`; nothing at all while one is being minted.
  void new_code(Level level);
  // Withdraws the code on show.
  void clear_code();
  // At start-up, with the stored setting: true is turn_on(true); false only stops the polling.
  void start_poll(bool enabled);

  // A copy of the record, taken under the lock. Any thread.
  RemoteAccessSnapshot snapshot() const;
  // Waits until no worker runs; false when one still does after `timeout`.
  bool wait_idle(std::chrono::milliseconds timeout) const;

  // The record and what the operations, workers and poll share (internal/shared.h).
  struct Shared;

 private:
  void start_poll_thread();

  std::shared_ptr<Shared> shared_;
  std::once_flag poll_started_;
  std::thread poll_thread_;
};

}  // namespace korvo::gui::remote_access
