// korvo/gui/toasts.h — the window's short stack of transient notices. Pages, worker results and
// commands push; the event pump ages the stack once per run and the root render draws it. The
// de-duplication, the time-outs and the limit of four live toasts are what the forty-odd callers
// rely on. UI thread only; every instant is passed in, so the timeline is testable.
//   toasts.push(ToastLevel::Error, std::nullopt, "writer stopped", now);
//   if (toasts.tick(now, window_active, energy_mode)) redraw();
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvo::gui {

using Instant = std::chrono::steady_clock::time_point;
using Duration = std::chrono::steady_clock::duration;

// The level picks the time-out and the card's colours and icon. The numbers are the levels'
// wire values (0 info, 1 success, 2 error).
enum class ToastLevel : std::uint8_t { Info = 0, Success = 1, Error = 2 };

// How long a toast of each level stays live while the window is active: errors are read more
// slowly than confirmations.
inline constexpr std::chrono::milliseconds kInfoToastTime{5000};
inline constexpr std::chrono::milliseconds kSuccessToastTime{3500};
inline constexpr std::chrono::milliseconds kErrorToastTime{8000};
// How long a closing toast fades before it is removed.
inline constexpr std::chrono::milliseconds kToastFadeTime{180};
// More live toasts than this push the oldest out: the stack must not cover the panes.
inline constexpr std::size_t kMaxLiveToasts = 4;

std::chrono::milliseconds toast_time_out(ToastLevel level);

struct Toast {
  std::string message;
  std::optional<std::string> title;      // absent and empty are different titles
  Duration remaining{};                  // active time left before the toast starts closing
  std::optional<Instant> closing_since;  // absent while the toast is live
  std::uint64_t id = 0;                  // unique in the window; part of the element ids
  ToastLevel level = ToastLevel::Info;

  bool live() const { return !closing_since; }
};

class Toasts {
 public:
  // `now` is the instant the first tick measures from.
  explicit Toasts(Instant now) : last_tick_(now) {}

  // A live toast with the same level, title and message (byte for byte, the oldest first) only
  // gets its full time-out back and keeps its place and id; otherwise a new toast is appended.
  // Then, while more than four are live, the oldest live ones start closing at `now`.
  void push(ToastLevel level, std::optional<std::string> title, std::string message, Instant now);

  // Ages the stack by the time since the previous tick (none when the clock did not move
  // forward). Only an active window ages its live toasts, so notices wait while the person is
  // elsewhere; pointing at a toast does not pause it. A toast whose time runs out starts closing
  // at `now`. Closing toasts are removed once their 180 ms fade is over, or at once in energy
  // mode. True when the window must redraw: after a push, while any toast closes, or when the
  // number of toasts changed. Allocates nothing.
  bool tick(Instant now, bool window_active, bool energy_mode);

  // Starts the close of the live toast `id` at `now` (a click on its card). A toast that is
  // already closing keeps its fade; an unknown id does nothing. True when a close started.
  bool dismiss(std::uint64_t id, Instant now);

  // Oldest first, closing ones included.
  const std::vector<Toast>& entries() const { return entries_; }

 private:
  std::vector<Toast> entries_;
  Instant last_tick_;
  std::uint64_t next_id_ = 0;
  bool changed_ = false;  // set by push and dismiss, cleared by tick
};

// The opacity a toast is drawn at: 1 while live; while closing (1 − min(1, t / 0.18 s))³, t
// being the time since its close started (0 when `now` lies before it).
float toast_opacity(const Toast& toast, Instant now);

}  // namespace korvo::gui
