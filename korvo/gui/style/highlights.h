// korvo/gui/style/highlights.h — highlights that travel between the items of a list or strip
// instead of jumping: the glide highlight marks the chosen item and springs to a newly chosen
// one; the hover highlight follows the pointer over a list's rows, fading in on entry and out
// where it is when the pointer leaves. The items do not paint them; they carry a bounds reporter
// (the chosen item writes the glide target) or a row probe (each hoverable row).
//
// The highlight must come before the items in its container: its prepaint clears what the items
// write in theirs, its paint reads it, and as an earlier sibling it draws beneath their content.
//   auto target = make_glide_target();
//   strip.child(glide_highlight("korvo-right-tab-glide", theme.fg.with_alpha_scaled(0.08f),
//                               target, 4, std::nullopt, 2, false));
//   chosen_tab.child(bounds_reporter([target](QRectF b) { *target = b; }));
#pragma once

#include <QtCore/QRectF>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"
#include "korvo_ui/window.h"

namespace korvo::gui::style {

// How long a highlight travels to a new place (damped spring), and how long the hover highlight
// fades (ease-out cubic).
inline constexpr std::chrono::milliseconds kGlideDuration{340};
inline constexpr std::chrono::milliseconds kHoverFadeDuration{120};
// Below this level a fading-out hover highlight counts as gone: the next row it shows at is
// jumped to, not travelled to.
inline constexpr float kHoverVisibleLevel = 0.05f;

// Where the glide highlight should be, in window coordinates; unset while no item reports. Owned
// by the view that builds the strip and kept across frames.
using GlideTarget = std::shared_ptr<std::optional<QRectF>>;
inline GlideTarget make_glide_target() { return std::make_shared<std::optional<QRectF>>(); }

// One hoverable row, as its probe reported it this frame.
struct RowEntry {
  QRectF bounds;
  korvo_ui::Hitbox hitbox;
};
using RowList = std::shared_ptr<std::vector<RowEntry>>;
inline RowList make_row_list() { return std::make_shared<std::vector<RowEntry>>(); }

// The glide highlight's element state (rectangles relative to the highlight's origin).
struct GlideState {
  QRectF from, to;
  Instant start{};
  // The last paint showed the highlight resting at `to` (the target then, in window
  // coordinates `target`): while the target stays, the pixels stand.
  bool resting = false;
  QRectF target;
};

// The hover highlight's element state. Levels run from 0 (invisible) to 1 (visible).
struct HoverState {
  Instant fade_start{};
  QRectF from, to;
  Instant move_start{};
  float fade_from = 0;
  float fade_to = 0;
  // The last paint showed the highlight at rest over the row at `target` (window coordinates;
  // empty when no row was hovered): while the same row stays hovered, the pixels stand.
  bool resting = false;
  QRectF target;
};

// The glide highlight: covers its parent and paints, at the target, a quad of `color` with the
// radius of corner class `cls` (capped at half the shorter side), and with `border` a 1 px outline
// over it. A new target is travelled to (0.34 s spring, continuing from where the highlight is);
// a target that only grew or shrank after the last move ended is snapped to. With square corners,
// `bleed` widens it on both sides; `inflate` grows it by 1 px on every side. Nothing is painted
// while the target is unset, and the state is kept for when it is set again.
korvo_ui::Element glide_highlight(std::optional<std::string> id, Rgba color, GlideTarget target,
                                  float bleed, std::optional<Rgba> border, std::uint8_t cls,
                                  bool inflate);

// The hover highlight: covers its parent; paints `color` over the hovered row of `rows` (the
// last hovered entry wins), fading in over 0.12 s at the first row, springing between rows, and
// fading out in place when no row is hovered. Asks for a redraw when a mouse move changes which
// row is hovered.
korvo_ui::Element hover_highlight(std::string id, RowList rows, Rgba color, float bleed,
                                  std::uint8_t cls);

// The look of a row while a dragged item it accepts is over it: a fill of `accent` at 0.16 of its
// alpha, so the place where the item will land stands out from the hover highlight.
korvo_ui::StyleRefinement drop_highlight(const Theme& theme);

// Covers its parent row and adds it to `rows` in every frame (paints nothing, takes no pointer
// events of its own).
korvo_ui::Element row_probe(RowList rows);

// Covers its parent and calls `report` with its bounds (window coordinates) in every frame's
// prepaint (paints nothing, takes no pointer events of its own).
korvo_ui::Element bounds_reporter(std::function<void(QRectF)> report);

}  // namespace korvo::gui::style
