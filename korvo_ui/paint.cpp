// korvo_ui/paint.cpp — painting a frame. Steady frames repaint every node, so the common shapes
// take Qt's cheap routes: axis-aligned rectangles on whole device pixels are filled without
// antialiasing (the same pixels, no coverage pass), rounded rectangles with one radius go through
// drawRoundedRect (no QPainterPath to build), and only per-corner radii build a path. Painter state
// (opacity, pen, brush) is set only when it changes. What an opaque square background painted
// later hides is left out (see internal/occlusion.h).
#include "korvo_ui/paint.h"

#include "korvo_ui/internal/occlusion.h"
#include "korvo_ui/scaled_images.h"
#include "korvo_ui/svg.h"
#include "korvo_ui/text_layout.h"
#include "korvo_ui/window.h"

#include <QtGui/QPainter>
#include <QtGui/QRegion>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace korvo_ui {

using internal::kNone;
using internal::Node;

namespace {

// Shadows are drawn as this many stacked translucent outlines at most.
constexpr int kShadowSteps = 4;

Corners clamp_radii(const QRectF& r, Corners c) {
  float limit = static_cast<float>(std::min(r.width(), r.height()) / 2);
  c.top_left = std::min(c.top_left, limit);
  c.top_right = std::min(c.top_right, limit);
  c.bottom_right = std::min(c.bottom_right, limit);
  c.bottom_left = std::min(c.bottom_left, limit);
  return c;
}

bool equal_radii(const Corners& c) {
  return c.top_left == c.top_right && c.top_left == c.bottom_right && c.top_left == c.bottom_left;
}

bool whole(double v) { return std::abs(v - std::round(v)) < 1e-6; }

Corners shrink(Corners c, const Edges<float>& b) {
  c.top_left = std::max(0.0f, c.top_left - std::max(b.top, b.left));
  c.top_right = std::max(0.0f, c.top_right - std::max(b.top, b.right));
  c.bottom_right = std::max(0.0f, c.bottom_right - std::max(b.bottom, b.right));
  c.bottom_left = std::max(0.0f, c.bottom_left - std::max(b.bottom, b.left));
  return c;
}

class Painter {
 public:
  Painter(internal::Frame& f, QPainter& p, Window& w, const QRegion* region,
          const internal::Occluders& occluders)
      : f_(f), p_(p), w_(w), region_(region), occluders_(occluders) {
    const QTransform& t = p.deviceTransform();
    // Translation and scaling keep rectangles axis-aligned; whole-pixel steps keep them on the
    // pixel grid when their logical edges are.
    grid_aligned_ = t.type() <= QTransform::TxScale && whole(t.m11()) && whole(t.m22()) &&
                    whole(t.dx()) && whole(t.dy());
    scale_x_ = t.m11(), scale_y_ = t.m22(), dx_ = t.dx(), dy_ = t.dy();
    forget_state();
  }

