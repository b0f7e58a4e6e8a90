// korvo_client/idle_counters.h — process-wide counts of how often the program wakes and draws, so
// that an idle window can be seen to stay idle: the window loop, the renderer, the daemon link and
// the chat code add to them as they work (one atomic add, always on, whatever the performance
// switch says); the process monitor and the KORVO_PERF reporter read them. Calls that leave the
// machine are counted by the network log (netlog.h).
//   korvo_client::idle::add(korvo_client::idle::Counter::Ticks);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvo_client::idle {

enum class Counter : std::uint8_t {
  Ticks,          // every tick of every main window
  RepaintState,   // repaints a tick asks for because the window's state changed
  RepaintMotion,  // repaints a tick asks for only to move an animation along
  TolkaWakes,     // wakes of the chat poller thread
  Renders,        // renders of a window's root view
  Frames,         // full screen frames and frame diffs a window's pump takes from the daemon
  TolkaCalls,     // requests to a chat peer and watches started on one
  TolkaDials,     // connection attempts to a chat peer
};
inline constexpr std::size_t kCounterCount = 8;

// The key a report shows a counter under ("ticks", "repaint-state", …).
std::string_view key(Counter c);

// Adds `n`; reads. Never reset. Any thread.
void add(Counter c, std::uint64_t n = 1);
std::uint64_t read(Counter c);
std::array<std::uint64_t, kCounterCount> read_all();

// Whether the window rendered last was the active one; every root render overwrites it.
void set_active(bool active);
bool active();

}  // namespace korvo_client::idle
