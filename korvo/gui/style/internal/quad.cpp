// korvo/gui/style/internal/quad.cpp — painting the kit's quads; the covering canvas.
#include "korvo/gui/style/internal/quad.h"

#include <QtGui/QPainterPath>

#include <algorithm>

#include "korvo_ui/paint.h"

namespace korvo::gui::style::internal {
namespace {

QColor qcolor(const Rgba& c) { return to_hsla(c).to_qcolor(); }

}  // namespace

// Caps the radius at half the shorter side so that opposite corners cannot overlap: 8 on a 40 × 10
// box becomes 5. A negative radius, or empty bounds, gives 0.
korvo_ui::Corners uniform_radii(float r, const QRectF& bounds) {
  float cap = static_cast<float>(std::min(bounds.width(), bounds.height()) / 2);
  float v = std::max(0.0f, std::min(r, cap));
  return korvo_ui::Corners{v, v, v, v};
}

void fill_quad(QPainter& p, const QRectF& r, const korvo_ui::Corners& radii, const Rgba& color) {
  if (r.isEmpty()) return;
  const QColor c = qcolor(color);
  // Square corners leave the painter's antialiasing as the caller set it.
  if (!radii.any()) {
    p.fillRect(r, c);
    return;
  }
  // One radius on all corners takes Qt's rounded-rectangle route; only mixed corners build a path
  // (a path fill costs several times as much, and fills are drawn for many rows every frame).
  const bool uniform = radii.top_left == radii.top_right &&
                       radii.top_left == radii.bottom_right && radii.top_left == radii.bottom_left;
  const bool antialiased = p.testRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::Antialiasing, true);
  if (uniform) {
    // drawRoundedRect takes its colours from the painter's state, unlike the fill calls, so the
    // pen and brush are put back afterwards.
    const QPen pen = p.pen();
    const QBrush brush = p.brush();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(r, radii.top_left, radii.top_left);
    p.setPen(pen);
    p.setBrush(brush);
  } else {
    p.fillPath(korvo_ui::rounded_path(r, radii), c);
  }
  p.setRenderHint(QPainter::Antialiasing, antialiased);
}

// Fills the band between the outer edge and an inset copy of it, so the outline lies wholly inside
// `r` and each side can have its own width.
void stroke_quad(QPainter& p, const QRectF& r, const korvo_ui::Corners& radii,
                 const korvo_ui::Edges<float>& w, const Rgba& color) {
  if (r.isEmpty()) return;
  QRectF inner = r.adjusted(w.left, w.top, -w.right, -w.bottom);
  auto shrink = [](float radius, float a, float b) {
    // The inner corner loses the wider of its two edges: radius 8 with 1 px edges gives 7, and
    // radius 1 with a 2 px edge gives 0.
    return std::max(0.0f, radius - std::max(a, b));
  };
  QPainterPath band = korvo_ui::rounded_path(r, radii);
  // When the edges use up the box, as 1 px edges do at 2 px width, no hole is cut and the whole
  // shape is filled.
  if (inner.width() > 0 && inner.height() > 0) {
    korvo_ui::Corners in{
        shrink(radii.top_left, w.top, w.left), shrink(radii.top_right, w.top, w.right),
        shrink(radii.bottom_right, w.bottom, w.right), shrink(radii.bottom_left, w.bottom, w.left)};
    band.addPath(korvo_ui::rounded_path(inner, in));
    // Odd-even turns the inner path into a hole whichever way the two paths run.
    band.setFillRule(Qt::OddEvenFill);
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing, radii.any());
  p.fillPath(band, qcolor(color));
  p.restore();
}

korvo_ui::Element covering_canvas(
    std::string id, std::string_view kind,
    std::function<void(korvo_ui::Window&, const std::string&)> touch,
    std::function<void(const QRectF&, const CanvasFrame&, QPainter&, korvo_ui::Window&)> paint,
    std::shared_ptr<HoverMemo> memo) {
  // Runs before painting and hands its CanvasFrame to `draw`. `kind` is copied into a string
  // because the view may not outlive this call.
  auto prepaint = [touch = std::move(touch), memo, kind = std::string(kind)](QRectF,
                                                                             korvo_ui::Window& w) {
    CanvasFrame f{w.canvas_key() + kind, w.canvas_hitbox(), false};
    f.hovered = w.is_hovered(f.hitbox);
    // Records what this frame is about to show, which the mouse-move handler below compares
    // against.
    if (memo) *memo = HoverMemo{f.hitbox, f.hovered, true};
    if (touch) touch(w, f.key);
    return f;
  };
  auto draw = [paint = std::move(paint)](QRectF b, CanvasFrame& f, QPainter& p,
                                         korvo_ui::Window& w) { paint(b, f, p, w); };
  korvo_ui::Element e = korvo_ui::canvas(std::move(prepaint), std::move(draw));
  e.id(std::move(id)).absolute().inset(korvo_ui::px(0));
  if (memo) {
    e.on_window_mouse_move([memo](const korvo_ui::MouseMoveEvent&, korvo_ui::EventContext& cx) {
      // Before the first prepaint there is no hitbox to test.
      if (!memo->known) return;
      bool now = cx.window().is_hovered(memo->hitbox);
      if (now == memo->hovered) return;
      // Stored at once, so further moves before the next frame do not ask for another.
      memo->hovered = now;
      cx.window().request_frame();
    });
  }
  return e;
}

}  // namespace korvo::gui::style::internal