  void node(int n, float opacity, bool layer_root) {
    Node& nd = f_.nodes[n];
    if (nd.deferred && !layer_root) return;  // painted with the overlays
    const Style& s = *nd.style;
    if (!s.visible) return;
    float op = opacity * std::clamp(s.opacity_factor, 0.0f, 1.0f);
    if (op <= 0.001f) return;
    if (!nd.clip.intersects(nd.bounds) && s.overflow_x != Overflow::Visible &&
        s.overflow_y != Overflow::Visible) {
      return;  // clipped away entirely, and so are its children
    }
    if (nd.first_child == kNone && s.shadows.empty() && !visible_leaf(nd)) return;
    const QRectF r = nd.bounds;
    const Corners radii = clamp_radii(r, s.radii);
    const std::optional<QRegion> uncovered = !region_ || region_->intersects(nd.paint_area)
                                                 ? occluders_.uncovered(n, nd.paint_area)
                                                 : QRegion();
    if (uncovered && !uncovered->isEmpty() && plain_fill(nd, s, radii)) {
      // A bare background partly under a later opaque box: only the part left in sight.
      set_opacity(op);
      const QColor colour = s.background.color.to_qcolor();
      for (const QRect& part : region_ ? *uncovered&* region_ : *uncovered) {
        fill_rect(QRectF(part) & r, colour);
      }
    } else if (!uncovered || !uncovered->isEmpty()) {
      set_opacity(op);
      for (const BoxShadow& sh : s.shadows) paint_shadow(r, radii, sh);
      if (s.background.is_visible()) {
        if (s.background.is_gradient())
          fill_shape(r, radii, s.background.to_brush(r, 1.0f));
        else
          fill_shape(r, radii, s.background.color.to_qcolor());
      }
      paint_border(r, radii, s);
      paint_content(nd, r, s);
    }

    bool clips = s.overflow_x != Overflow::Visible || s.overflow_y != Overflow::Visible;
    if (nd.first_child != kNone && region_ && clips && !region_->intersects(children_clip(nd))) {
      return;  // everything inside is clipped to a box that the repaint misses
    }
    if (nd.first_child != kNone) {
      if (clips) {
        p_.save();
        QRectF c = r;
        if (s.overflow_x == Overflow::Visible) c.setLeft(-1e6), c.setRight(1e6);
        if (s.overflow_y == Overflow::Visible) c.setTop(-1e6), c.setBottom(1e6);
        if (radii.any() && s.overflow_x != Overflow::Visible && s.overflow_y != Overflow::Visible) {
          p_.setClipPath(rounded_path(r, shrink(radii, s.border_widths)), Qt::IntersectClip);
        } else {
          p_.setClipRect(c, Qt::IntersectClip);
        }
      }
      for (int c = nd.first_child; c != kNone; c = f_.nodes[c].next_sibling) node(c, op, false);
      if (clips) restore();
      set_opacity(op);
    }
  }

  // The painter's state may have been changed behind our back (overlay layers reset the clip).
  void forget_state() {
    opacity_ = -1;
    pen_ = PenState::Unknown;
    brush_known_ = false;
  }

 private:
  void paint_shadow(const QRectF& r, const Corners& radii, const BoxShadow& sh) {
    if (sh.color.is_transparent()) return;
    QRectF base = r.translated(sh.offset_x, sh.offset_y)
                      .adjusted(-sh.spread, -sh.spread, sh.spread, sh.spread);
    int steps = sh.blur <= 0 ? 1 : std::clamp(static_cast<int>(sh.blur / 2), 1, kShadowSteps);
    QColor c = sh.color.opacity(1.0f / static_cast<float>(steps)).to_qcolor();
    for (int i = steps; i >= 1; --i) {
      float grow = sh.blur * static_cast<float>(i) / static_cast<float>(steps) / 2;
      QRectF g = base.adjusted(-grow, -grow, grow, grow);
      Corners cr = radii;
      cr.top_left += grow, cr.top_right += grow, cr.bottom_right += grow, cr.bottom_left += grow;
      Corners grown = clamp_radii(g, cr);
      if (equal_radii(grown) && grown.any())
        fill_shape(g, grown, c);
      else
        p_.fillPath(rounded_path(g, grown), c);  // a square shadow keeps its path's antialiasing
    }
  }

  void paint_border(const QRectF& r, const Corners& radii, const Style& s) {
    const Edges<float>& b = s.border_widths;
    if (!has_visible_border(s)) return;
    QColor c = s.border_hsla.to_qcolor();
    if (s.border_dashed) {
      paint_dashed_border(r, radii, b.top > 0 ? b.top : std::max({b.right, b.bottom, b.left}), c);
      return;
    }
    if (!radii.any()) {
      if (b.top > 0) fill_rect(QRectF(r.left(), r.top(), r.width(), b.top), c);
      if (b.bottom > 0) fill_rect(QRectF(r.left(), r.bottom() - b.bottom, r.width(), b.bottom), c);
      float inner_top = r.top() + b.top, inner_h = r.height() - b.top - b.bottom;
      if (b.left > 0) fill_rect(QRectF(r.left(), inner_top, b.left, inner_h), c);
      if (b.right > 0) fill_rect(QRectF(r.right() - b.right, inner_top, b.right, inner_h), c);
      return;
    }
    // The ring between the outer outline and the inner one (odd-even fill leaves the middle).
    QRectF inner = r.adjusted(b.left, b.top, -b.right, -b.bottom);
    QPainterPath ring = rounded_path(r, radii);
    if (inner.width() > 0 && inner.height() > 0) {
      ring.addPath(rounded_path(inner, clamp_radii(inner, shrink(radii, b))));
    }
    ring.setFillRule(Qt::OddEvenFill);
    p_.fillPath(ring, c);
  }

