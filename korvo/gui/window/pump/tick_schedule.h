// korvo/gui/window/pump/tick_schedule.h — when a resting window's tick must run although nothing
// wakes it: every instant some state of the window waits for, in one place. Everything else that
// gives the tick work wakes it instead (wake_tick): the arrival signal after a frame or a job's
// result, a render, a change of the shared settings. A step whose state waits for a time adds its
// rule here; one whose source is another thread makes that source raise the arrival signal.
//   const auto due = next_due(view, now, blink_allowed);
#pragma once

#include <chrono>
#include <optional>

namespace korvo::gui {

class KorvoView;

// The earliest instant at which a pass has something to do without being woken: a geometry save
// that waits, the caret's next blink change (`blink_allowed` as the pass decided it), a running
// fade, a resize batch, an expiring prediction, a reconnect attempt, and what the window's parts
// wait for (the settings page's seconds countdown, the tasks page's next list of another machine).
// `now` when something is already due; none when nothing waits.
std::optional<std::chrono::steady_clock::time_point> next_due(
    const KorvoView& view, std::chrono::steady_clock::time_point now, bool blink_allowed);

}  // namespace korvo::gui
