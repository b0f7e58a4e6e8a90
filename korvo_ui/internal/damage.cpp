// korvo_ui/internal/damage.cpp — paint summaries and areas of a frame's nodes, compared with the
// last frame's. The areas follow what paint.cpp draws: a node's box (with its shadows) when it
// has a background, border or shadow; a text's glyphs with a margin for overhanging ink; an
// image's content box; an SVG raster (turned about its centre); a canvas's bounds, to which its
// painter is clipped. Everything is then clipped as the painter clips it.
#include "korvo_ui/internal/damage.h"

#include "korvo_ui/paint_key.h"
#include "korvo_ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace korvo_ui::internal {
namespace {

// Opacity below which the painter skips a node and everything inside it.
constexpr float kInvisibleOpacity = 0.001f;

bool has_border(const Style& s) {
  const Edges<float>& b = s.border_widths;
  return (b.top > 0 || b.right > 0 || b.bottom > 0 || b.left > 0) && !s.border_hsla.is_transparent();
}

QRectF content_box(const QRectF& r, const Style& s, float rem) {
  const float pw = static_cast<float>(r.width());
  return r.adjusted(s.padding.left.resolve_or_zero(pw, rem) + s.border_widths.left,
                    s.padding.top.resolve_or_zero(pw, rem) + s.border_widths.top,
                    -(s.padding.right.resolve_or_zero(pw, rem) + s.border_widths.right),
                    -(s.padding.bottom.resolve_or_zero(pw, rem) + s.border_widths.bottom));
}

QRectF text_area(const Node& nd, const Frame& f, const QRectF& content) {
  const ShapedText& t = *nd.shaped;
  const ResolvedTextStyle& ts = f.text_styles[nd.text_style];
  const double factor = ts.text_align == TextAlign::Center  ? 0.5
                        : ts.text_align == TextAlign::Right ? 1.0
                                                            : 0.0;
  const double box_w = content.width();
  // Lines sit at the left edge or are aligned in the box; either may reach past it.
  QRectF glyphs(content.left(), content.top(), std::max<double>(t.width, box_w), t.height);
  glyphs |= QRectF(content.left() + (box_w - t.width) * factor, content.top(), t.width, t.height);
  // Ink may overhang the line boxes: italics, accents, descenders under a tight line height.
  const double margin = std::ceil(ts.font_size * 0.5);
  glyphs.adjust(-margin, -margin, margin, margin);
  if (nd.style->overflow_x != Overflow::Visible && t.width > content.width() + 0.5) {
    glyphs &= nd.bounds;  // the painter clips a text wider than its box to the box
  }
  return glyphs;
}

QRectF svg_area(const SvgContent& sc, const QRectF& content, double dpr) {
  const QSizeF raster(std::ceil(content.width() * dpr) / dpr, std::ceil(content.height() * dpr) / dpr);
  QRectF target(content.topLeft(), raster);
  if (sc.rotation == 0) return target;
  const double radius = std::hypot(target.width(), target.height()) / 2;
  const QPointF c = target.center();
  return QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
}

// Where `nd` itself paints, before clipping.
QRectF own_area(const Node& nd, const Frame& f, float rem, double dpr) {
  const Style& s = *nd.style;
  const QRectF& r = nd.bounds;
  QRectF area;
  if (s.background.is_visible() || has_border(s)) area = r;
  for (const BoxShadow& sh : s.shadows) {
    if (sh.color.is_transparent()) continue;
    const double grow = sh.spread + sh.blur / 2 + 1;
    area |= r.translated(sh.offset_x, sh.offset_y).adjusted(-grow, -grow, grow, grow);
  }
  switch (nd.element->kind()) {
    case Element::Kind::Text:
      if (nd.shaped) area |= text_area(nd, f, content_box(r, s, rem));
      break;
    case Element::Kind::Img:
      if (!std::get<ImgContent>(nd.element->content()).image.isNull()) {
        area |= content_box(r, s, rem) & r;
      }
      break;
    case Element::Kind::Svg:
      area |= svg_area(std::get<SvgContent>(nd.element->content()), content_box(r, s, rem), dpr);
      break;
    case Element::Kind::Canvas: {
      const float o = std::get<CanvasContent>(nd.element->content()).overhang;
      area |= r.adjusted(-o, -o, o, o);
      break;
    }
    default:
      break;
  }
  return area;
}

void add_fill(PaintKey& k, const Fill& fill) {
  k.add(fill.color.h).add(fill.color.s).add(fill.color.l).add(fill.color.a);
  k.add(fill.stops.size()).add(fill.angle_deg);
  for (const GradientStop& g : fill.stops) {
    k.add(g.color.h).add(g.color.s).add(g.color.l).add(g.color.a).add(g.position);
  }
}

void add_colour(PaintKey& k, const Hsla& c) { k.add(c.h).add(c.s).add(c.l).add(c.a); }

// Everything that decides the node's own pixels, apart from the area itself and a canvas's key.
std::uint64_t signature(const Node& nd, const Frame& f, float rem, float opacity,
                        std::uint64_t previous_sibling, std::int64_t layer_rank) {
  PaintKey k;
  const Style& s = *nd.style;
  const Element::Kind kind = nd.element->kind();
  k.add(kind).add(opacity).add(layer_rank).add(previous_sibling);
  k.add(nd.bounds).add(nd.clip);
  add_fill(k, s.background);
  k.add(s.border_widths.top).add(s.border_widths.right).add(s.border_widths.bottom);
  k.add(s.border_widths.left);
  add_colour(k, s.border_hsla);
  k.add(s.border_dashed);
  k.add(s.radii.top_left).add(s.radii.top_right).add(s.radii.bottom_right).add(s.radii.bottom_left);
  k.add(s.shadows.size());
  for (const BoxShadow& sh : s.shadows) {
    add_colour(k, sh.color);
    k.add(sh.offset_x).add(sh.offset_y).add(sh.blur).add(sh.spread);
  }
  k.add(s.overflow_x).add(s.overflow_y);
  if (kind == Element::Kind::Text || kind == Element::Kind::Img || kind == Element::Kind::Svg) {
    k.add(content_box(nd.bounds, s, rem));
  }
  const ResolvedTextStyle& ts = f.text_styles[nd.text_style];
  switch (kind) {
    case Element::Kind::Text:
      if (nd.shaped) k.add(nd.shaped->key_hash);
      add_colour(k, ts.color);
      k.add(ts.text_align);
      break;
    case Element::Kind::Img: {
      const auto& ic = std::get<ImgContent>(nd.element->content());
      k.add(ic.image.cacheKey()).add(ic.fit).add(ic.image.devicePixelRatio());
      break;
    }
    case Element::Kind::Svg: {
      const auto& sc = std::get<SvgContent>(nd.element->content());
      // The last frame's tree is alive while this one is rendered, so a document of this frame
      // never reuses the address of one of the last: the address names the document.
      k.add(reinterpret_cast<std::uintptr_t>(sc.bytes.get()));
      k.add(std::string_view(sc.path.native()));
      k.add(sc.tint.has_value());
      if (sc.tint) add_colour(k, *sc.tint);
      if (sc.tint_with_text) add_colour(k, ts.color);
      k.add(sc.rotation);
      break;
    }
    default:
      break;
  }
  return k.value();
}

QRect whole_pixels(const QRectF& r, double dpr) {
  if (r.isEmpty()) return {};
  QRect out = r.toAlignedRect();
  // At a fractional ratio a logical edge falls inside a device pixel; take that pixel too.
  if (dpr != std::floor(dpr)) out.adjust(-1, -1, 1, 1);
  return out;
}

}  // namespace

