// korvo/gui/style/badges.h — the two status marks: the state dot (a round 8 px mark in the
// caller's state colour) and the state badge (a session tab's icon tile: the icon on a coloured
// face, fanned cards behind it when it stands for several items, and an optional status dot on
// its top-right corner). Colour changes fade over 350 ms in the fill elements.
//   tab.child(state_badge(BadgeColors{face, ink}, icon_bytes("terminal"), 3, theme.ok));
#pragma once

#include <QtCore/QPointF>

#include <array>
#include <cstdint>
#include <optional>

#include "korvo/gui/style/svg_document.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// The face colour A and the ink colour B (the icon and the tint of the face's border).
struct BadgeColors {
  Rgba face;
  Rgba ink;
};

// The "korvo-state-dot": 8 × 8, never shrinking, a round fill of `color` that eases to a new
// colour over 350 ms.
korvo_ui::Element state_dot(Rgba color);

// The badge: an outer box 24 px high and 26, 30 or 34 px wide (one, two or three cards for counts
// 0–1, 2 and 3 or more); the face (24 × 20 at 2 px from the top, radius 12, or 0 when G is 0,
// bordered in the mix of A and B) with the icon 12 × 12 in B; back cards painted behind it; with
// `status`, a 6 × 6 round "korvo-state-badge" dot centred on the face's top-right corner arc.
korvo_ui::Element state_badge(BadgeColors colors, SvgDocument svg, std::uint16_t count,
                              std::optional<Rgba> status);

// The pieces of the badge's geometry, for the builder and its tests.
namespace badge {

// How many cards the badge draws for `count` items: 1 for 0 and 1, 2 for 2, else 3.
int card_count(std::uint16_t count);
// The face's corner radius at corner-radius setting `g`: 12 when g > 0, else 0.
float face_radius(float g);
// The face's border colour: `face` moved 35 % of the way towards `ink` (a transparent end takes
// the other end's hue).
Rgba border_mix(const BadgeColors& colors);
// The status dot's top-left corner in the outer box at face radius `r`: its centre lies on the
// 45-degree point of the face's top-right corner arc (at R = 0, 1 px below the corner).
QPointF status_dot_origin(float face_radius);
// The outline of back card `i` (1 or 2): a 23 × 19 rounded rectangle centred at (12 + 4i, 12),
// turned by 7° (i = 1) or −6° (i = 2), its corners arcs of radius `r` in 22.5° steps.
std::array<QPointF, 20> back_card_outline(int i, float face_radius);

}  // namespace badge

}  // namespace korvo::gui::style