  // A dashed outline of width `w` on the middle line of the border band, 3w dashes with 2w gaps.
  void paint_dashed_border(const QRectF& r, const Corners& radii, float w, const QColor& c) {
    const float half = w / 2;
    const QRectF mid = r.adjusted(half, half, -half, -half);
    if (mid.width() <= 0 || mid.height() <= 0) return;
    QPen pen(c, w, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({3, 2});  // in pen widths
    p_.save();
    p_.setPen(pen);
    p_.setBrush(Qt::NoBrush);
    const Edges<float> to_middle{half, half, half, half};
    p_.drawPath(rounded_path(mid, clamp_radii(mid, shrink(radii, to_middle))));
    p_.restore();
  }

  void paint_content(Node& nd, const QRectF& r, const Style& s) {
    float pw = static_cast<float>(r.width());
    QRectF content =
        r.adjusted(s.padding.left.resolve_or_zero(pw, w_.rem_size()) + s.border_widths.left,
                   s.padding.top.resolve_or_zero(pw, w_.rem_size()) + s.border_widths.top,
                   -(s.padding.right.resolve_or_zero(pw, w_.rem_size()) + s.border_widths.right),
                   -(s.padding.bottom.resolve_or_zero(pw, w_.rem_size()) + s.border_widths.bottom));
    switch (nd.element->kind()) {
      case Element::Kind::Text: {
        if (!nd.shaped) return;
        const ResolvedTextStyle& ts = f_.text_styles[nd.text_style];
        set_pen(ts.color);
        // An elided text already fits; only text wider than its box needs the clip.
        bool clip = s.overflow_x != Overflow::Visible && nd.shaped->width > content.width() + 0.5;
        if (clip) {
          p_.save();
          p_.setClipRect(r, Qt::IntersectClip);
        }
        nd.shaped->paint(p_, content.topLeft(), static_cast<float>(content.width()), ts.text_align,
                         1.0f);
        if (clip) restore();
        return;
      }
      case Element::Kind::Img: {
        const auto& ic = std::get<ImgContent>(nd.element->content());
        if (ic.image.isNull() || content.isEmpty()) return;
        QSizeF is = QSizeF(ic.image.size()) / ic.image.devicePixelRatio();
        QRectF target = content;
        QRectF source(QPointF(0, 0), QSizeF(ic.image.size()));
        double sx = content.width() / is.width(), sy = content.height() / is.height();
        double scale = 1;
        switch (ic.fit) {
          case ObjectFit::Fill:
            break;
          case ObjectFit::Contain:
            scale = std::min(sx, sy);
            break;
          case ObjectFit::Cover:
            scale = std::max(sx, sy);
            break;
          case ObjectFit::ScaleDown:
            scale = std::min(1.0, std::min(sx, sy));
            break;
          case ObjectFit::None:
            scale = 1;
            break;
        }
        if (ic.fit != ObjectFit::Fill) {
          QSizeF ts = is * scale;
          target = QRectF(content.center() - QPointF(ts.width() / 2, ts.height() / 2), ts);
        }
        p_.save();
        p_.setClipRect(content, Qt::IntersectClip);
        // A picture shown smaller than its pixels is shrunk once and kept, not at every paint.
        const double dpr = w_.device_pixel_ratio();
        const QSize device(static_cast<int>(std::lround(target.width() * dpr)),
                           static_cast<int>(std::lround(target.height() * dpr)));
        if (device.width() < ic.image.width() && device.height() < ic.image.height() &&
            !device.isEmpty()) {
          p_.drawImage(target, w_.scaled_images().scaled(ic.image, device));
        } else {
          p_.setRenderHint(QPainter::SmoothPixmapTransform);
          p_.drawImage(target, ic.image, source);
        }
        restore();
        return;
      }
      case Element::Kind::Svg: {
        const auto& sc = std::get<SvgContent>(nd.element->content());
        double dpr = w_.device_pixel_ratio();
        QSize px(static_cast<int>(std::ceil(content.width() * dpr)),
                 static_cast<int>(std::ceil(content.height() * dpr)));
        std::optional<Hsla> tint = sc.tint;
        if (sc.tint_with_text) tint = f_.text_styles[nd.text_style].color;
        const QImage& im = w_.svg_cache().raster(sc.bytes, sc.path, px, tint);
        if (im.isNull()) return;
        const QRectF target(content.topLeft(), QSizeF(px) / dpr);
        if (sc.rotation == 0) {
          p_.drawImage(target, im);
          return;
        }
        p_.save();
        p_.translate(target.center());
        p_.rotate(sc.rotation * 180.0 / std::numbers::pi);
        p_.translate(-target.center());
        p_.setRenderHint(QPainter::SmoothPixmapTransform);
        p_.drawImage(target, im);
        restore();
        return;
      }
      case Element::Kind::Canvas: {
        auto& cc = std::get<CanvasContent>(nd.element->content());
        if (!cc.paint) return;
        p_.save();
        // A canvas paints inside its bounds and overhang: the damage of a frame is computed
        // from them.
        p_.setClipRect(r.adjusted(-cc.overhang, -cc.overhang, cc.overhang, cc.overhang),
                       Qt::IntersectClip);
        cc.paint(r, nd.canvas_data.get(), p_, w_);
        restore();
        return;
      }
      default:
        return;
    }
  }

  // The box a node's children are clipped to, in whole pixels.
  static QRect children_clip(const Node& nd) {
    const Style& s = *nd.style;
    QRectF c = nd.clip;
    if (s.overflow_x != Overflow::Visible) {
      c.setLeft(std::max(c.left(), nd.bounds.left()));
      c.setRight(std::min(c.right(), nd.bounds.right()));
    }
    if (s.overflow_y != Overflow::Visible) {
      c.setTop(std::max(c.top(), nd.bounds.top()));
      c.setBottom(std::min(c.bottom(), nd.bounds.bottom()));
    }
    return c.isEmpty() ? QRect() : c.toAlignedRect();
  }

  // Whether a node without children can leave a mark inside its clip. A text may reach past its
  // box (when it is not clipped), so its reach is grown by the text's own size on every side.
  bool visible_leaf(const Node& nd) const {
    QRectF reach = nd.bounds;
    if (nd.element->kind() == Element::Kind::Canvas) return true;  // a canvas paints where it likes
    if (nd.shaped) {
      reach.adjust(-nd.shaped->width, -nd.shaped->height, nd.shaped->width, nd.shaped->height);
    }
    return nd.clip.intersects(reach);
  }

  void fill_shape(const QRectF& r, const Corners& radii, const QBrush& brush) {
    if (!radii.any()) {
      if (brush.style() == Qt::SolidPattern)
        fill_rect(r, brush.color());
      else
        p_.fillRect(r, brush);
      return;
    }
    if (!equal_radii(radii)) {
      p_.fillPath(rounded_path(r, radii), brush);
      return;
    }
    set_no_pen();
    if (brush.style() == Qt::SolidPattern) {
      set_brush(brush.color());
    } else {
      p_.setBrush(brush);
      brush_known_ = false;
    }
    p_.drawRoundedRect(r, radii.top_left, radii.top_left);
  }

  void fill_shape(const QRectF& r, const Corners& radii, const QColor& c) {
    if (!radii.any()) {
      fill_rect(r, c);
    } else if (!equal_radii(radii)) {
      p_.fillPath(rounded_path(r, radii), c);
    } else {
      set_no_pen();
      set_brush(c);
      p_.drawRoundedRect(r, radii.top_left, radii.top_left);
    }
  }

  // A rectangle whose edges fall on device pixels covers whole pixels: antialiasing would compute
  // full coverage everywhere, so it is skipped.
  // A node whose own paint is one solid square fill on whole device pixels, which can be split
  // into pieces along whole logical pixels without a seam.
  bool plain_fill(const Node& nd, const Style& s, const Corners& radii) const {
    return grid_aligned_ && nd.element->kind() == Element::Kind::Div && !radii.any() &&
           s.shadows.empty() && !s.background.is_gradient() && s.background.is_visible() &&
           !has_visible_border(s);
  }

  static bool has_visible_border(const Style& s) {
    const Edges<float>& b = s.border_widths;
    return (b.top > 0 || b.right > 0 || b.bottom > 0 || b.left > 0) &&
           !s.border_hsla.is_transparent();
  }

  void fill_rect(const QRectF& r, const QColor& c) {
    if (grid_aligned_ && whole(r.left() * scale_x_ + dx_) && whole(r.top() * scale_y_ + dy_) &&
        whole(r.width() * scale_x_) && whole(r.height() * scale_y_)) {
      p_.setRenderHint(QPainter::Antialiasing, false);
      p_.fillRect(r, c);
      p_.setRenderHint(QPainter::Antialiasing, true);
      return;
    }
    p_.fillRect(r, c);
  }

  void set_opacity(float op) {
    if (op == opacity_) return;
    opacity_ = op;
    p_.setOpacity(op);
  }

  void set_pen(const Hsla& c) {
    if (pen_ == PenState::Colour && pen_colour_ == c) return;
    pen_ = PenState::Colour;
    pen_colour_ = c;
    p_.setPen(c.to_qcolor());
  }

  void set_no_pen() {
    if (pen_ == PenState::None) return;
    pen_ = PenState::None;
    p_.setPen(Qt::NoPen);
  }

  void set_brush(const QColor& c) {
    if (brush_known_ && brush_colour_ == c) return;
    brush_known_ = true;
    brush_colour_ = c;
    p_.setBrush(c);
  }

  // restore() brings back the state of the matching save(), which the tracking no longer knows.
  void restore() {
    p_.restore();
    forget_state();
  }

  enum class PenState : std::uint8_t { Unknown, None, Colour };

  internal::Frame& f_;
  QPainter& p_;
  Window& w_;
  const QRegion* region_;  // null: everything
  const internal::Occluders& occluders_;
  bool grid_aligned_ = false;
  double scale_x_ = 1, scale_y_ = 1, dx_ = 0, dy_ = 0;
  float opacity_ = -1;
  PenState pen_ = PenState::Unknown;
  Hsla pen_colour_;
  bool brush_known_ = false;
  QColor brush_colour_;
};

}  // namespace

QPainterPath rounded_path(const QRectF& r, const Corners& c) {
  QPainterPath path;
  if (!c.any()) {
    path.addRect(r);
    return path;
  }
  const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
  path.moveTo(l + c.top_left, t);
  path.lineTo(rt - c.top_right, t);
  if (c.top_right > 0)
    path.arcTo(rt - 2 * c.top_right, t, 2 * c.top_right, 2 * c.top_right, 90, -90);
  path.lineTo(rt, b - c.bottom_right);
  if (c.bottom_right > 0) {
    path.arcTo(rt - 2 * c.bottom_right, b - 2 * c.bottom_right, 2 * c.bottom_right,
               2 * c.bottom_right, 0, -90);
  }
  path.lineTo(l + c.bottom_left, b);
  if (c.bottom_left > 0)
    path.arcTo(l, b - 2 * c.bottom_left, 2 * c.bottom_left, 2 * c.bottom_left, 270, -90);
  path.lineTo(l, t + c.top_left);
  if (c.top_left > 0) path.arcTo(l, t, 2 * c.top_left, 2 * c.top_left, 180, -90);
  path.closeSubpath();
  return path;
}

void paint_frame(internal::Frame& frame, QPainter& painter, Window& window, const QRegion* region) {
  if (frame.root == kNone) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  // The layers drop the tree's clips, but not the clip of the repaint.
  const bool had_clip = painter.hasClipping();
  const QRegion outer_clip = had_clip ? painter.clipRegion() : QRegion();
  const internal::Occluders occluders(frame, window.device_pixel_ratio());
  Painter p(frame, painter, window, region, occluders);
  p.node(frame.root, 1.0f, false);
  std::vector<internal::DeferredLayer> layers = frame.deferred;
  std::stable_sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) {
    return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
  });
  for (const auto& layer : layers) {
    if (had_clip)
      painter.setClipRegion(outer_clip);
    else
      painter.setClipping(false);
    p.forget_state();
    p.node(layer.node, 1.0f, true);
  }
  painter.restore();
}

}  // namespace korvo_ui
