// korvo/gui/style/fill.h — the hover fill: the "korvo-fill" element that paints a container's
// rounded background and eases it to the container's hover colour while the pointer is over it,
// back when it leaves, and to any new colour the container is rebuilt with. The tinted-child
// helpers give a container its fill.
//   tinted_child(div().id("korvo-row").h(px(24)), transparent, theme.panel.with_alpha_scaled(0.5),
//   2)
#pragma once

#include <chrono>
#include <cstdint>

#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/color.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// The fill's transitions: a hover eases in 120 ms; a background whose colour only changes with
// the state it shows eases in 350 ms.
inline constexpr std::chrono::milliseconds kHoverFillDuration{120};
inline constexpr std::chrono::milliseconds kBackgroundFillDuration{350};

// The radius of corner class `cls` with G the corner-radius setting: 0 square, 1 2G/3, 2 G,
// 3 4G/3, 4 and 5 12 when G > 0 (else 0), 6 and above a pill (9999, capped by the painter at half
// the shorter side).
float corner_class_radius(std::uint8_t cls, float g);

// The corner class of a pill: fully round at any corner-radius setting.
inline constexpr std::uint8_t kPillCorners = 6;

// The fill's element state, kept under its element-id path. The duration is the one the fill had
// when the state was created, kept for the state's life.
struct FillState {
  std::optional<Transition<Rgba>> motion;  // none until the first paint
  Duration duration{};
  std::optional<Rgba> rested;  // the colour the last paint showed at rest; none while moving
};

// The "korvo-fill" element: covers its parent, paints `normal`, or `hover` while its hitbox is
// hovered, easing between them over `duration` (ease-out cubic). Nothing is painted while the
// shown alpha is 0; with reduced motion the wanted colour shows at once.
korvo_ui::Element hover_fill(korvo_ui::Hsla normal, korvo_ui::Hsla hover, std::uint8_t cls,
                             Duration duration);

// Gives `element` its hover highlight: makes it relatively positioned and adds a hover fill that
// covers it, resting in `rest` and easing to `hover` (120 ms) while the pointer is over it. The
// fill is drawn behind the element's other children.
korvo_ui::Element tinted_child(korvo_ui::Element element, Rgba rest, Rgba hover, std::uint8_t cls);
// The same with the rest colour already in the element layer's form (used as it is).
korvo_ui::Element tinted_child(korvo_ui::Element element, korvo_ui::Hsla rest, Rgba hover,
                               std::uint8_t cls);
// A background in one colour for rest and hover that eases (350 ms) only when the colour changes.
korvo_ui::Element tinted_child_b(korvo_ui::Element element, Rgba color, std::uint8_t cls);

}  // namespace korvo::gui::style
