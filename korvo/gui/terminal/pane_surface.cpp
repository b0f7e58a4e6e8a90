// korvo/gui/terminal/pane_surface.cpp — incremental repaint of a pane's rows.
#include "korvo/gui/terminal/pane_surface.h"

#include "korvo_ui/paint_key.h"

#include <QtGui/QPainter>
#include <QtGui/QRegion>

#include <algorithm>
#include <cmath>

namespace korvo::gui::terminal {
namespace {

// Sets `pixels` to `ground`. Written here rather than filled by Qt, which may hand a wide fill
// to its worker threads: the row's glyphs then find its pixels in another core's cache.
void clear(QImage& image, const QRect& pixels, std::uint32_t ground) {
  if (pixels.isEmpty()) return;
  const auto count = static_cast<std::size_t>(pixels.width());
  for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
    std::fill_n(reinterpret_cast<std::uint32_t*>(image.scanLine(y)) + pixels.left(), count, ground);
  }
}

// The device pixels, from the grid's top-left corner, that `r` fills completely.
QRect inner_device_pixels(const QRectF& r, double dpr) {
  const QPoint top_left(static_cast<int>(std::ceil(r.left() * dpr - 1e-6)),
                        static_cast<int>(std::ceil(r.top() * dpr - 1e-6)));
  const QPoint bottom_right(static_cast<int>(std::floor(r.right() * dpr + 1e-6)) - 1,
                            static_cast<int>(std::floor(r.bottom() * dpr + 1e-6)) - 1);
  return QRect(top_left, bottom_right);
}

float whole_pixels_below(float x, double dpr) {
  return static_cast<float>(std::floor(x * dpr) / dpr);
}
float whole_pixels_above(float x, double dpr) {
  return static_cast<float>(std::ceil(x * dpr) / dpr);
}

// Adds `r` to the repainted rectangles: the same cells of rows one after another are one.
void add_change(std::vector<QRectF>& changed, const QRectF& r) {
  // The previous row's rectangles are the last few; look no further back than a row's worth.
  for (std::size_t k = changed.size(), seen = 0; k-- > 0 && seen < 8; ++seen) {
    QRectF& c = changed[k];
    if (c.bottom() == r.top() && c.left() == r.left() && c.right() == r.right()) {
      c.setBottom(r.bottom());
      return;
    }
  }
  changed.push_back(r);
}

// The premultiplied ground of `s` when it is opaque and covers an image of `size` device pixels
// whose left edge lies `left_pad` px left of the grid; else 0.
std::uint32_t opaque_ground(const PaneScene& s, QSize size, double dpr) {
  if (s.ground.a < 1 || s.ground_cover.empty()) return 0;
  QRegion left(QRect(QPoint(qRound(-s.left_pad * dpr), 0), size));
  for (const QRectF& r : s.ground_cover) left -= inner_device_pixels(r, dpr);
  return left.isEmpty() ? qPremultiply(to_qcolor(s.ground).rgba()) : 0;
}

}  // namespace

QSizeF PaneSurface::size() const {
  const double dpr = geometry_.dpr > 0 ? geometry_.dpr : 1;
  return QSizeF(image_.width() / dpr, image_.height() / dpr);
}

