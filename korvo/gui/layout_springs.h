// korvo/gui/layout_springs.h — the springs behind the window's layout animations and the right
// sidebar's motion record: opening and closing, widening to the expanded width, and growing to
// the width a document in the Files tab asks for. Every value is computed from the instant the
// caller passes, never accumulated per frame, so a dropped frame cannot change the curve; only
// begin_resize and settle write.
//   float w = motion.occupied_width(now);       // what the panes give up this frame
//   bool resting = motion.settle(now);          // the tick keeps drawing while false
#pragma once

#include <chrono>
#include <optional>
#include <utility>

namespace korvo::gui {

using Instant = std::chrono::steady_clock::time_point;

// How long a layout spring runs before it is forced onto its target.
inline constexpr std::chrono::milliseconds kLayoutSpringTime{460};

// 1 − e^(−8τ)·(cos 9τ + (8/9)·sin 9τ) for τ ≥ 0 (negative τ reads as 0): an underdamped step that
// first reaches 1 at τ ≈ 0.255, overshoots to 1.0613 at τ = π/9 and is 1.00018 at τ = 1, which is
// why springs take their target exactly from τ = 1 on.
float spring_progress(float tau);

// One animated quantity. A spring without a start is at rest and shows its rest value, which the
// owner decides (a flag or a width); its `from` and `to` are then stale.
struct LayoutSpring {
  std::optional<Instant> start;
  float from = 0;
  float to = 0;

  // The rest value when at rest; otherwise from + (to − from)·progress at `now` (`from` before
  // the start, exactly `to` from 0.46 s on), never below 0 even where the overshoot of a spring
  // running down to 0 would dip under it.
  float value(float rest, Instant now) const;
  // Returns the spring to rest once 0.46 s have passed since its start; true when at rest.
  bool settle(Instant now);
};

// The right sidebar's geometry and its three springs, kept in the window's root view. Widths are
// logical pixels.
struct LayoutMotion {
  bool open = false;                    // the right sidebar is shown
  bool expanded = false;                // widened to `expanded_width`
  float width = 0;                      // the width the person chose
  std::optional<float> width_override;  // a wider width the Files tab asks for
  float expanded_width = 0;  // window width less the left sidebar's; written by every render
  float window_width = 0;    // written by every render
  // (pointer x, `width`) at the press of the resize handle, while the drag lasts.
  std::optional<std::pair<float, float>> resize_drag;
  // Holds the window's tick at frame rate while set (a drag of the handle follows the pointer).
  bool keep_fast = false;
  LayoutSpring open_spring;    // rest 1 while `open`, else 0
  LayoutSpring expand_spring;  // rest 1 while `expanded`, else 0
  LayoutSpring width_spring;   // rest `width_override`, else 0

  // The springs' values with their rest values; may exceed 1 while they overshoot.
  float open_progress(Instant now) const;
  float expand_progress(Instant now) const;

  // The press of the resize handle at `pointer_x`: an override that keeps the sidebar wider
  // becomes the chosen width (its running spring's value counts) and is dropped, then the drag
  // starts from the chosen width.
  void begin_resize(float pointer_x, Instant now);

  // The Files tab's temporary widening; `width` itself never changes. On: `target` is held to at
  // least 300 px and at most 60 % of the window (never below 300 px), then to at most the larger
  // of `width` and `expanded_width`; when it passes `width` by more than 0.5 px and differs from
  // a widening in force, the sidebar springs from its current width to it. Off: a widening in
  // force springs back to `width`.
  void widen_right_sidebar(bool on, float target, Instant now);
  bool widened() const { return width_override.has_value(); }

  // The width the right sidebar lays out at: max(width, override width) + 2, widened towards
  // `expanded_width` by the expand progress (capped at 1).
  float right_sidebar_width(Instant now) const;
  // right_sidebar_width × open progress, uncapped, so the panes follow the opening overshoot.
  float occupied_width(Instant now) const;

  // Ends every spring that is due (all three are looked at); true when all are at rest.
  bool settle(Instant now);
  // True while any of the three springs runs.
  bool moving() const {
    return open_spring.start || expand_spring.start || width_spring.start;
  }
  // Puts every spring at rest at once (energy mode turned on).
  void stop() {
    open_spring.start.reset();
    expand_spring.start.reset();
    width_spring.start.reset();
  }
};

}  // namespace korvo::gui
