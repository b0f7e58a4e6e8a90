// korvo/gui/window/session/reconnect.h — connecting the window's endpoints and retrying lost ones:
// one connect worker per endpoint ("local" for this computer, else the machine's name) whose name
// sits in `connecting_endpoints` while it runs, one result channel for all of them, and a retry
// schedule per endpoint that backs off from about 1 s to about 30 s. The first attach of a
// window is this computer's connect too. UI thread; the workers only post their result.
//   schedule_local_reconnect(view, now);   // after a disconnect
//   ... pump step 17 starts the attempt when due, step 15 applies its result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "korvo/gui/reconnect_backoff.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

struct RetrySchedule {
  std::optional<Instant> deadline;  // none: no retry is due
  std::uint32_t attempts = 0;       // failures so far; saturates
};

// This computer's deadline is the view's `local_retry_at`; its failures are counted here.
struct ReconnectSchedules {
  std::uint32_t local_attempts = 0;
  std::unordered_map<std::string, RetrySchedule> machines;  // by machine name
};

// After this many failures a machine's status line says it is still retrying.
inline constexpr std::uint32_t kStillRetryingAfter = 3;

// After a lost local session or link: a schedule that was not running starts again from 0.
void schedule_local_reconnect(KorvoView& view, Instant now);
// After a lost machine session or link.
void schedule_machine_reconnect(KorvoView& view, const std::string& machine, Instant now);

// Starts the connect worker of `endpoint` ("local", or a machine of the window's list) unless one
// runs. False when none started: one runs, the machine is unknown, or the system refused the
// thread (then the window shows "failed to spawn thread" and keeps running).
bool spawn_connect_attempt(KorvoView& view, korvo_ui::Context& cx, std::string_view endpoint);

// Pump step 15: applies every connect result whose endpoint is in flight.
bool apply_connect_results(KorvoView& view, korvo_ui::Context& cx);
// Pump step 17: starts the attempts that are due.
bool start_due_reconnects(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