PaneSurface::Stats PaneSurface::update(const PaneScene& s, double dpr) {
  Stats stats;
  const auto& f = *s.frame;
  const bool shifted = s.layout && !s.layout->frames.empty();
  float max_shift = 0;
  if (shifted) {
    for (const auto& pf : s.layout->frames) max_shift = std::max(max_shift, pf.shift + pf.room);
  }
  const float cols = static_cast<float>(std::max(f.width - s.first_col, 0));
  const float logical_w = s.left_pad + cols * s.cell_width + max_shift + s.right_pad;
  const float logical_h = s.rows * s.cell_height;

  Geometry g;
  g.width = std::max(1, static_cast<int>(std::ceil(logical_w * dpr)));
  g.height = std::max(1, static_cast<int>(std::ceil(logical_h * dpr)));
  g.dpr = dpr;
  g.first_row = s.first_row;
  g.first_col = s.first_col;
  g.rows = s.rows;
  g.cell_width = s.cell_width;
  g.cell_height = s.cell_height;
  g.left_pad = s.left_pad;
  g.font_size = s.font_size;
  g.font_family = s.font_family;
  g.ground = opaque_ground(s, QSize(g.width, g.height), dpr);
  const bool recreate = image_.isNull() || !(g == geometry_);
  if (recreate) {
    // Everything moved: rebuild every row rather than trust lists painted somewhere else.
    geometry_ = g;
    image_ = QImage(g.width, g.height, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(dpr);
    image_.fill(g.ground);
    cache_.clear();
    font_.emplace(s.font_family, s.font_size, s.cell_height);
    if (!atlas_ || !atlas_->made_for(*font_, dpr)) atlas_.emplace(*font_, dpr);
    stats.recreated = true;
  }
  left_pad_ = s.left_pad;

  QPainter p(&image_);
  RowRequest req;
  req.frame = s.frame;
  req.frames = s.frames;
  req.frames_bounds = s.frames_bounds;
  req.theme = s.theme;
  req.font_size = s.font_size;
  req.selection = s.selection;
  req.framed = s.framed;
  req.cell_width = s.cell_width;
  req.cell_height = s.cell_height;
  req.opacity = s.opacity;
  req.cursor_phase = s.cursor_phase;
  req.corner_radius = s.corner_radius;

  const float image_w = static_cast<float>(g.width / dpr);
  std::vector<QRectF> changed;
  for (std::uint16_t i = 0; i < s.rows; ++i) {
    const std::uint32_t row = std::uint32_t{s.first_row} + i;
    if (row >= f.height) break;
    const float y = i * s.cell_height;
    segments_.clear();
    if (shifted) {
      segments_ = pane_rects_with_gaps(*s.layout, static_cast<std::uint16_t>(row), s.first_col,
                                       std::max(f.width, s.first_col));
    }
    if (segments_.empty() ||
        std::all_of(segments_.begin(), segments_.end(), [](auto& x) { return x.shift == 0; })) {
      segments_.assign(1, RowSegment{s.first_col, std::max(f.width, s.first_col), 0});
    }
    // Look every segment up first: the row is repainted whole if any of them changed.
    auto& got = looked_up_;
    got.resize(segments_.size());
    const std::size_t n = segments_.size();
    RowCache::Change worst = RowCache::Change::None;
    for (std::size_t k = 0; k < n; ++k) {
      const RowSegment& seg = segments_[k];
      req.row = static_cast<std::uint16_t>(row);
      req.row_revision = row_inputs_revision(s.row_revisions, req.row, f.height);
      req.segment_start = seg.start;
      req.segment_count = static_cast<std::uint16_t>(seg.end - seg.start);
      req.left_pad = k == 0 ? s.left_pad : 0;
      req.right_pad = k + 1 == n ? s.right_pad : 0;
      const auto r = cache_.get(req);
      const float x = s.left_pad + seg.shift + s.cell_width * (seg.start - s.first_col);
      got[k] = LookedUp{&r.list, r.change, QPointF(x, y), r.letters};
      worst = std::max(worst, r.change);
    }
    if (recreate) worst = RowCache::Change::Full;
    if (worst == RowCache::Change::None) continue;

    auto repaint = [&](const QRectF& clip) {
      p.setClipRect(clip);
      const QRect pixels = device_clip(clip, dpr) & image_.rect();
      if (!recreate) clear(image_, pixels, g.ground);  // a new image is cleared already
      const AtlasTarget glyphs{*atlas_, image_, pixels};
      for (std::size_t k = 0; k < n; ++k) {
        paint_row(p, *got[k].list, got[k].origin, *font_, &glyphs);
      }
    };
    // Only some letters of an unshifted row changed: repaint those cells and as far round them
    // as their glyphs' ink reaches, old and new; the rest of the row keeps its pixels.
    if (worst == RowCache::Change::Full && !recreate && n == 1 && !shifted && !was_shifted_ &&
        got[0].letters) {
      const float reach = 2 * static_cast<float>(atlas_->reach() / dpr);
      const auto x = static_cast<float>(got[0].origin.x());
      spans_.clear();
      for (const RowSpan& span : *got[0].letters) {
        // On whole device pixels, so the clip and the cleared pixels are the same ones.
        const RowSpan wide{std::max(0.0f, whole_pixels_below(x + span.left - reach, dpr)),
                           std::min(image_w, whole_pixels_above(x + span.right + reach, dpr))};
        if (wide.left >= wide.right) continue;
        if (!spans_.empty() && wide.left <= spans_.back().right) {
          spans_.back().right = std::max(spans_.back().right, wide.right);
        } else {
          spans_.push_back(wide);
        }
      }
      for (const RowSpan& span : spans_) {
        const QRectF cells(span.left, y, span.right - span.left, s.cell_height);
        repaint(cells);
        add_change(changed, cells);
      }
      if (!spans_.empty()) ++stats.spans_painted;
      continue;
    }
    if (worst == RowCache::Change::Full) {
      // Glyphs may reach past their row; clipping to it keeps a repaint identical to a full one.
      const QRectF row_rect(0, y, image_w, s.cell_height);
      repaint(row_rect);
      // Rows painted one after another are one change.
      if (!changed.empty() && changed.back().bottom() == y && changed.back().left() == 0 &&
          changed.back().width() == image_w) {
        changed.back().setBottom(y + s.cell_height);
      } else {
        changed.push_back(row_rect);
      }
      ++stats.rows_painted;
    } else {
      for (std::size_t k = 0; k < n; ++k) {
        if (got[k].change != RowCache::Change::Cursor || !got[k].list->cursor) continue;
        const RectF& c = got[k].list->cursor->rect;
        const QRectF cell(got[k].origin.x() + c.left, y, c.right - c.left, s.cell_height);
        repaint(cell);
        changed.push_back(cell);
        ++stats.cursor_cells;
      }
    }
  }
  p.end();
  was_shifted_ = shifted;
  cache_.end_frame();
  if (recreate || !changed.empty()) {
    ++generation_;
    changed_ = recreate ? std::vector<QRectF>() : std::move(changed);
  }
  return stats;
}

void PaneSurface::paint(QPainter& p, QPointF grid_origin) const {
  if (image_.isNull()) return;
  const QRectF target(QPointF(grid_origin.x() - left_pad_, grid_origin.y()), size());
  if (!p.hasClipping()) {
    p.drawImage(target.topLeft(), image_);
    return;
  }
  // Blit only what the repaint's clip lets through (a frame that changed one row copies one
  // row), when the image lands on whole device pixels; otherwise the clip alone bounds it.
  const QTransform& t = p.deviceTransform();
  const QPointF at = t.map(target.topLeft());
  const bool aligned = t.type() <= QTransform::TxScale && t.m11() == image_.devicePixelRatio() &&
                       t.m22() == image_.devicePixelRatio() && at == at.toPoint();
  const QRectF shown = target & p.clipBoundingRect();
  if (shown.isEmpty()) return;
  if (!aligned) {
    p.drawImage(target.topLeft(), image_);
    return;
  }
  const double dpr = image_.devicePixelRatio();
  // Opaque pixels landing one to one replace what is under them: a copy, with no blend.
  const bool copy = opaque() && p.opacity() >= 1 &&
                    p.compositionMode() == QPainter::CompositionMode_SourceOver;
  if (copy) p.setCompositionMode(QPainter::CompositionMode_Source);
  const QRect source =
      QRectF((shown.topLeft() - target.topLeft()) * dpr, shown.size() * dpr).toAlignedRect() &
      image_.rect();
  p.drawImage(target.topLeft() + QPointF(source.topLeft()) / dpr, image_, source);
  if (copy) p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

korvo_ui::Element surface_element(std::shared_ptr<const PaneSurface> surface) {
  const QSizeF size = surface->size();
  const float left_pad = surface->left_pad();
  const std::uint64_t key = korvo_ui::PaintKey()
                                .add(reinterpret_cast<std::uintptr_t>(surface.get()))
                                .add(surface->generation())
                                .value();
  std::vector<QRectF> changed = surface->changed();
  const bool opaque = surface->opaque();
  return korvo_ui::canvas([](QRectF, korvo_ui::Window&) {},
                          [surface = std::move(surface)](QRectF bounds, QPainter& p,
                                                         korvo_ui::Window&) {
                            surface->paint(p, bounds.topLeft() + QPointF(surface->left_pad(), 0));
                          })
      .paint_key(key, std::move(changed))
      .opaque(opaque)
      .absolute()
      .left(korvo_ui::px(-left_pad))
      .top(korvo_ui::px(0))
      .w(korvo_ui::px(static_cast<float>(size.width())))
      .h(korvo_ui::px(static_cast<float>(size.height())));
}

}  // namespace korvo::gui::terminal
