// korvo/gui/style/internal/quad.h — the two shapes the kit's custom elements paint: a filled
// rounded quad and a rounded outline with a width per side; and the covering canvas they are
// built on, with the state key and hitbox its prepaint learns.
#pragma once

#include <QtCore/QRectF>
#include <QtGui/QPainter>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"
#include "korvo_ui/style.h"
#include "korvo_ui/window.h"

namespace korvo::gui::style::internal {

// Fills `r` with `radii` (clamped to half the shorter side) in `color`.
void fill_quad(QPainter& p, const QRectF& r, const korvo_ui::Corners& radii, const Rgba& color);
// Paints the outline of `r`: the band between its rounded outline and the one inset by `widths`.
void stroke_quad(QPainter& p, const QRectF& r, const korvo_ui::Corners& radii,
                 const korvo_ui::Edges<float>& widths, const Rgba& color);
// All four corners `r`, each capped at half the shorter side of `bounds`.
korvo_ui::Corners uniform_radii(float r, const QRectF& bounds);

// What a custom element's prepaint hands its paint.
struct CanvasFrame {
  std::string key;          // the element-state key of this element's path
  korvo_ui::Hitbox hitbox;  // for the hover test
  bool hovered = false;     // the hover test at prepaint
};

// The hover answer of the last frame, shared with a mouse-move listener that asks for a redraw
// when the answer changes (the pointer crossed the element's edge) and not otherwise.
struct HoverMemo {
  korvo_ui::Hitbox hitbox;
  bool hovered = false;
  bool known = false;
};

// A canvas with `id`, absolutely positioned over all of its parent. Its element-state key is the
// canvas's path key followed by `kind`, built once per frame. `touch(window, key)` runs in
// every frame's prepaint, also frames that are laid out without being painted, so that the
// element's state lives as long as the element is drawn; `paint` draws. With `memo`, the canvas
// also registers the hover-refresh listener.
korvo_ui::Element covering_canvas(
    std::string id, std::string_view kind,
    std::function<void(korvo_ui::Window&, const std::string&)> touch,
    std::function<void(const QRectF&, const CanvasFrame&, QPainter&, korvo_ui::Window&)> paint,
    std::shared_ptr<HoverMemo> memo = nullptr);

}  // namespace korvo::gui::style::internal
