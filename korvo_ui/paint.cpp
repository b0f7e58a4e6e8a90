// korvo_ui/paint.cpp — painting a frame.
#include "korvo_ui/paint.h"

#include "korvo_ui/window.h"

#include <QtGui/QPainter>

#include <algorithm>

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

Corners shrink(Corners c, const Edges<float>& b) {
  c.top_left = std::max(0.0f, c.top_left - std::max(b.top, b.left));
  c.top_right = std::max(0.0f, c.top_right - std::max(b.top, b.right));
  c.bottom_right = std::max(0.0f, c.bottom_right - std::max(b.bottom, b.right));
  c.bottom_left = std::max(0.0f, c.bottom_left - std::max(b.bottom, b.left));
  return c;
}

class Painter {
 public:
  Painter(internal::Frame& f, QPainter& p, Window& w) : f_(f), p_(p), w_(w) {}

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
    p_.setOpacity(op);
    const QRectF r = nd.bounds;
    const Corners radii = clamp_radii(r, s.radii);

    for (const BoxShadow& sh : s.shadows) paint_shadow(r, radii, sh);
    if (s.background.is_visible()) {
      QBrush brush = s.background.to_brush(r, 1.0f);
      if (radii.any())
        p_.fillPath(rounded_path(r, radii), brush);
      else
        p_.fillRect(r, brush);
    }
    paint_border(r, radii, s);
    paint_content(nd, r, s);

    bool clips = s.overflow_x != Overflow::Visible || s.overflow_y != Overflow::Visible;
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
      if (clips) p_.restore();
      p_.setOpacity(op);
    }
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
      p_.fillPath(rounded_path(g, clamp_radii(g, cr)), c);
    }
  }

  void paint_border(const QRectF& r, const Corners& radii, const Style& s) {
    const Edges<float>& b = s.border_widths;
    if ((b.top <= 0 && b.right <= 0 && b.bottom <= 0 && b.left <= 0) ||
        s.border_hsla.is_transparent()) {
      return;
    }
    QColor c = s.border_hsla.to_qcolor();
    if (!radii.any()) {
      if (b.top > 0) p_.fillRect(QRectF(r.left(), r.top(), r.width(), b.top), c);
      if (b.bottom > 0)
        p_.fillRect(QRectF(r.left(), r.bottom() - b.bottom, r.width(), b.bottom), c);
      float inner_top = r.top() + b.top, inner_h = r.height() - b.top - b.bottom;
      if (b.left > 0) p_.fillRect(QRectF(r.left(), inner_top, b.left, inner_h), c);
      if (b.right > 0) p_.fillRect(QRectF(r.right() - b.right, inner_top, b.right, inner_h), c);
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
        p_.setPen(ts.color.to_qcolor());
        // An elided text already fits; only text wider than its box needs the clip.
        bool clip = s.overflow_x != Overflow::Visible && nd.shaped->width > content.width() + 0.5;
        if (clip) {
          p_.save();
          p_.setClipRect(r, Qt::IntersectClip);
        }
        nd.shaped->paint(p_, content.topLeft(), static_cast<float>(content.width()), ts.text_align,
                         1.0f);
        if (clip) p_.restore();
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
        p_.setRenderHint(QPainter::SmoothPixmapTransform);
        p_.drawImage(target, ic.image, source);
        p_.restore();
        return;
      }
      case Element::Kind::Svg: {
        const auto& sc = std::get<SvgContent>(nd.element->content());
        double dpr = w_.device_pixel_ratio();
        QSize px(static_cast<int>(std::ceil(content.width() * dpr)),
                 static_cast<int>(std::ceil(content.height() * dpr)));
        const QImage& im = w_.svg_cache().raster(sc.bytes, sc.path, px, sc.tint);
        if (!im.isNull()) p_.drawImage(QRectF(content.topLeft(), QSizeF(px) / dpr), im);
        return;
      }
      case Element::Kind::Canvas: {
        auto& cc = std::get<CanvasContent>(nd.element->content());
        if (!cc.paint) return;
        p_.save();
        cc.paint(r, nd.canvas_data.get(), p_, w_);
        p_.restore();
        return;
      }
      default:
        return;
    }
  }

  internal::Frame& f_;
  QPainter& p_;
  Window& w_;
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

void paint_frame(internal::Frame& frame, QPainter& painter, Window& window) {
  if (frame.root == kNone) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  Painter p(frame, painter, window);
  p.node(frame.root, 1.0f, false);
  std::vector<internal::DeferredLayer> layers = frame.deferred;
  std::stable_sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) {
    return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
  });
  for (const auto& layer : layers) {
    painter.setClipping(false);
    p.node(layer.node, 1.0f, true);
  }
  painter.restore();
}

}  // namespace korvo_ui
