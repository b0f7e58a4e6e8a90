// korvo/gui/style/pane_frame.h — the pane frame: the ("korvo-pane", number) element that draws the
// outline and faint tint of one pane of a split terminal layout, placed at the pane's rectangle in
// the pane area, and eases between its normal and its hovered look.
//   area.child(pane_frame(PaneFrame{tint, {1, 1, 1, 1}, 3, rect, normal, hovered, corners}))
#pragma once

#include <QtCore/QRectF>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// How long the frame takes between its two looks.
inline constexpr std::chrono::milliseconds kPaneLookDuration{160};
// The share of the tint colour's alpha that a full tint level shows.
inline constexpr float kPaneTintShare = 0.4f;

// How a pane frame looks: its outline colour and how strongly its tint shows (0 none).
struct PaneLook {
  Rgba outline;
  float tint_level = 0;
  friend bool operator==(const PaneLook&, const PaneLook&) = default;
};

// What the pane chrome computes for one pane.
struct PaneFrame {
  Rgba tint;
  std::array<float, 4> border_widths{};  // top, right, bottom, left
  std::uint64_t pane = 0;                // the pane number, part of the element id
  QRectF rect;                           // inside the pane area
  PaneLook look;                         // not hovered
  PaneLook hover_look;                   // hovered
  std::array<bool, 4> corners{};         // rounded: top-left, top-right, bottom-right, bottom-left
};

// The pane frame's element state (none until the first paint).
struct PaneTransition {
  std::optional<Transition<PaneLook>> motion;
  Duration duration = kPaneLookDuration;
};

// The id of pane `pane`'s frame: "korvo-pane-" and the number.
std::string pane_frame_id(std::uint64_t pane);

// The frame element. Each rounded corner takes the corner-radius setting (capped at half the
// shorter side). Paints the tint (alpha × level × 0.4) while the shown level is above 0 and the
// outline while its alpha is above 0; eases to the hover look in 160 ms (ease-out cubic) while the
// pointer is over the pane and back when it leaves, from the look shown at that moment.
korvo_ui::Element pane_frame(const PaneFrame& frame);

}  // namespace korvo::gui::style
