// korvo/gui/perf.h — the performance switch and what it turns on. While KORVO_PERF is on, the
// root render, the pane renders and the event pump count and time their work on the UI thread,
// and a summary line follows each second in which they worked:
//   korvo-perf: 60 renders/s, 60 grid builds/s (avg 1.25ms, max 3ms), 58 frames/s
// and the reporter thread "korvo-perf" prints the idle counters' increase once a second:
//   korvo-idle: ticks=4 repaint-state=0 repaint-motion=0 tolka-wakes=1 renders=0 frames=0 …
// Both go to standard error, never to the log file. The switch is read once per process, so that
// every window and worker agrees on it for the life of the process.
//   if (perf::enabled()) perf::count_render();
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "korvo_client/idle_counters.h"

namespace korvo::gui::perf {

using Clock = std::chrono::steady_clock;

// The rule for KORVO_PERF's value (nullptr when unset): on for anything but exactly "0", the
// empty text included.
bool enabled_from(const char* korvo_perf);

// enabled_from(KORVO_PERF) as it was at the first call. Any thread.
bool enabled();

// The timers' accumulator for one window of time.
struct PerfStats {
  Clock::duration grid_total{0};
  Clock::duration grid_max{0};
  std::optional<Clock::time_point> window_start;
  std::uint32_t grid_builds = 0;
  std::uint32_t frames = 0;
  std::uint32_t renders = 0;
};

enum class Timed : std::uint8_t { Update, Render, GridBuild };

// One timer operation at `now` (`took`: a pane render's time). When the window of time it falls
// in is at least a second old, returns its summary line (with the line break) and starts the
// next window. An instant before the window's start never ends it.
std::optional<std::string> count_at(PerfStats& stats, Clock::time_point now, Timed what,
                                    Clock::duration took = {});

// The same on this thread's accumulator at the current time, writing the line to standard error.
// Call only with the switch on: a daemon frame or diff taken, a root render, a pane render.
void count_update();
void count_render();
void count_grid_build(Clock::duration took);

// A typed key's trace (korvo_client/key_trace.h) from the key event to the paint: start() where
// the key is sent; note_painted() after a pass drew the window, which ends a trace whose frame
// was drained and writes its line, e.g.
//   korvo-key: sent +0.1ms, read +1.2ms, handed +4.3ms, woken +4.4ms, drained +4.5ms, …
// Call only with the switch on. UI thread.
void start_key_trace();
void note_painted();

// A duration in the largest of the units s, ms, µs and ns in which it is at least 1, with the
// decimals it needs: "1.25ms", "840µs", "0ns".
std::string compact_duration(Clock::duration d);

// What the reporter compares from one second to the next.
struct IdleSample {
  std::array<std::uint64_t, korvo_client::idle::kCounterCount> counts{};
  bool active = false;
};
IdleSample idle_sample();
// "korvo-idle: ticks=… frames=… tolka-calls=… tolka-dials=… active=…" with a line break: each
// counter's increase from `before` to `after`.
std::string idle_line(const IdleSample& before, const IdleSample& after);

// The reporter's body: a line each second until writing it fails.
void idle_report();

// Starts the reporter thread "korvo-perf" once per process; later calls do nothing. Call when a
// main window opens with the switch on.
void start_reporter();

}  // namespace korvo::gui::perf
