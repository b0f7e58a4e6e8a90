// korvo/gui/terminal/blink.h — the two time-driven values the window's tick advances on every
// pass: the terminal cursor's blink opacity and a short fade. Each step says whether the value
// changed enough to be worth a redraw, so an idle window does not repaint 60 times a second.
//   if (cursor_blink_step(blink, now, focused_cursor, window_active)) window.request_frame();
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

namespace korvo::gui::terminal {

using Instant = std::chrono::steady_clock::time_point;
using CursorKey = std::pair<std::uint16_t, std::uint16_t>;

// A change smaller than this is invisible on an 8-bit alpha ramp at a few steps per frame; it
// is not stored and asks for no redraw, except that the end values 0 and 1 are always reached.
inline constexpr float kRedrawThreshold = 1.0f / 64;

// One blink cycle: shown, fading out, hidden, fading in.
inline constexpr std::chrono::milliseconds kBlinkPeriod{1120};
inline constexpr std::chrono::milliseconds kBlinkFadeOutStart{520};
inline constexpr std::chrono::milliseconds kBlinkHiddenStart{760};
inline constexpr std::chrono::milliseconds kBlinkFadeInStart{940};
// A cursor that has not moved for this long stops blinking and stays solid, so a terminal left
// alone is not a source of endless repaints.
inline constexpr std::chrono::seconds kBlinkIdleLimit{10};
// The fade's length.
inline constexpr std::chrono::milliseconds kFadeDuration{60};

struct BlinkState {
  Instant since{};
  float opacity = 1;
  std::optional<CursorKey> key;  // the cursor position the current cycle belongs to
};

struct FadeState {
  Instant since{};
  float value = 1;
  float from = 1;
  float target = 1;  // 0 or 1
};

// The opacity the blink timeline gives `t` after the cursor last moved (t >= 0).
float blink_opacity_at(std::chrono::steady_clock::duration t);

// Advances the blink for the focused pane's cursor (nullopt when none is shown); `blinking`
// says whether blinking is allowed now. A moved cursor restarts the cycle at full opacity.
// Returns whether `state.opacity` changed.
bool cursor_blink_step(BlinkState& state, Instant now, std::optional<CursorKey> cursor,
                       bool blinking);

// When the opacity that cursor_blink_step gives next changes, for a state it has just advanced
// with the same `blinking`: `now` while a fade runs, the start of the next fade while the
// opacity rests, none once blinking has stopped or is not allowed. A tick sleeps until then
// instead of polling.
std::optional<Instant> blink_changes_at(const BlinkState& state, Instant now, bool blinking);

// Advances the fade towards 0 (`hidden`) or 1 with an ease-out cubic over kFadeDuration;
// appearing from 0 is instant, and without `animate` every change is. Returns whether
// `state.value` changed.
bool fade_step(FadeState& state, Instant now, bool hidden, bool animate);

}  // namespace korvo::gui::terminal
