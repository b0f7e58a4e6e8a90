// korvo/gui/style/motion.h — the kit's motion vocabulary: the three curves, the fade wrappers that
// bring content in, colour blending for transitions, and the transition record that the custom
// elements step once per paint. Nothing here owns a timer: every value is computed from the
// frame's instant, and a frame is requested only while a shown value differs from its target.
//   float shown = step_transition(state, wanted, now, 120ms, ease_out_cubic, reduced).value;
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/animation.h"
#include "korvo_ui/clock.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// Readings of the monotonic clock (korvo_ui's injectable steady clock). An absent start instant
// (std::nullopt) marks a settled record.
using Instant = korvo_ui::Instant;
using Duration = korvo_ui::Duration;

// 1 − (1 − t)^5: the easing of every animation the kit declares but the linear fade.
float ease_out_quint(float t);
// 1 − (1 − t)^3: short transitions inside custom elements.
float ease_out_cubic(float t);
// 1 − e^(−8t)·(cos 9t + (8/9)·sin 9t): the damped spring of travelling things. It overshoots (its
// first peak is 1 + e^(−8π/9) ≈ 1.061 at t = π/9) and is close to, not exactly, 1 at t = 1, so
// users take the end value once t ≥ 1.
float spring_ease(float t);

// Progress elapsed / duration, never below 0 (a clock reading earlier than `start` is elapsed 0)
// and not capped at 1: callers show the end value once it reaches 1.
float progress(Instant now, Instant start, Duration duration);

// `a` with its easing replaced by ease_out_quint; the duration is kept.
korvo_ui::Animation with_ease_out(korvo_ui::Animation a);

// How long a fade wrapper takes to bring its content in.
inline constexpr std::chrono::milliseconds kFadeInDuration{140};

// Wraps `container` in a one-shot fade keyed by `id`: invisible on the first frame drawn under that
// id, fully opaque 140 ms later (ease-out quint), and not again while the id stays in the tree; a
// new id fades in again. The other names are the same fade, kept for the pages that call them.
korvo_ui::Element animated_fade(std::string id, korvo_ui::Element container);
inline korvo_ui::Element with_animation_tasks(std::string id, korvo_ui::Element container) {
  return animated_fade(std::move(id), std::move(container));
}
inline korvo_ui::Element with_animation_board_menu(std::string id, korvo_ui::Element container) {
  return animated_fade(std::move(id), std::move(container));
}
inline korvo_ui::Element with_animation_board(std::string id, korvo_ui::Element container) {
  return animated_fade(std::move(id), std::move(container));
}
// The same one-shot fade, linear over `duration`: popup menus that come in at an even pace.
korvo_ui::Element animated_linear_fade(std::string id, Duration duration,
                                       korvo_ui::Element container);
// Fades (it does not move the element).
inline korvo_ui::Element animated_slide(std::string id, korvo_ui::Element container) {
  return animated_fade(std::move(id), std::move(container));
}

// Each channel clamped to [0, 1] (a NaN channel becomes 0), as transitions interpolate colours.
Rgba clamped(const Rgba& c);
// Linear RGBA interpolation at `t` of the clamped ends. An end with alpha 0 takes the other end's
// red, green and blue, so a fade to or from transparent keeps its hue instead of passing through
// black.
Rgba blend(const Rgba& from, const Rgba& to, float t);

// The record a custom element keeps in the element-state store for one animated value.
template <class T>
struct Transition {
  Instant start{};
  T from{};
  T to{};
};

template <class T>
struct Shown {
  T value;
  bool moving = false;  // the shown value still differs from the wanted one: request a frame
};

// One paint's step of a transition (the pattern every custom element of the kit follows):
// no record yet: settled at `wanted`; `changed(to, wanted)`: restart from the value shown now;
// then the value at `now` — `wanted` at once with reduced motion, else from + (to − from)·curve(t),
// or `to` once t ≥ 1. `lerp(from, to, s)` interpolates; `differs(shown, wanted)` decides whether
// another frame is needed.
template <class T, class Lerp, class Changed, class Differs>
Shown<T> step_transition(std::optional<Transition<T>>& record, const T& wanted, Instant now,
                         Duration duration, float (*curve)(float), bool reduced, Lerp lerp,
                         Changed changed, Differs differs) {
  auto value_at = [&](const Transition<T>& r) {
    float t = progress(now, r.start, duration);
    return t >= 1 ? r.to : lerp(r.from, r.to, curve(t));
  };
  if (!record) {
    record = Transition<T>{now, wanted, wanted};
  } else if (changed(record->to, wanted)) {
    T current = value_at(*record);
    *record = Transition<T>{now, current, wanted};
  }
  T shown = reduced ? wanted : value_at(*record);
  return Shown<T>{shown, !reduced && differs(shown, wanted)};
}

}  // namespace korvo::gui::style
