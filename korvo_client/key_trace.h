// korvo_client/key_trace.h — where the time of a typed key goes, from the key event to the pixels
// that show its echo, for the performance report (KORVO_PERF): the window starts a trace when it
// sends a key, each stage on the way (the writer, the daemon's answer read, the batch handed on,
// the window woken, the frame drained, the root view rendered, the frame painted) marks the first
// time it runs after that, and the paint ends the trace with its line. Only the performance switch
// starts a trace; without one, a mark is one relaxed load. Any thread.
//   korvo_client::key_trace::start();                          // the key event
//   korvo_client::key_trace::mark(key_trace::Stage::Read);     // the reader
//   if (auto line = key_trace::finish()) std::fputs(line->c_str(), stderr);  // after the paint
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace korvo_client::key_trace {

using Clock = std::chrono::steady_clock;

enum class Stage : std::uint8_t {
  Sent,      // the writer wrote the key's frame
  Read,      // the reader decoded the daemon's next frame
  Handed,    // the coalescer queued the batch and woke the window
  Woken,     // the window's UI thread took the wake-up
  Drained,   // the window's pump applied a screen update
  Rendered,  // the window's root view rendered (layout and paint follow)
  Painted,   // the frame's pixels went to the screen
};
inline constexpr std::size_t kStageCount = 7;

// A trace of the key sent now; a trace still open is dropped.
void start();
void start_at(Clock::time_point at);
// The stage's time, when a trace is open and the stage has none yet.
void mark(Stage stage);
void mark_at(Stage stage, Clock::time_point at);
// Ends an open trace whose frame was drained: its line, each stage's time after the key, e.g.
// "korvo-key: sent +0.1ms, read +1.2ms, handed +4.3ms, woken +4.4ms, drained +4.5ms,
// rendered +4.6ms, painted +5.3ms\n" (a stage that was not marked is left out). None otherwise, and
// a trace whose frame has not been drained stays open.
std::optional<std::string> finish();

}  // namespace korvo_client::key_trace