void DamageTracker::reset() {
  last_.clear();
  last_index_.clear();
  last_index_built_ = false;
}

const DamageTracker::Record* DamageTracker::previous(std::size_t i, std::uint64_t path) {
  // Steady frames keep their structure: the node at the same place is usually the same one.
  if (i < last_.size() && last_[i].path == path && !seen_[i]) {
    seen_[i] = 1;
    return &last_[i];
  }
  if (!last_index_built_) {
    last_index_.clear();
    last_index_.reserve(last_.size());
    for (std::uint32_t j = 0; j < last_.size(); ++j) last_index_.try_emplace(last_[j].path, j);
    last_index_built_ = true;
  }
  auto it = last_index_.find(path);
  if (it == last_index_.end() || seen_[it->second]) return nullptr;
  seen_[it->second] = 1;
  return &last_[it->second];
}

void DamageTracker::diff(Frame& frame, float rem_size, double dpr, std::vector<QRect>& out) {
  const std::size_t n = frame.nodes.size();
  next_.assign(n, Record{});
  seen_.assign(last_.size(), 0);
  last_index_built_ = false;
  opacity_.assign(n, 0.0f);
  previous_sibling_.assign(n, 0);
  layer_rank_.assign(n, -1);
  for (const DeferredLayer& l : frame.deferred) {
    layer_rank_[static_cast<std::size_t>(l.node)] =
        (static_cast<std::int64_t>(l.priority) << 24) + l.order;
  }

  // Parents come before their children, so one pass inherits opacity and sibling order.
  for (std::size_t i = 0; i < n; ++i) {
    Node& nd = frame.nodes[i];
    // An overlay layer starts afresh: the painter draws it after the tree at full opacity.
    const float inherited =
        nd.deferred || nd.parent == kNone ? 1.0f : opacity_[static_cast<std::size_t>(nd.parent)];
    const float own = nd.style->visible ? std::clamp(nd.style->opacity_factor, 0.0f, 1.0f) : 0.0f;
    opacity_[i] = inherited * own <= kInvisibleOpacity ? 0.0f : inherited * own;
    std::uint64_t prev = 0;
    for (int c = nd.first_child; c != kNone; c = frame.nodes[c].next_sibling) {
      previous_sibling_[static_cast<std::size_t>(c)] = prev;
      prev = frame.nodes[c].path;
    }

    const auto* canvas = nd.element->kind() == Element::Kind::Canvas
                             ? &std::get<CanvasContent>(nd.element->content())
                             : nullptr;
    Record& rec = next_[i];
    rec.path = nd.path;
    rec.signature =
        signature(nd, frame, rem_size, opacity_[i], previous_sibling_[i], layer_rank_[i]);
    rec.canvas_key = canvas && canvas->key ? *canvas->key : 0;
    rec.always = canvas && !canvas->key;
    rec.area = opacity_[i] > 0 ? whole_pixels(own_area(nd, frame, rem_size, dpr) & nd.clip, dpr)
                               : QRect();
    nd.paint_area = rec.area;

    const Record* old = previous(i, rec.path);
    if (!old) {
      if (!rec.area.isEmpty()) out.push_back(rec.area);
      continue;
    }
    const bool same = old->signature == rec.signature && old->area == rec.area &&
                      !rec.always && !old->always;
    if (same && old->canvas_key == rec.canvas_key) continue;
    // A keyed canvas that only changed its key, and names what changed, damages only that.
    if (same && !canvas->changed.empty()) {
      for (const QRectF& part : canvas->changed) {
        const QRect r =
            whole_pixels(part.translated(nd.bounds.topLeft()) & nd.bounds & nd.clip, dpr);
        if (!r.isEmpty()) out.push_back(r);
      }
      continue;
    }
    if (!old->area.isEmpty()) out.push_back(old->area);
    if (!rec.area.isEmpty() && rec.area != old->area) out.push_back(rec.area);
  }
  for (std::size_t j = 0; j < last_.size(); ++j) {
    if (!seen_[j] && !last_[j].area.isEmpty()) out.push_back(last_[j].area);
  }
  std::swap(last_, next_);
}

}  // namespace korvo_ui::internal
