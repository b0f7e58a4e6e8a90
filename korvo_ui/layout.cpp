// korvo_ui/layout.cpp — the flex algorithm. Sizes are border-box. A container is first measured
// (results cached per node for the frame), then placed with its final size definite, so grow,
// stretch and justify always work against a known box.
#include "korvo_ui/layout.h"

#include "korvo_ui/text_lines.h"

#include <algorithm>
#include <cmath>

namespace korvo_ui::internal {
namespace {

// The lower bound is applied last, so it wins where the bounds cross: clampf(50, 80, 60) gives 80.
// A box whose minimum exceeds its maximum therefore gets the minimum.
float clampf(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

using Box = PaddingBox;

// All four paddings, top and bottom included, resolve against the parent's width. An unknown width
// arrives as a negative number and counts as 0 here, so padding relative to it adds nothing.
Box padding_and_border(const Style& s, float parent_w, float rem) {
  float pw = std::max(parent_w, 0.0f);
  return Box{s.padding.left.resolve_or_zero(pw, rem) + s.border_widths.left,
             s.padding.top.resolve_or_zero(pw, rem) + s.border_widths.top,
             s.padding.right.resolve_or_zero(pw, rem) + s.border_widths.right,
             s.padding.bottom.resolve_or_zero(pw, rem) + s.border_widths.bottom};
}

// The fallback stands in when the length yields no value. Callers pass 0 for a missing minimum and
// kInfinity for a missing maximum, so both can go straight into clampf().
float resolve_len(const Length& l, float parent, float rem, float fallback) {
  return l.resolve(parent, rem).value_or(fallback);
}

// Cache keys are compared exactly, without a tolerance, because a width that differs by a fraction
// can already break a text elsewhere.
bool same(float a, float b) { return a == b || (std::isinf(a) && std::isinf(b)); }

}  // namespace

// Lays out the root at a fixed size. compute() leaves a node's own x and y to whoever places it,
// and since no container does that for the root, they are set here.
void LayoutEngine::lay_out(int n, float w, float h) {
  LayoutInput in{w, h, w, h, w, h};
  compute(n, in, true);
  frame_.nodes[n].x = 0;
  frame_.nodes[n].y = 0;
}

// Two passes: the first finds the size under the limits in the input, the second places the
// subtree with that size known. The node's own x and y are left to the caller.
QSizeF LayoutEngine::lay_out_fit(int n, LayoutInput in) {
  QSizeF s = compute(n, in, false);
  in.known_w = static_cast<float>(s.width());
  in.known_h = static_cast<float>(s.height());
  compute(n, in, true);
  return s;
}

// Returns the border-box size for these constraints. All six inputs form the key, because the
// parent's size changes relative lengths even when the known and available sizes agree.
QSizeF LayoutEngine::measure(int n, const LayoutInput& in) {
  Node& nd = frame_.nodes[n];
  for (int i = 0; i < nd.cache_len; ++i) {
    const auto& c = nd.cache[i];
    if (same(c.kw, in.known_w) && same(c.kh, in.known_h) && same(c.aw, in.avail_w) &&
        same(c.ah, in.avail_h) && same(c.pw, in.parent_w) && same(c.ph, in.parent_h)) {
      return QSizeF(c.w, c.h);
    }
  }
  QSizeF s = compute(n, in, false);
  Node& again = frame_.nodes[n];
  // The cache holds three results. Once it is full, a new one replaces the last slot and the first
  // two stay: a fourth distinct input overwrites the third.
  int slot = again.cache_len < 3 ? again.cache_len++ : 2;
  again.cache[slot] = Node::Measure{in.known_w,
                                    in.known_h,
                                    in.avail_w,
                                    in.avail_h,
                                    in.parent_w,
                                    in.parent_h,
                                    static_cast<float>(s.width()),
                                    static_cast<float>(s.height())};
  return s;
}

// Without place, this returns the border-box size the node would take. With place, it also stores
// the node's size, content size and baseline and positions everything below it. A negative known
// size means that the axis is still open.
QSizeF LayoutEngine::compute(int n, const LayoutInput& in, bool place) {
  const Style& s = *frame_.nodes[n].style;
  Element::Kind kind = frame_.nodes[n].element->kind();
  Box pb = padding_and_border(s, in.parent_w, rem_);
  float min_w = resolve_len(s.min_width, in.parent_w, rem_, 0);
  float max_w = resolve_len(s.max_width, in.parent_w, rem_, kInfinity);
  float min_h = resolve_len(s.min_height, in.parent_h, rem_, 0);
  float max_h = resolve_len(s.max_height, in.parent_h, rem_, kInfinity);
  // The border box can never be smaller than its padding and border.
  min_w = std::max(min_w, pb.h());
  min_h = std::max(min_h, pb.v());

  // A known size overrides the style's width or height and is taken as it is, without applying the
  // minimum and maximum again. Callers that hand one in have settled the size themselves.
  float w = in.known_w;
  float h = in.known_h;
  if (w < 0) {
    if (auto v = s.width.resolve(in.parent_w, rem_)) w = clampf(*v, min_w, max_w);
  }
  if (h < 0) {
    if (auto v = s.height.resolve(in.parent_h, rem_)) h = clampf(*v, min_h, max_h);
  }
  // The aspect is width over height and fills in one open axis from the other: aspect 2 with width
  // 200 gives height 100. With both axes open it does nothing here, and the content decides.
  if (s.aspect > 0) {
    if (w >= 0 && h < 0) h = clampf(w / s.aspect, min_h, max_h);
    else if (h >= 0 && w < 0) w = clampf(h * s.aspect, min_w, max_w);
  }

  if (place) {
    // Final size first (measured, so cached), then place with a definite box.
    if (w < 0 || h < 0) {
      // Only the open axes are taken from the measured size. The measuring call resolves the same
      // style lengths again, so it agrees with an axis that is already settled.
      QSizeF m = measure(n, in);
      if (w < 0) w = static_cast<float>(m.width());
      if (h < 0) h = static_cast<float>(m.height());
    }
    float inner_w = std::max(0.0f, w - pb.h());
    float inner_h = std::max(0.0f, h - pb.v());
    switch (kind) {
      case Element::Kind::Text: {
        auto& tc = std::get<TextContent>(frame_.nodes[n].element->content());
        const auto& ts = frame_.text_styles[frame_.nodes[n].text_style];
        // Either way the node stores a plain pointer to the shaped text and does not keep it
        // alive. A text with a lines object also hands it the shared result together with the
        // width and alignment used.
        if (tc.lines) {
          const auto& shared = text_.shape_shared(tc.runs, ts, inner_w, rem_);
          tc.lines->set(shared, inner_w, ts.text_align);
          frame_.nodes[n].shaped = shared.get();
        } else {
          frame_.nodes[n].shaped = &text_.shape(tc.runs, ts, inner_w, rem_);
        }
        // The content size comes from the shaped lines rather than from the box, so it can differ
        // from w and h, for example where the text is taller than a fixed height.
        frame_.nodes[n].content_w = frame_.nodes[n].shaped->width + pb.h();
        frame_.nodes[n].content_h = frame_.nodes[n].shaped->height + pb.v();
        break;
      }
      case Element::Kind::Div:
      case Element::Kind::Anchored:
        // Both axes are definite by now, so the available space equals the inner size.
        layout_children(n, pb, inner_w, inner_h, inner_w, inner_h, true);
        break;
      default:
        break;
    }
    // This has to follow layout_children(), which assigns the x and y of in-flow children. Insets
    // are added to those positions, and an earlier shift would be overwritten.
    place_absolute(n, w, h);
    Node& nd = frame_.nodes[n];
    nd.w = w;
    nd.h = h;
    // The baseline is taken after the insets have moved the children, so a shifted first child
    // moves its parent's baseline too. It is measured from the top of the border box, and -1 means
    // there is none.
    if (kind == Element::Kind::Text)
      nd.baseline = pb.t + nd.shaped->first_baseline;
    else
      nd.baseline = kind == Element::Kind::Div ? first_child_baseline(n) : -1;
    return QSizeF(w, h);
  }

  // With both axes settled the content cannot change the answer, so a measuring pass skips the
  // whole subtree.
  if (w >= 0 && h >= 0) return QSizeF(w, h);

  // From here on -1 marks an inner size that is not definite. The available size then stands in as
  // a limit, reduced by the box's own maximum and by its padding and border.
  float inner_w = w >= 0 ? std::max(0.0f, w - pb.h()) : -1;
  float inner_h = h >= 0 ? std::max(0.0f, h - pb.v()) : -1;
  float avail_w = inner_w >= 0 ? inner_w : std::max(0.0f, std::min(in.avail_w, max_w) - pb.h());
  float avail_h = inner_h >= 0 ? inner_h : std::max(0.0f, std::min(in.avail_h, max_h) - pb.v());

  QSizeF content(0, 0);
  switch (kind) {
    case Element::Kind::Text: {
      auto& tc = std::get<TextContent>(frame_.nodes[n].element->content());
      const auto& ts = frame_.text_styles[frame_.nodes[n].text_style];
      // Text wraps at the definite width, or at the available width if that is finite. An infinite
      // one becomes -1, meaning no wrap width, which is how a row asks for the max-content size.
      float tw = inner_w >= 0 ? inner_w : (std::isfinite(avail_w) ? avail_w : -1);
      const ShapedText& t = text_.shape(tc.runs, ts, tw, rem_);
      content = QSizeF(t.width, t.height);
      break;
    }
    case Element::Kind::Img: {
      const QImage& im = std::get<ImgContent>(frame_.nodes[n].element->content()).image;
      if (!im.isNull()) {
        // The natural size is in logical pixels: a 400x200 image at device pixel ratio 2 counts as
        // 200x100. With an inner width of 100 it becomes 100x50, and the height is derived from
        // the inner height only when no width is definite. A null image contributes 0x0.
        double iw = im.width() / im.devicePixelRatio(), ih = im.height() / im.devicePixelRatio();
        if (inner_w >= 0 && iw > 0)
          content = QSizeF(inner_w, inner_w * ih / iw);
        else if (inner_h >= 0 && ih > 0)
          content = QSizeF(inner_h * iw / ih, inner_h);
        else
          content = QSizeF(iw, ih);
      }
      break;
    }
    case Element::Kind::Div:
    case Element::Kind::Anchored: {
      content = layout_children(n, pb, inner_w, inner_h, avail_w, avail_h, false);
      // Fit-content: a box wider than the space it has takes the space and lays out again
      // inside it, so its texts wrap.
      if (inner_w < 0 && std::isfinite(avail_w) && content.width() > avail_w + 0.01) {
        // With 300 available and content 420 wide, the second pass runs at a definite 300. Its
        // height is the one that counts, since wrapped texts are taller. The 0.01 margin above
        // keeps rounding noise from causing a second pass.
        inner_w = avail_w;
        content = layout_children(n, pb, inner_w, inner_h, avail_w, avail_h, false);
        content.setWidth(inner_w);
      }
      break;
    }
    default:
      break;
  }
  // The content size lacks padding and border, so they are added before clamping, because the
  // limits apply to the border box.
  if (w < 0) w = clampf(static_cast<float>(content.width()) + pb.h(), min_w, max_w);
  if (h < 0) h = clampf(static_cast<float>(content.height()) + pb.v(), min_h, max_h);
  return QSizeF(w, h);
}

// Lays out the in-flow children and returns the size of their content without the container's
// padding. With place, it also writes the children's positions and the container's content size. A
// negative inner size means that axis is indefinite.
QSizeF LayoutEngine::layout_children(int n, const PaddingBox& pb, float inner_w, float inner_h,
                                     float avail_w, float avail_h, bool place) {
  const Style& s = *frame_.nodes[n].style;
  // Block display shares the column path: no gap, no growing or shrinking, and each child
  // stretched across the width.
  const bool block = s.display != Display::Flex;
  const bool row = !block && s.direction == FlexDirection::Row;
  const float main_inner = row ? inner_w : inner_h;
  const float cross_inner = row ? inner_h : inner_w;
  const float cross_avail = row ? avail_h : avail_w;
  const float gap =
      block ? 0.0f
            : (row ? s.column_gap : s.row_gap).resolve_or_zero(std::max(main_inner, 0.0f), rem_);

  // items_ is one stack shared by all nested calls. This call owns the entries from first onward,
  // children push theirs above them while being measured, and each call cuts the stack back before
  // it returns.
  const std::size_t first = items_.size();
  // Margins on all four sides resolve against the content width, top and bottom included, as
  // padding does.
  float margin_base = std::max(inner_w, 0.0f);
  for (int c = frame_.nodes[n].first_child; c != kNone; c = frame_.nodes[c].next_sibling) {
    const Style& cs = *frame_.nodes[c].style;
    if (cs.position == Position::Absolute) continue;
    Item it{};
    it.node = c;
    float ml = cs.margin.left.resolve_or_zero(margin_base, rem_);
    float mr = cs.margin.right.resolve_or_zero(margin_base, rem_);
    float mt = cs.margin.top.resolve_or_zero(margin_base, rem_);
    float mb = cs.margin.bottom.resolve_or_zero(margin_base, rem_);
    it.m_main_start = row ? ml : mt;
    it.m_main_end = row ? mr : mb;
    it.m_cross_start = row ? mt : ml;
    it.m_cross_end = row ? mb : mr;
    it.grow = block ? 0 : cs.grow;
    it.shrink = block ? 0 : cs.shrink;
    it.align = block ? Align::Stretch : cs.align_self.value_or(s.align_items);
    const Length& cross_len = row ? cs.height : cs.width;
    // Stretching at this point needs an auto cross size and a definite container. If the
    // container's cross size is open, stretched items get their size later, once the line's size
    // is known.
    bool stretch_cross = it.align == Align::Stretch && cross_len.is_auto() && cross_inner >= 0;
    float stretched = std::max(0.0f, cross_inner - it.m_cross_start - it.m_cross_end);

    // Flex basis: the basis, else the main size, else the content's max-content size.
    std::optional<float> basis;
    if (!block && !cs.basis.is_auto()) basis = cs.basis.resolve(main_inner, rem_);
    if (!basis) basis = (row ? cs.width : cs.height).resolve(main_inner, rem_);
    if (!basis) {
      LayoutInput ci;
      ci.parent_w = inner_w;
      ci.parent_h = inner_h;
      if (row) {
        // A row offers infinite width, so a text reports its unwrapped length. A column passes on
        // the real width limit instead, because a text's height depends on where it wraps.
        ci.avail_w = kInfinity;
        ci.avail_h = cross_avail;
        if (stretch_cross) ci.known_h = stretched;
      } else {
        ci.avail_w = std::max(0.0f, cross_avail - it.m_cross_start - it.m_cross_end);
        ci.avail_h = kInfinity;
        if (stretch_cross) ci.known_w = stretched;
      }
      QSizeF m = measure(c, ci);
      basis = static_cast<float>(row ? m.width() : m.height());
    }
    it.basis = *basis;
    const Length& min_len = row ? cs.min_width : cs.min_height;
    const Length& max_len = row ? cs.max_width : cs.max_height;
    // An explicit minimum, even 0, switches off the automatic content minimum that applies when
    // shrinking.
    it.min_known = !min_len.is_auto();
    it.min_main = resolve_len(min_len, main_inner, rem_, 0);
    it.max_main = resolve_len(max_len, main_inner, rem_, kInfinity);
    // Padding and border are a floor for every box.
    Box cpb = padding_and_border(cs, inner_w, rem_);
    it.min_main = std::max(it.min_main, row ? cpb.h() : cpb.v());
    // The target starts as the basis within its limits. The unclamped basis is kept, because
    // flexing starts from it.
    it.target = clampf(it.basis, it.min_main, it.max_main);
    it.cross = -1;
    items_.push_back(it);
  }
  const std::size_t count = items_.size() - first;
  const float gaps = count > 1 ? gap * static_cast<float>(count - 1) : 0.0f;

  // The sum includes margins and gaps, so it can be compared directly with the container's inner
  // main size.
  auto outer_sum = [&](bool use_target) {
    float sum = gaps;
    for (std::size_t i = first; i < items_.size(); ++i) {
      const Item& it = items_[i];
      sum += (use_target ? it.target : it.basis) + it.m_main_start + it.m_main_end;
    }
    return sum;
  };

  // Wrapping needs a definite width to break lines against. Without one the items stay on a single
  // line, which gives the row's max-content width.
  if (row && s.wrap && main_inner >= 0 && count > 0) {
    QSizeF wrapped = wrapped_row(n, first, pb, inner_w, inner_h, cross_avail, gap, place);
    items_.resize(first);
    return wrapped;
  }

  // A container with an open main size is as long as its items, so there is no free space to
  // distribute and the targets stand.
  float used_main = main_inner >= 0 ? main_inner : outer_sum(true);

  // Resolving flexible lengths: distribute the free space, clamp, freeze the violators, repeat.
  if (main_inner >= 0 && count > 0) {
    // The sign of the free space picks growing or shrinking once, for all rounds. Items without
    // the matching factor are frozen at their clamped target.
    float free = used_main - outer_sum(true);
    bool growing = free > 0;
    bool any = false;
    for (std::size_t i = first; i < items_.size(); ++i) {
      const bool flexible = growing ? items_[i].grow > 0 : (free < 0 && items_[i].shrink > 0);
      items_[i].frozen = !flexible;
      if (flexible) any = true;
      if (flexible && !growing && !items_[i].min_known) {
        // Automatic minimum: an item does not shrink below its content unless it clips.
        const Style& cs = *frame_.nodes[items_[i].node].style;
        Overflow ov = row ? cs.overflow_x : cs.overflow_y;
        if (ov == Overflow::Visible) {
          // Measuring the item lays out its children onto items_, which may move it: the item
          // is read and written by index after the measure, never through a held reference.
          const float content_min = min_content_main(items_[i].node, row, cross_inner);
          Item& it = items_[i];
          // The basis caps the automatic minimum, so it can stop an item from shrinking but cannot
          // enlarge it: with content 120 and basis 80 the floor is 80.
          it.min_main = std::max(it.min_main, std::min(content_min, it.basis));
        }
      }
    }
    // Say the inner size is 300 and two items have basis 50 and grow 1, one with maximum 80. The
    // first round offers 150 each and freezes the capped item at 80. The second gives the
    // remaining 170 to the other, which ends at 220, and 80 + 220 fills the 300.
    for (std::size_t round = 0; any && round <= count; ++round) {
      float used = gaps;
      float sum_grow = 0, sum_scaled = 0;
      for (std::size_t i = first; i < items_.size(); ++i) {
        const Item& it = items_[i];
        used += (it.frozen ? it.target : it.basis) + it.m_main_start + it.m_main_end;
        if (!it.frozen) {
          sum_grow += it.grow;
          // Shrinking is weighted by basis as well as by factor: with 60 to lose and equal
          // factors, items of 200 and 100 give up 40 and 20.
          sum_scaled += it.shrink * it.basis;
        }
      }
      float remaining = used_main - used;
      // Grow factors that sum to less than 1 claim only that share of the space: a lone item with
      // grow 0.5 takes 50 of 100.
      if (growing && sum_grow > 0 && sum_grow < 1) remaining *= sum_grow;
      float violation = 0;
      bool left = false;
      for (std::size_t i = first; i < items_.size(); ++i) {
        Item& it = items_[i];
        if (it.frozen) continue;
        float t = it.basis;
        if (growing && sum_grow > 0)
          t += remaining * it.grow / sum_grow;
        else if (!growing && sum_scaled > 0)
          t += remaining * it.shrink * it.basis / sum_scaled;
        float clamped = clampf(t, it.min_main, it.max_main);
        violation += clamped - t;
        it.target = clamped;
        left = true;
      }
      if (!left) break;
      bool done = true;
      for (std::size_t i = first; i < items_.size(); ++i) {
        Item& it = items_[i];
        if (it.frozen) continue;
        // A positive total violation means that minimums added more than maximums removed, so the
        // items at their minimum freeze, and a negative one freezes those at their maximum. The
        // others share the corrected remainder in the next round.
        bool at_min = it.target <= it.min_main && violation > 0;
        bool at_max = it.target >= it.max_main && violation < 0;
        if (violation == 0 || at_min || at_max)
          it.frozen = true;
        else
          done = false;
      }
      if (done || violation == 0) break;
    }
  }

  // Cross sizes.
  float line_cross = 0;
  // Cross sizes come after the main sizes are final, because the height of a wrapping text follows
  // from the width its item was given.
  for (std::size_t i = first; i < items_.size(); ++i) {
    const int c = items_[i].node;
    const Style& cs = *frame_.nodes[c].style;
    const Length& cross_len = row ? cs.height : cs.width;
    float cm = items_[i].m_cross_start + items_[i].m_cross_end;
    float cmin = resolve_len(row ? cs.min_height : cs.min_width, cross_inner, rem_, 0);
    float cmax = resolve_len(row ? cs.max_height : cs.max_width, cross_inner, rem_, kInfinity);
    float cross;
    if (auto v = cross_len.resolve(cross_inner, rem_)) {
      cross = clampf(*v, cmin, cmax);
    } else if (items_[i].align == Align::Stretch && cross_inner >= 0) {
      cross = clampf(cross_inner - cm, cmin, cmax);
    } else {
      LayoutInput ci;
      ci.parent_w = inner_w;
      ci.parent_h = inner_h;
      if (row) {
        ci.known_w = items_[i].target;
        ci.avail_h = cross_inner >= 0 ? cross_inner - cm : cross_avail;
      } else {
        ci.known_h = items_[i].target;
        ci.avail_w = std::max(0.0f, (cross_inner >= 0 ? cross_inner : cross_avail) - cm);
      }
      // The result needs no clamping here, since measuring already applies the item's own minimum
      // and maximum.
      QSizeF m = measure(c, ci);
      cross = static_cast<float>(row ? m.height() : m.width());
    }
    items_[i].cross = cross;
    line_cross = std::max(line_cross, cross + cm);
  }
  const float baseline_above =
      row ? share_baseline(first, items_.size(), inner_w, inner_h, line_cross, place) : 0;
  // A definite container sets the line's size even if an item is larger, and that item then
  // overflows. Alignment below works against this size.
  if (cross_inner >= 0) {
    line_cross = cross_inner;
  } else {
    // A single line of indefinite cross size: stretched items take the line's size.
    for (std::size_t i = first; i < items_.size(); ++i) {
      Item& it = items_[i];
      const Style& cs = *frame_.nodes[it.node].style;
      if (it.align == Align::Stretch && (row ? cs.height : cs.width).is_auto()) {
        // Items 20 and 50 high without margins make a line of 50, and a stretched first item grows
        // from 20 to 50. The max() keeps a measured size from being reduced.
        it.cross = std::max(it.cross, line_cross - it.m_cross_start - it.m_cross_end);
      }
    }
  }

  float used_items = outer_sum(true);
  float content_main = used_items;
  if (place) {
    const PaddingBox& p = pb;
    // Space is left over when nothing could grow or every growing item hit its maximum. The value
    // is negative when the items overflow, and centre and end alignment then push them past the
    // start edge.
    float free = main_inner >= 0 ? used_main - used_items : 0;
    float offset = 0, extra = 0;
    switch (s.justify) {
      case Justify::Start:
        break;
      case Justify::Center:
        offset = free / 2;
        break;
      case Justify::End:
        offset = free;
        break;
      case Justify::SpaceBetween:
        // With 60 free and three items, SpaceBetween puts 30 between neighbours. SpaceAround puts
        // 20 between them and 10 at each end.
        if (free > 0 && count > 1) extra = free / static_cast<float>(count - 1);
        break;
      case Justify::SpaceAround:
        if (free > 0 && count > 0) {
          extra = free / static_cast<float>(count);
          offset = extra / 2;
        }
        break;
    }
    float pos = (row ? p.l : p.t) + offset;
    float cross_start = row ? p.t : p.l;
    float extent_main = 0, extent_cross = 0;
    for (std::size_t i = first; i < items_.size(); ++i) {
      // This is a copy, because compute() below pushes the child's own items onto items_ and may
      // reallocate it.
      const Item it = items_[i];
      float main_pos = pos + it.m_main_start;
      float outer_cross = it.cross + it.m_cross_start + it.m_cross_end;
      float cross_pos = cross_start + it.m_cross_start;
      // Start and stretch keep the position set above, and so does baseline alignment in a column,
      // where items share no common baseline.
      if (it.align == Align::Center)
        cross_pos = cross_start + (line_cross - outer_cross) / 2 + it.m_cross_start;
      else if (it.align == Align::End)
        cross_pos = cross_start + line_cross - it.cross - it.m_cross_end;
      else if (it.align == Align::Baseline && row)
        cross_pos = cross_start + baseline_above - it.baseline;
      LayoutInput ci;
      ci.known_w = row ? it.target : it.cross;
      ci.known_h = row ? it.cross : it.target;
      ci.avail_w = ci.known_w;
      ci.avail_h = ci.known_h;
      ci.parent_w = inner_w;
      ci.parent_h = inner_h;
      if (!it.placed) compute(it.node, ci, true);  // else placed to find its baseline
      Node& cn = frame_.nodes[it.node];
      // Positions are relative to the container's border box, since pos and cross_start begin
      // after its border and padding.
      cn.x = row ? main_pos : cross_pos;
      cn.y = row ? cross_pos : main_pos;
      // The extents record the furthest reach of the items including their end margins. The
      // content size can therefore exceed the box when children overflow it.
      extent_main = std::max(extent_main, main_pos + it.target + it.m_main_end);
      extent_cross = std::max(extent_cross, cross_pos + it.cross + it.m_cross_end);
      pos = main_pos + it.target + it.m_main_end + gap + extra;
    }
    Node& nd = frame_.nodes[n];
    float end_main = row ? p.r : p.b, end_cross = row ? p.b : p.r;
    nd.content_w = (row ? extent_main + end_main : extent_cross + end_cross);
    nd.content_h = (row ? extent_cross + end_cross : extent_main + end_main);
  }
  items_.resize(first);
  return row ? QSizeF(content_main, line_cross) : QSizeF(line_cross, content_main);
}

// Splits the items from first onward into lines and stacks the lines downward, settling each
// line's sizes on its own. It needs a definite inner_w and leaves its entries on items_ for the
// caller to remove.
QSizeF LayoutEngine::wrapped_row(int n, std::size_t first, const PaddingBox& pb, float inner_w,
                                 float inner_h, float cross_avail, float gap, bool place) {
  const Style& s = *frame_.nodes[n].style;
  const float row_gap = s.row_gap.resolve_or_zero(std::max(inner_h, 0.0f), rem_);
  const std::size_t end = items_.size();
  auto outer = [&](const Item& it) { return it.target + it.m_main_start + it.m_main_end; };
  float line_y = place ? pb.t : 0;
  float total_cross = 0, widest = 0;
  std::size_t begin = first;
  while (begin < end) {
    // The longest run from `begin` that fits; an item wider than the row gets a line of its own.
    std::size_t stop = begin + 1;
    float used = outer(items_[begin]);
    // With width 300, gap 10 and items of 120, two items use 250 and a third would need 380, so it
    // starts the next line.
    while (stop < end && used + gap + outer(items_[stop]) <= inner_w) {
      used += gap + outer(items_[stop]);
      ++stop;
    }
    float free = inner_w - used;
    float sum_grow = 0;
    for (std::size_t i = begin; i < stop; ++i) sum_grow += items_[i].grow;
    for (std::size_t i = begin; i < stop; ++i) {
      Item& it = items_[i];
      // Growth is handed out in one step. What an item cannot take because of its maximum stays
      // free on the line.
      if (free > 0 && sum_grow > 0) it.target = clampf(it.target + free * it.grow / sum_grow,
                                                        it.min_main, it.max_main);
      // A negative remainder occurs only for an item alone on its line, since others join only if
      // they fit. It is cut to the line's width less its margins, but not below its minimum.
      if (free < 0) {
        it.target = std::max(it.min_main, inner_w - it.m_main_start - it.m_main_end);
      }
    }
    float line_cross = 0;
    // Measuring and placing a child lays out its own children, which grows items_ and may move
    // it: items are read by copy and written back by index, never held by reference.
    for (std::size_t i = begin; i < stop; ++i) {
      const Item it = items_[i];
      const Style& cs = *frame_.nodes[it.node].style;
      float cmin = resolve_len(cs.min_height, inner_h, rem_, 0);
      float cmax = resolve_len(cs.max_height, inner_h, rem_, kInfinity);
      float cross = 0;
      if (auto v = cs.height.resolve(inner_h, rem_)) {
        cross = clampf(*v, cmin, cmax);
      } else {
        LayoutInput ci;
        ci.parent_w = inner_w;
        ci.parent_h = inner_h;
        ci.known_w = it.target;
        ci.avail_h = cross_avail;
        cross = static_cast<float>(measure(it.node, ci).height());
      }
      items_[i].cross = cross;
      line_cross = std::max(line_cross, cross + it.m_cross_start + it.m_cross_end);
    }
    const float baseline_above = share_baseline(begin, stop, inner_w, inner_h, line_cross, place);
    float line_used = 0;
    float pos = place ? pb.l : 0;
    for (std::size_t i = begin; i < stop; ++i) {
      Item& held = items_[i];
      const Style& cs = *frame_.nodes[held.node].style;
      if (held.align == Align::Stretch && cs.height.is_auto()) {
        held.cross = std::max(held.cross, line_cross - held.m_cross_start - held.m_cross_end);
      }
      // The reference must not be used past this point, because placing the child can move items_.
      const Item it = held;
      // The width is added up in measuring passes too, since the widest line is part of the
      // returned size.
      line_used += outer(it) + (i > begin ? gap : 0);
      if (!place) continue;
      float y = line_y + it.m_cross_start;
      const float outer_cross = it.cross + it.m_cross_start + it.m_cross_end;
      if (it.align == Align::Center) y = line_y + (line_cross - outer_cross) / 2 + it.m_cross_start;
      if (it.align == Align::End) y = line_y + line_cross - it.cross - it.m_cross_end;
      if (it.align == Align::Baseline) y = line_y + baseline_above - it.baseline;
      LayoutInput ci;
      ci.known_w = ci.avail_w = it.target;
      ci.known_h = ci.avail_h = it.cross;
      ci.parent_w = inner_w;
      ci.parent_h = inner_h;
      if (!it.placed) compute(it.node, ci, true);  // else placed to find its baseline
      Node& cn = frame_.nodes[it.node];
      cn.x = pos + it.m_main_start;
      cn.y = y;
      pos += outer(it) + gap;
    }
    widest = std::max(widest, line_used);
    // The row gap counts between lines only, so the first line adds none.
    total_cross += line_cross + (begin > first ? row_gap : 0);
    line_y += line_cross + row_gap;
    begin = stop;
  }
  if (place) {
    Node& nd = frame_.nodes[n];
    nd.content_w = pb.l + widest + pb.r;
    nd.content_h = pb.t + total_cross + pb.b;
  }
  return QSizeF(widest, total_cross);
}

// Finds a baseline without placing anything, or returns -1 if that is not possible. The answer is
// remembered per width, the -1 included, so repeated measuring passes do not walk down the same
// blocks again.
float LayoutEngine::quick_baseline(int n, float w, float parent_w) {
  Node& nd = frame_.nodes[n];
  if (nd.quick_baseline_w == w) return nd.quick_baseline;  // measured and placed at one width
  const float b = quick_baseline_of(n, w, parent_w);
  Node& again = frame_.nodes[n];
  again.quick_baseline_w = w;
  again.quick_baseline = b;
  return b;
}

float LayoutEngine::quick_baseline_of(int n, float w, float parent_w) {
  const Node& nd = frame_.nodes[n];
  const Style& s = *nd.style;
  const Box pb = padding_and_border(s, parent_w, rem_);
  const float inner = std::max(0.0f, w - pb.h());
  const Element::Kind kind = nd.element->kind();
  if (kind == Element::Kind::Text) {
    const auto& tc = std::get<TextContent>(nd.element->content());
    const ShapedText& t = text_.shape(tc.runs, frame_.text_styles[nd.text_style], inner, rem_);
    return pb.t + t.first_baseline;
  }
  // Where the children of a flex box end up depends on the full algorithm, so there is no shortcut
  // for it and the caller has to place the box.
  if (kind != Element::Kind::Div || s.display == Display::Flex) return -1;
  for (int c = nd.first_child; c != kNone; c = frame_.nodes[c].next_sibling) {
    const Style& cs = *frame_.nodes[c].style;
    if (cs.position == Position::Absolute) continue;
    // A block's first child sits at the top of its content box, as wide as the box unless sized.
    if (!cs.insets.top.is_auto() || !cs.insets.bottom.is_auto()) return -1;
    const float ml = cs.margin.left.resolve_or_zero(inner, rem_);
    const float mr = cs.margin.right.resolve_or_zero(inner, rem_);
    float cw = cs.width.resolve(inner, rem_).value_or(std::max(0.0f, inner - ml - mr));
    cw = clampf(cw, resolve_len(cs.min_width, inner, rem_, 0),
                resolve_len(cs.max_width, inner, rem_, kInfinity));
    const float b = quick_baseline(c, cw, inner);
    // The first in-flow child decides, and later ones are not tried. With 4 of top padding and
    // border, a top margin of 2 and a child baseline at 12, the result is 18.
    return b < 0 ? -1 : pb.t + cs.margin.top.resolve_or_zero(inner, rem_) + b;
  }
  return -1;
}

bool LayoutEngine::placed_at(int n, float w, float h) const {
  const Node& nd = frame_.nodes[n];
  // A node without a baseline never counts as placed, even at the right size, so callers lay it
  // out again.
  return nd.baseline >= 0 && nd.w == w && nd.h == h;
}

// Children are tried in tree order until one has a baseline. Their y must be final, since it is
// added to bring the child's baseline into this node's coordinates.
float LayoutEngine::first_child_baseline(int n) const {
  for (int c = frame_.nodes[n].first_child; c != kNone; c = frame_.nodes[c].next_sibling) {
    const Node& cn = frame_.nodes[c];
    if (cn.style->position == Position::Absolute || cn.baseline < 0) continue;
    return cn.y + cn.baseline;
  }
  return -1;
}

// Aligns the baseline items of one line and returns the distance from the line's top to the shared
// baseline, growing line_cross if needed. Two items 30 high with baselines at 10 and 25 need 25
// above and 20 below, so the line becomes 45. Without baseline items it returns 0 and leaves
// line_cross alone.
float LayoutEngine::share_baseline(std::size_t begin, std::size_t end, float inner_w, float inner_h,
                                   float& line_cross, bool place) {
  float above = 0, below = 0;
  bool any = false;
  for (std::size_t i = begin; i < end; ++i) {
    if (items_[i].align != Align::Baseline) continue;
    // A text, or a block whose first child is one, tells its baseline from its shaped text.
    // Otherwise the baseline is known once the item's subtree is placed at its final size: a
    // measuring pass takes it from an earlier placement at that size; the placing pass places
    // the item afresh (a measure in between may have moved what is inside) and keeps it so.
    const Item it = items_[i];
    float own = quick_baseline(it.node, it.target, inner_w);
    if (own < 0) {
      if (place || !placed_at(it.node, it.target, it.cross)) {
        LayoutInput ci;
        // The cross size is final already, because only stretched items are resized after this.
        ci.known_w = ci.avail_w = it.target;
        ci.known_h = ci.avail_h = it.cross;
        ci.parent_w = inner_w;
        ci.parent_h = inner_h;
        compute(it.node, ci, true);
        // The mark keeps the caller's placing loop from laying out the same subtree twice. A
        // measuring pass leaves it false. It is written by index, as compute() may have moved
        // items_.
        items_[i].placed = place;
      }
      own = frame_.nodes[it.node].baseline;
    }
    // An item without a baseline sits on the line with its bottom edge.
    const float b = own >= 0 ? own : it.cross;
    items_[i].baseline = b;
    above = std::max(above, it.m_cross_start + b);
    below = std::max(below, it.cross - b + it.m_cross_end);
    any = true;
  }
  if (any) line_cross = std::max(line_cross, above + below);
  return above;
}

// Applies insets to all children and places the absolute ones. Insets are measured from the inside
// of the border, so padding does not push an absolute child inward. In-flow shifts add to x and y,
// so each run needs positions freshly set by layout_children().
void LayoutEngine::place_absolute(int n, float w, float h) {
  const Style& s = *frame_.nodes[n].style;
  const float bl = s.border_widths.left, bt = s.border_widths.top;
  const float cb_w = std::max(0.0f, w - bl - s.border_widths.right);
  const float cb_h = std::max(0.0f, h - bt - s.border_widths.bottom);
  for (int c = frame_.nodes[n].first_child; c != kNone; c = frame_.nodes[c].next_sibling) {
    const Style& cs = *frame_.nodes[c].style;
    if (cs.position != Position::Absolute) {
      // In the flow, insets shift the box from its place without moving its siblings.
      if (auto dx = cs.insets.left.resolve(cb_w, rem_)) {
        // When both sides are given, left wins over right and top over bottom. A right inset of 10
        // moves the box 10 to the left.
        frame_.nodes[c].x += *dx;
      } else if (auto back = cs.insets.right.resolve(cb_w, rem_)) {
        frame_.nodes[c].x -= *back;
      }
      if (auto dy = cs.insets.top.resolve(cb_h, rem_)) {
        frame_.nodes[c].y += *dy;
      } else if (auto up = cs.insets.bottom.resolve(cb_h, rem_)) {
        frame_.nodes[c].y -= *up;
      }
      continue;
    }
    auto left = cs.insets.left.resolve(cb_w, rem_);
    auto right = cs.insets.right.resolve(cb_w, rem_);
    auto top = cs.insets.top.resolve(cb_h, rem_);
    auto bottom = cs.insets.bottom.resolve(cb_h, rem_);
    float ml = cs.margin.left.resolve_or_zero(cb_w, rem_);
    float mr = cs.margin.right.resolve_or_zero(cb_w, rem_);
    float mt = cs.margin.top.resolve_or_zero(cb_w, rem_);
    float mb = cs.margin.bottom.resolve_or_zero(cb_w, rem_);
    LayoutInput ci;
    ci.parent_w = cb_w;
    ci.parent_h = cb_h;
    ci.avail_w = cb_w;
    ci.avail_h = cb_h;
    // Both insets give the space between them, within the box's own minimum and maximum; a box
    // held narrower by its maximum keeps to its left (or top) inset.
    if (cs.width.is_auto() && left && right) {
      // In a containing width of 400, insets of 20 and 30 give 350 without margins. With a maximum
      // of 200 the box is 200 wide and starts at the left inset.
      ci.known_w = clampf(std::max(0.0f, cb_w - *left - *right - ml - mr),
                          resolve_len(cs.min_width, cb_w, rem_, 0),
                          resolve_len(cs.max_width, cb_w, rem_, kInfinity));
    }
    if (cs.height.is_auto() && top && bottom) {
      ci.known_h = clampf(std::max(0.0f, cb_h - *top - *bottom - mt - mb),
                          resolve_len(cs.min_height, cb_h, rem_, 0),
                          resolve_len(cs.max_height, cb_h, rem_, kInfinity));
    }
    // Anchored content is sized by what it holds, up to the window, not by its parent.
    if (frame_.nodes[c].element->kind() == Element::Kind::Anchored) {
      ci.avail_w = kInfinity;
      ci.avail_h = kInfinity;
    }
    QSizeF size = measure(c, ci);
    float cw = static_cast<float>(size.width()), ch = static_cast<float>(size.height());
    Box pb = padding_and_border(s, cb_w, rem_);
    // With a left border of 1, containing width 300, right inset 10 and a box 80 wide, x is 1 +
    // 300 - 10 - 80 = 211. Without insets the box goes to the container's content corner, whatever
    // its siblings occupy; pb already includes the border there.
    float x = left ? bl + *left + ml : right ? bl + cb_w - *right - cw - mr : pb.l + ml;
    float y = top ? bt + *top + mt : bottom ? bt + cb_h - *bottom - ch - mb : pb.t + mt;
    ci.known_w = cw;
    ci.known_h = ch;
    compute(c, ci, true);
    frame_.nodes[c].x = x;
    frame_.nodes[c].y = y;
  }
}

// Estimates how far an item can shrink along the asking container's main axis before its content
// no longer fits. The row flag describes that container, not the direction of this node.
float LayoutEngine::min_content_main(int n, bool row, float cross) {
  const Style& s = *frame_.nodes[n].style;
  const Length& main_len = row ? s.width : s.height;
  // Fixed lengths need no parent, so -1 can be passed. Sizes are border-box, so no padding is
  // added.
  if (main_len.kind == Length::Kind::Px || main_len.kind == Length::Kind::Rem) {
    return *main_len.resolve(-1, rem_);
  }
  // A clipping box can shrink to nothing as far as its content is concerned. The item's own
  // padding floor is kept by the caller.
  if ((row ? s.overflow_x : s.overflow_y) != Overflow::Visible) return 0;
  Box pb = padding_and_border(s, -1, rem_);
  const Element* e = frame_.nodes[n].element;
  if (!row) {
    // Min-content height is the content height at the given width.
    LayoutInput ci;
    ci.known_w = cross >= 0 ? cross : -1;
    return static_cast<float>(measure(n, ci).height());
  }
  if (e->kind() == Element::Kind::Text) {
    const auto& tc = std::get<TextContent>(e->content());
    return text_.min_content_width(tc.runs, frame_.text_styles[frame_.nodes[n].text_style], rem_) +
           pb.h();
  }
  if (e->kind() != Element::Kind::Div) return pb.h();
  bool child_row = s.display == Display::Flex && s.direction == FlexDirection::Row;
  float gap = child_row ? s.column_gap.resolve_or_zero(0, rem_) : 0;
  float sum = 0, widest = 0;
  int count = 0;
  for (int c = frame_.nodes[n].first_child; c != kNone; c = frame_.nodes[c].next_sibling) {
    const Style& cs = *frame_.nodes[c].style;
    if (cs.position == Position::Absolute) continue;
    // No width is known while searching for the minimum, so relative margins resolve against 0.
    float m = cs.margin.left.resolve_or_zero(0, rem_) + cs.margin.right.resolve_or_zero(0, rem_);
    float v = min_content_main(c, true, -1) + m;
    sum += v;
    widest = std::max(widest, v);
    ++count;
  }
  if (child_row && count > 1) sum += gap * static_cast<float>(count - 1);
  // Children needing 40 and 60 with a gap of 8 make a row at least 108 wide, but a column or block
  // only 60, before padding and border.
  return (child_row ? sum : widest) + pb.h();
}

}  // namespace korvo_ui::internal
