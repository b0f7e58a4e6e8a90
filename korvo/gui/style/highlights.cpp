// korvo/gui/style/highlights.cpp — the glide and hover highlights, row probes and bounds
// reporters.
#include "korvo/gui/style/highlights.h"

#include <algorithm>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/internal/quad.h"
#include "korvo_ui/paint_key.h"

namespace korvo::gui::style {
namespace {

using internal::CanvasFrame;

// QRectF's == is fuzzy; a highlight's target changes on any difference.
bool same(const QRectF& a, const QRectF& b) {
  return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// from + (to − from)·s per component, sizes not below 0.
QRectF spring_rect(const QRectF& from, const QRectF& to, float s) {
  auto mix = [s](double a, double b) { return a + (b - a) * s; };
  return QRectF(mix(from.x(), to.x()), mix(from.y(), to.y()),
                std::max(0.0, mix(from.width(), to.width())),
                std::max(0.0, mix(from.height(), to.height())));
}

// The rectangle a travel that started at `start` shows at `now`.
QRectF travelled(const QRectF& from, const QRectF& to, Instant start, Instant now) {
  float t = progress(now, start, kGlideDuration);
  return t >= 1 ? to : spring_rect(from, to, spring_ease(t));
}

// The highlight's quad at `shown` (relative to `origin`), widened by `bleed` when square.
QRectF placed(const QRectF& shown, const QPointF& origin, float bleed, float radius) {
  QRectF r = shown.translated(origin);
  if (bleed > 0 && radius == 0) r.adjust(-bleed, 0, bleed, 0);
  return r;
}

// The last row whose hitbox the pointer hovers (later rows are drawn above earlier ones).
std::optional<std::size_t> hovered_row(const std::vector<RowEntry>& rows,
                                       const korvo_ui::Window& w) {
  for (std::size_t i = rows.size(); i-- > 0;) {
    if (w.is_hovered(rows[i].hitbox)) return i;
  }
  return std::nullopt;
}

float hover_level(const HoverState& s, Instant now) {
  float t = progress(now, s.fade_start, kHoverFadeDuration);
  return t >= 1 ? s.fade_to : s.fade_from + (s.fade_to - s.fade_from) * ease_out_cubic(t);
}

}  // namespace

korvo_ui::Element glide_highlight(std::optional<std::string> id, Rgba color, GlideTarget target,
                                  float bleed, std::optional<Rgba> border, std::uint8_t cls,
                                  bool inflate) {
  auto touch = [target](korvo_ui::Window& w, const std::string& key) {
    target->reset();  // the chosen item reports again in this frame's prepaint
    w.element_state<std::optional<GlideState>>(key, [] { return std::nullopt; });
  };
  auto paint = [=](const QRectF& b, const CanvasFrame& f, QPainter& p, korvo_ui::Window& w) {
    if (!target->has_value()) return;
    const Instant now = w.frame_time();
    const QRectF wanted = target->value().translated(-b.topLeft());
    auto& st = w.element_state<std::optional<GlideState>>(f.key, [] { return std::nullopt; });
    if (!st) {
      st = GlideState{wanted, wanted, now, false, {}};
    } else if (!same(st->to, wanted)) {
      bool resized_only = st->to.topLeft() == wanted.topLeft();
      if (resized_only && progress(now, st->start, kGlideDuration) >= 1) {
        st = GlideState{
            wanted, wanted, now, false, {}};  // a resize snaps once the last move is over
      } else {
        st = GlideState{travelled(st->from, st->to, st->start, now), wanted, now, false, {}};
      }
    }
    QRectF shown = st->to;
    st->resting = true;
    st->target = target->value();
    if (!w.app().reduced_motion() && progress(now, st->start, kGlideDuration) < 1) {
      shown = travelled(st->from, st->to, st->start, now);
      if (!same(st->from, st->to)) {
        w.request_animation_frame();
        st->resting = false;
      }
    }
    const float radius = corner_class_radius(cls, corner_radius());
    QRectF r = placed(shown, b.topLeft(), bleed, radius);
    if (inflate) r.adjust(-1, -1, 1, 1);
    const korvo_ui::Corners radii = internal::uniform_radii(radius, r);
    internal::fill_quad(p, r, radii, color);
    if (border) internal::stroke_quad(p, r, radii, korvo_ui::Edges<float>{1, 1, 1, 1}, *border);
  };
  korvo_ui::Element e = internal::covering_canvas(id.value_or(std::string()), ":glide",
                                                  std::move(touch), std::move(paint));
  // A highlight at rest on the same target paints the same pixels: the frame keeps them.
  e.settled_paint_key<internal::CanvasFrame>(
      [=](const internal::CanvasFrame& f, korvo_ui::Window& w) -> std::optional<std::uint64_t> {
        korvo_ui::PaintKey key;
        key.add(color.r).add(color.g).add(color.b).add(color.a).add(bleed).add(cls).add(inflate);
        key.add(corner_radius()).add(border.has_value());
        if (border) key.add(border->r).add(border->g).add(border->b).add(border->a);
        if (!target->has_value()) return key.add(false).value();
        const auto& st =
            w.element_state<std::optional<GlideState>>(f.key, [] { return std::nullopt; });
        if (!st || !st->resting || st->target != target->value()) return std::nullopt;
        return key.add(true).add(st->target).value();
      });
  // The quad may be widened by the bleed and grown by a pixel past the strip's edges.
  e.paint_overhang(bleed + (inflate ? 1 : 0));
  return e;
}

korvo_ui::Element hover_highlight(std::string id, RowList rows, Rgba color, float bleed,
                                  std::uint8_t cls) {
  // The row found hovered in the last paint, for the listener that asks for a redraw.
  struct Memo {
    std::optional<std::size_t> row;
    bool known = false;
  };
  auto memo = std::make_shared<Memo>();
  auto touch = [rows](korvo_ui::Window& w, const std::string& key) {
    rows->clear();  // the probes add this frame's rows in their prepaint
    w.element_state<std::optional<HoverState>>(key, [] { return std::nullopt; });
  };
  auto paint = [=](const QRectF& b, const CanvasFrame& f, QPainter& p, korvo_ui::Window& w) {
    const Instant now = w.frame_time();
    const std::optional<std::size_t> row = hovered_row(*rows, w);
    *memo = Memo{row, true};
    std::optional<QRectF> wanted;
    if (row) wanted = (*rows)[*row].bounds.translated(-b.topLeft());

    auto& st = w.element_state<std::optional<HoverState>>(f.key, [] { return std::nullopt; });
    if (wanted) {
      const bool visible = st && (st->fade_to != 0 || hover_level(*st, now) >= kHoverVisibleLevel);
      if (!st) st = HoverState{now, *wanted, *wanted, now, 0, 0, false, QRectF()};
      if (!visible) {
        st->from = st->to = *wanted;  // appear at the row rather than travel from the last one
        st->move_start = now;
      } else if (!same(st->to, *wanted)) {
        st->from = travelled(st->from, st->to, st->move_start, now);
        st->to = *wanted;
        st->move_start = now;
      }
      if (st->fade_to != 1) {
        st->fade_from = hover_level(*st, now);
        st->fade_to = 1;
        st->fade_start = now;
      }
    } else if (!st) {
      st = HoverState{now, QRectF(), QRectF(), now, 0, 0, false, QRectF()};
    } else if (st->fade_to != 0) {
      st->fade_from = hover_level(*st, now);  // fade out where it is
      st->fade_to = 0;
      st->fade_start = now;
    }

    float level = st->fade_to;
    QRectF rect = st->to;
    st->resting = true;
    st->target = row ? (*rows)[*row].bounds : QRectF();
    if (!w.app().reduced_motion()) {
      level = hover_level(*st, now);
      bool travelling = progress(now, st->move_start, kGlideDuration) < 1;
      if (travelling) rect = travelled(st->from, st->to, st->move_start, now);
      if ((travelling && !same(st->from, st->to)) || level != st->fade_to) {
        w.request_animation_frame();
        st->resting = false;
      }
    }
    if (!(level > 0)) return;
    const float radius = corner_class_radius(cls, corner_radius());
    const QRectF r = placed(rect, b.topLeft(), bleed, radius);
    internal::fill_quad(p, r, internal::uniform_radii(radius, r), color.with_alpha_scaled(level));
  };
  korvo_ui::Element e =
      internal::covering_canvas(std::move(id), ":hover", std::move(touch), std::move(paint));
  // At rest over the same row (or over none), the highlight paints the same pixels.
  e.settled_paint_key<internal::CanvasFrame>(
      [=](const internal::CanvasFrame& f, korvo_ui::Window& w) -> std::optional<std::uint64_t> {
        const auto& st =
            w.element_state<std::optional<HoverState>>(f.key, [] { return std::nullopt; });
        if (!st || !st->resting) return std::nullopt;
        const std::optional<std::size_t> row = hovered_row(*rows, w);
        if ((row ? (*rows)[*row].bounds : QRectF()) != st->target) return std::nullopt;
        korvo_ui::PaintKey key;
        key.add(color.r).add(color.g).add(color.b).add(color.a).add(bleed).add(cls);
        key.add(corner_radius()).add(st->fade_to);
        if (st->fade_to > 0) key.add(st->target);
        return key.value();
      });
  e.paint_overhang(bleed);
  e.on_window_mouse_move([memo, rows](const korvo_ui::MouseMoveEvent&, korvo_ui::EventContext& cx) {
    if (!memo->known) return;
    if (hovered_row(*rows, cx.window()) != memo->row) cx.window().request_frame();
  });
  return e;
}

korvo_ui::Element row_probe(RowList rows) {
  auto prepaint = [rows](QRectF b, korvo_ui::Window& w) {
    rows->push_back(RowEntry{b, w.canvas_hitbox()});
  };
  korvo_ui::Element e =
      korvo_ui::canvas(std::move(prepaint), [](QRectF, QPainter&, korvo_ui::Window&) {});
  e.absolute().inset(korvo_ui::px(0)).invisible();
  return e;
}

korvo_ui::Element bounds_reporter(std::function<void(QRectF)> report) {
  auto prepaint = [report = std::move(report)](QRectF b, korvo_ui::Window&) { report(b); };
  korvo_ui::Element e =
      korvo_ui::canvas(std::move(prepaint), [](QRectF, QPainter&, korvo_ui::Window&) {});
  e.absolute().inset(korvo_ui::px(0)).invisible();
  return e;
}

korvo_ui::StyleRefinement drop_highlight(const Theme& theme) {
  return
      [fill = to_hsla(theme.accent.with_alpha_scaled(0.16f))](korvo_ui::Style& s) { s.bg(fill); };
}

}  // namespace korvo::gui::style
