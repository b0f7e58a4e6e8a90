// korvo_ui/build.cpp — the frame steps of a window: render the root view, flatten the element
// tree into nodes (applying animations and state-dependent styles), lay it out, build the
// visible rows of virtual lists, compute window bounds and clips, run canvas prepaint, place
// native children, and drop the state of elements that were not rendered.
#include "korvo_ui/window.h"

#include "korvo_ui/element_extras.h"
#include "korvo_ui/internal/window_state.h"
#include "korvo_ui/layout.h"

#include <QtWidgets/QWidget>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <functional>
#include <utility>

namespace korvo_ui {

using internal::kNone;
using internal::Node;

namespace {

// Tooltips sit above every other overlay; a drag preview above those.
constexpr int kTooltipPriority = 1 << 20;
constexpr int kDragPreviewPriority = 1 << 21;
// Distance of a tooltip below the pointer.
constexpr float kTooltipOffsetY = 18;

bool has_text_props(const TextStyle& t) {
  return t.color || t.font_family || t.font_size || t.font_weight || t.italic || t.underline ||
         t.strikethrough || t.line_height || t.white_space || t.text_overflow || t.text_align ||
         t.line_clamp;
}

// Moves the list's top as little as brings item `ix` wholly into a viewport `vh` high, with the
// rows' heights as far as they are known (`height` estimates the others).
template <class Height>
void reveal_list_item(ListState::State& st, std::size_t ix, float vh, const Height& height) {
  // Rows above the top, a top row cut by the offset, and rows at least as high as the viewport all
  // get their top edge aligned with the viewport's.
  if (ix < st.top.item || (ix == st.top.item && st.top.offset > 0) || height(ix) >= vh) {
    st.top = {ix, 0};
    return;
  }
  float bottom = -st.top.offset;
  for (std::size_t k = st.top.item; k <= ix && bottom <= vh; ++k) bottom += height(k);
  if (bottom <= vh) return;
  // Below the viewport: the rows that fit above it, with `ix` at the bottom.
  std::size_t k = ix;
  float above = height(ix);
  while (k > 0 && above + height(k - 1) <= vh) above += height(--k);
  if (k == 0) {
    st.top = {0, 0};
    return;
  }
  // Row k - 1 is cut just enough to fill the rest. For ix 8, rows of 20 and vh 90, rows 5 to 8
  // take 80, so the top becomes {4, 20 - (90 - 80)} = {4, 10}.
  st.top = {k - 1, height(k - 1) - (vh - above)};
}

}  // namespace

// Later steps rely on what earlier ones wrote. Lists add row nodes only once their viewport is
// sized, and compute_bounds then turns parent-relative positions into window ones. Canvas
// callbacks run after that, so they see final bounds. Cleanup follows flatten and compute_bounds
// because these stamp the state still in use with the frame number.
void Window::build_frame() {
  observed_.clear();
  inner_->rendered_ids.clear();
  // The render reads the frame before (what has focus, where an element was), so that frame
  // stays whole until the new tree is made.
  Element root = root_render_ ? root_render_(*this) : div();
  inner_->frame.clear();
  // The previous tree dies here, after the nodes that pointed into it.
  inner_->root_element = std::move(root);
  if (inner_->root_element.style().display == Display::None) inner_->root_element = div();
  inner_->frame.text_styles.push_back(ResolvedTextStyle{});
  inner_->frame.root = flatten(inner_->root_element, kNone, internal::kRootPath, 0, 0);
  const std::uint64_t root_path = inner_->frame.nodes[inner_->frame.root].path;

  // The tooltip of the element the pointer rests on, and the preview of a drag, as overlays.
  inner_->tooltip_node = kNone;
  if (inner_->tooltip_path) {
    int anchor = find_path(*inner_->tooltip_path);
    ElementExtras* x = anchor == kNone ? nullptr : inner_->frame.nodes[anchor].element->extras_if();
    // A tooltip lives while its element is in this frame's tree, still has tooltip content and is
    // in the hover set as it stands before update_hover runs below; otherwise the path is dropped.
    if (x && x->tooltip && inner_->hovered.contains(*inner_->tooltip_path)) {
      Element& holder = inner_->frame.extra_elements.emplace_back(deferred(
          anchored(inner_->tooltip_at + QPointF(0, kTooltipOffsetY)).child(x->tooltip(*this)),
          kTooltipPriority));
      inner_->tooltip_node =
          flatten(holder, inner_->frame.root, internal::mix_path(root_path, 0x7001), 0, 0);
    } else {
      inner_->tooltip_path.reset();
    }
  }
  if (inner_->drag && inner_->drag->active && inner_->drag->source.preview) {
    Element& holder = inner_->frame.extra_elements.emplace_back(
        deferred(anchored(mouse_ - inner_->drag->grab_offset, Corner::TopLeft, 0)
                     .child(inner_->drag->source.preview(*this)),
                 kDragPreviewPriority));
    // Both overlays are flattened at index 0; the separate salts keep their paths, and the state
    // stored under them, apart. Text style 0 is the default one, so nothing is inherited from the
    // drag source.
    flatten(holder, inner_->frame.root, internal::mix_path(root_path, 0x7002), 0, 0);
  }

  internal::LayoutEngine engine(inner_->frame, inner_->text_cache, rem_size_);
  engine.lay_out(inner_->frame.root, static_cast<float>(size_.width()),
                 static_cast<float>(size_.height()));
  lay_out_lists(engine);
  compute_bounds(inner_->frame.root, QPointF(0, 0), QRectF(QPointF(0, 0), size_));

  update_hover(mouse_, true);
  for (std::size_t i = 0; i < inner_->frame.nodes.size(); ++i) {
    Node& nd = inner_->frame.nodes[i];
    if (nd.element->kind() != Element::Kind::Canvas) continue;
    auto& c = std::get<CanvasContent>(nd.element->content());
    if (c.prepaint) {
      QRectF b = nd.bounds;
      // Names the current canvas for canvas_key and canvas_hitbox, which work only inside the
      // callback.
      inner_->prepainting_canvas = static_cast<int>(i);
      inner_->frame.nodes[i].canvas_data = c.prepaint(b, *this);
      inner_->prepainting_canvas = kNone;
    }
  }
  for (std::size_t i = 0; i < inner_->frame.nodes.size(); ++i) {
    Node& nd = inner_->frame.nodes[i];
    if (nd.element->kind() != Element::Kind::Canvas) continue;
    auto& c = std::get<CanvasContent>(nd.element->content());
    if (c.settled_key && nd.canvas_data) c.key = c.settled_key(nd.canvas_data.get(), *this);
  }
  place_native_children();
  collect_garbage();
  inner_->text_cache.end_frame();
  inner_->svg_cache.end_frame();
  inner_->scaled_images.end_frame();
  inner_->image_cache->end_frame();
}

// Runs before flatten makes the node, so a replacement is what gets flattened. A ready picture is
// put into the content, a failed one with a fallback turns the whole element into a div, and
// otherwise the element stays as it is.
void Window::resolve_encoded_image(Element& e) {
  auto& ic = std::get<ImgContent>(e.content());
  if (!ic.encoded) return;
  const ImageCache::Lookup found = inner_->image_cache->lookup(*ic.encoded);
  if (found.state == ImageCache::State::Ready) {
    ic.image = found.image;
    return;
  }
  if (found.state != ImageCache::State::Failed || !ic.fallback) return;
  // The fallback takes the picture's box: its id, size and place among its siblings. The
  // picture's listeners are not carried over.
  Element box = div();
  box.style_mut() = e.style();
  box.id(e.element_id()).flex().items_center().justify_center().child(ic.fallback());
  e = std::move(box);
}

// Built from the canvas's path, so the key stays the same from frame to frame while the ids or
// positions that make up the path do. Outside prepaint a debug build asserts and a build with
// NDEBUG returns an empty string.
std::string Window::canvas_key() const {
  assert(inner_->prepainting_canvas != kNone && "canvas_key outside a canvas's prepaint");
  if (inner_->prepainting_canvas == kNone) return {};
  // The prefix takes 7 characters, the 64-bit path 16 hex digits and the terminator 1: exactly 24.
  char key[24];
  std::snprintf(
      key, sizeof key, "canvas:%016llx",
      static_cast<unsigned long long>(inner_->frame.nodes[inner_->prepainting_canvas].path));
  return key;
}

// The hit belongs to the canvas's parent, or to the canvas itself at the root, while the area is
// the canvas's own unclipped part.
Hitbox Window::canvas_hitbox() const {
  assert(inner_->prepainting_canvas != kNone && "canvas_hitbox outside a canvas's prepaint");
  if (inner_->prepainting_canvas == kNone) return {};
  const Node& nd = inner_->frame.nodes[inner_->prepainting_canvas];
  const Node& owner = nd.parent == kNone ? nd : inner_->frame.nodes[nd.parent];
  return Hitbox{owner.path, nd.bounds.intersected(nd.clip)};
}

// Appends e and then its descendants to the frame's nodes, parent before child, and returns e's
// index, or kNone when it is not displayed. Nodes are linked and looked up by index because the
// list grows during the recursion. Each node points at its element, so e must stay in place for as
// long as the frame is in use.
int Window::flatten(Element& e, int parent, std::uint64_t parent_path, std::size_t index,
                    int text_style) {
  if (e.style().display == Display::None) return kNone;
  // An id keeps an element's path when it moves among its siblings; without one the index counts,
  // so the third child gets 0x100000002. Hidden siblings still use up an index, so hiding one does
  // not shift the state of those after it.
  const std::uint64_t path = internal::mix_path(
      parent_path,
      e.element_id().empty() ? (0x100000000ull + index) : std::hash<std::string>{}(e.element_id()));
  if (ElementExtras* x = e.extras_if();
      x && x->animation && !(x->animation->animation.still_when_reduced && app_.reduced_motion())) {
    // Moved out first, because apply is handed e itself, extras included.
    ElementAnimation anim = std::move(*x->animation);
    x->animation.reset();
    auto key = internal::mix_path(path, std::hash<std::string>{}(anim.id));
    // try_emplace sets the start only the first time. With a start at 0 ms and a duration of 200
    // ms, a frame at 70 ms has elapsed 70 and sets animating_; from 200 ms on it no longer does. A
    // frame without the element drops the entry, so the animation then starts afresh.
    auto [it, fresh] =
        inner_->anim_state.try_emplace(key, internal::AnimState{frame_time_, frame_number_});
    it->second.last_frame = frame_number_;
    Duration elapsed = frame_time_ - it->second.start;
    if (elapsed < anim.animation.duration) animating_ = true;
    float t = anim.animation.progress(elapsed);
    if (anim.apply) e = anim.apply(std::move(e), t);
    if (e.style().display == Display::None) return kNone;
  }
  if (e.kind() == Element::Kind::Img) resolve_encoded_image(e);
  if (!e.element_id().empty() && !inner_->view_state.empty())
    inner_->rendered_ids.insert(e.element_id());

  const int idx = static_cast<int>(inner_->frame.nodes.size());
  inner_->frame.nodes.emplace_back();
  {
    Node& nd = inner_->frame.nodes.back();
    nd.element = &e;
    nd.path = path;
    nd.parent = parent;
    nd.style = &e.style();
  }
  if (parent != kNone) {
    Node& p = inner_->frame.nodes[parent];
    if (p.last_child == kNone)
      p.first_child = idx;
    else
      inner_->frame.nodes[p.last_child].next_sibling = idx;
    p.last_child = idx;
  }

  // State-dependent refinements, in the order hover, active, focus, drag-over.
  if (ElementExtras* x = e.extras_if()) {
    bool hovered = inner_->hovered.contains(path);
    bool active = inner_->press && inner_->press->paths.contains(path) && hovered;
    bool focused = x->focus && focused_ == x->focus->id();
    const DragOverStyle* over = nullptr;
    if (inner_->drag && inner_->drag->active && hovered) {
      // There is no early exit, so the last matching entry wins. An entry without accepts takes
      // each payload of its type.
      for (const auto& d : x->drag_over) {
        if (d.type == inner_->drag->source.type &&
            (!d.accepts || d.accepts(inner_->drag->source.payload.get()))) {
          over = &d;
        }
      }
    }
    inner_->frame.nodes[idx].hovered = hovered;
    inner_->frame.nodes[idx].active = active;
    const auto group_hovered = [this](const std::string& name) {
      return std::find(inner_->hovered_groups.begin(), inner_->hovered_groups.end(), name) !=
             inner_->hovered_groups.end();
    };
    bool in_group = false;
    for (const auto& [name, f] : x->group_hover) in_group = in_group || group_hovered(name);
    bool refine = (hovered && x->hover_style) || (active && x->active_style) ||
                  (focused && x->focus_style) || over || in_group;
    // The refined style is a copy owned by the frame, which leaves the element's own style
    // untouched. Group hover is applied first and later steps override it, so a background set by
    // both hover and active ends as the active one.
    if (refine) {
      Style& s = inner_->frame.styles.emplace_back(e.style());
      for (const auto& [name, f] : x->group_hover) {
        if (group_hovered(name)) f(s);
      }
      if (hovered && x->hover_style) x->hover_style(s);
      if (active && x->active_style) x->active_style(s);
      if (focused && x->focus_style) x->focus_style(s);
      if (over) over->refine(s);
      inner_->frame.nodes[idx].style = &s;
    }
    if (x->deferred_priority) {
      inner_->frame.nodes[idx].deferred = true;
      inner_->frame.deferred.push_back(internal::DeferredLayer{
          idx, *x->deferred_priority, static_cast<int>(inner_->frame.deferred.size())});
    }
  }
  const Style& style = *inner_->frame.nodes[idx].style;
  if (has_text_props(style.text)) {
    ResolvedTextStyle r = inner_->frame.text_styles[text_style].inherit(style.text, rem_size_);
    text_style = static_cast<int>(inner_->frame.text_styles.size());
    inner_->frame.text_styles.push_back(std::move(r));
  }
  inner_->frame.nodes[idx].text_style = text_style;
  if (e.kind() == Element::Kind::List) inner_->frame.lists.push_back(idx);
  if (e.kind() == Element::Kind::Anchored) inner_->frame.anchored.push_back(idx);

  // A hovered group reaches its descendants while they are flattened.
  const ElementExtras* x = e.extras_if();
  // Opened after the element's own style is settled, so its group_hover does not react to the
  // group it opens itself, and closed after its children so that siblings are not affected.
  const bool opens_group = x != nullptr && !x->group.empty() && inner_->frame.nodes[idx].hovered;
  if (opens_group) inner_->hovered_groups.push_back(x->group);
  auto& kids = e.child_elements();
  for (std::size_t i = 0; i < kids.size(); ++i) flatten(kids[i], idx, path, i, text_style);
  if (opens_group) inner_->hovered_groups.pop_back();
  return idx;
}

// Renders one item and appends it as a child of the list node. The item number serves as the index
// in the path, so a row without an id keeps its path as the list scrolls. The width is fixed and
// no height is given; a hidden row yields kNone, which the caller counts as height 0.
int Window::build_row(internal::LayoutEngine& engine, int list, std::size_t item, float width,
                      float viewport_h) {
  auto& lc = std::get<ListContent>(inner_->frame.nodes[list].element->content());
  Element& row = inner_->frame.extra_elements.emplace_back(lc.render_item(item, *this));
  int rn = flatten(row, list, inner_->frame.nodes[list].path, item,
                   inner_->frame.nodes[list].text_style);
  if (rn == kNone) return kNone;
  internal::LayoutInput in;
  in.known_w = width;
  in.avail_w = width;
  in.parent_w = width;
  in.parent_h = viewport_h;
  engine.lay_out_fit(rn, in);
  return rn;
}

// Turns st.top, an item and the pixels scrolled past its start, into placed rows. Pending requests
// come first: item, reveal, end, then pixel scroll on top of the result. Rows are then built
// downward until viewport and overdraw are full, and upward for the overdraw above and any gap at
// the end. The outcome is written back to st.top and st.visible.
void Window::lay_out_lists(internal::LayoutEngine& engine) {
  // Rows may hold lists of their own, which join inner_->frame.lists as the rows are built.
  for (std::size_t li = 0; li < inner_->frame.lists.size(); ++li) {
    const int n = inner_->frame.lists[li];
    auto& lc = std::get<ListContent>(inner_->frame.nodes[n].element->content());
    ListState::State& st = lc.state.state();
    const Style& s = *inner_->frame.nodes[n].style;
    const float w = inner_->frame.nodes[n].w, h = inner_->frame.nodes[n].h;
    const float pl = s.padding.left.resolve_or_zero(w, rem_size_) + s.border_widths.left;
    const float pt = s.padding.top.resolve_or_zero(w, rem_size_) + s.border_widths.top;
    const float vw = std::max(
        0.0f, w - pl - s.padding.right.resolve_or_zero(w, rem_size_) - s.border_widths.right);
    const float vh = std::max(
        0.0f, h - pt - s.padding.bottom.resolve_or_zero(w, rem_size_) - s.border_widths.bottom);
    if (st.heights.size() != st.count) st.heights.resize(st.count, -1.0f);
    if (vw != st.last_viewport_width) {
      std::fill(st.heights.begin(), st.heights.end(), -1.0f);  // rows rewrap at a new width
      st.last_viewport_width = vw;
    }
    st.last_viewport_height = vh;
    st.rendered.clear();
    st.visible = {0, 0};
    // Taken before the empty check, so an empty list uses the request up without a call.
    const bool report_scroll = std::exchange(st.report_scroll, false);
    if (st.count == 0) continue;

    // Rows not measured yet count as the average of those that were.
    float known_sum = 0;
    std::size_t known_n = 0;
    for (float v : st.heights) {
      if (v >= 0) {
        known_sum += v;
        ++known_n;
      }
    }
    // Measured rows of 20 and 30 give 25 for the others; 24 serves until one is measured.
    const float estimate = known_n ? known_sum / static_cast<float>(known_n) : 24.0f;
    auto height = [&](std::size_t i) { return st.heights[i] >= 0 ? st.heights[i] : estimate; };

    if (st.pending_item) {
      st.top = {std::min(*st.pending_item, st.count - 1), 0};
      st.pending_item.reset();
    }
    if (st.pending_reveal) {
      reveal_list_item(st, std::min(*std::exchange(st.pending_reveal, std::nullopt), st.count - 1),
                       vh, height);
    }
    // Following the end: kept there unless the reader moves the list this frame.
    const bool follow = st.follow_end && st.at_end && st.pending_scroll == 0;
    const bool to_end = std::exchange(st.pending_end, false) || follow;
    if (to_end) st.top = {st.count - 1, 0};
    st.top.offset += st.pending_scroll;
    st.pending_scroll = 0;
    if (st.top.item >= st.count) st.top = {st.count - 1, 0};
    // Moves the top until the offset falls inside its row. With rows of 20, {3, -30} becomes {1,
    // 10}, and the loop further down turns {1, 50} into {3, 10}.
    while (st.top.offset < 0 && st.top.item > 0) {
      --st.top.item;
      st.top.offset += height(st.top.item);
    }
    if (st.top.offset < 0) st.top.offset = 0;
    while (st.top.item + 1 < st.count && st.top.offset >= height(st.top.item)) {
      st.top.offset -= height(st.top.item);
      ++st.top.item;
    }

    struct Placed {
      int node;
      std::size_t item;
      float y;
    };
    std::vector<Placed> placed;
    float y = -st.top.offset;
    std::size_t i = st.top.item;
    while (i < st.count && y < vh + st.overdraw) {
      int rn = build_row(engine, n, i, vw, vh);
      float rh = rn == kNone ? 0.0f : inner_->frame.nodes[rn].h;
      st.heights[i] = rh;
      if (rn != kNone) placed.push_back({rn, i, y});
      y += rh;
      ++i;
    }
    if (to_end && y > vh) {
      // A last row taller than the viewport: its end, not its top, is what "the end" shows.
      const float excess = y - vh;
      for (auto& p : placed) p.y -= excess;
      st.top.offset += excess;
      y = vh;
    }
    // At the end of the list with room left: pull earlier rows in so the last row sits at the
    // bottom instead of leaving a gap.
    float deficit = (i == st.count && y < vh) ? vh - y : 0.0f;
    float top_y = -st.top.offset;
    std::size_t j = st.top.item;
    // For a viewport of 100 with only the last row of 20 built and no overdraw, the deficit is 80:
    // four earlier rows of 20 are built, top_y reaches -80 and the shift below puts the last row
    // at 80.
    while (j > 0 && top_y > -st.overdraw - deficit) {
      --j;
      int rn = build_row(engine, n, j, vw, vh);
      float rh = rn == kNone ? 0.0f : inner_->frame.nodes[rn].h;
      st.heights[j] = rh;
      top_y -= rh;
      if (rn != kNone) placed.push_back({rn, j, top_y});
    }
    // Limited to the height found above the viewport, so a list shorter than the viewport stays at
    // its top.
    float shift = std::min(deficit, std::max(0.0f, -top_y));
    // Half a pixel of slack: row heights are fractional.
    if (st.follow_end) st.at_end = i == st.count && y <= vh + 0.5f;
    // Rows only in the overdraw above contribute nothing when there is no shift to make.
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.item < b.item; });
    bool first_visible = true;
    for (auto& p : placed) {
      p.y += shift;
      inner_->frame.nodes[p.node].x = pl;
      inner_->frame.nodes[p.node].y = pt + p.y;
      st.rendered.push_back(p.item);
      float rh = inner_->frame.nodes[p.node].h;
      // Rows in the overdraw are built but not counted as visible. The first visible row becomes
      // the new top, so one at y -10 is stored with offset 10, and visible is half open: rows 4 to
      // 8 give {4, 9}.
      if (p.y + rh > 0 && p.y < vh) {
        if (first_visible) {
          st.visible.first = p.item;
          st.top = {p.item, -p.y};
          first_visible = false;
        }
        st.visible.second = p.item + 1;
      }
    }
    if (report_scroll && st.scroll_handler) st.scroll_handler(st.visible.first);
  }
}

// Walks down from n, passing each child its origin and clip. bounds holds the full box and clip
// the area it may show in, kept apart; the scroll offset and the clip from overflow apply to the
// children, not to the node itself.
void Window::compute_bounds(int n, QPointF origin, QRectF clip) {
  Node& nd = inner_->frame.nodes[n];
  QPointF pos = origin + QPointF(nd.x, nd.y);
  const QRectF window_rect(QPointF(0, 0), size_);
  if (nd.element->kind() == Element::Kind::Anchored) {
    const auto& a = std::get<AnchoredContent>(nd.element->content());
    QPointF p = a.position.value_or(pos);
    double w = nd.w, h = nd.h;
    if (a.anchor == Corner::TopRight || a.anchor == Corner::BottomRight) p.rx() -= w;
    if (a.anchor == Corner::BottomLeft || a.anchor == Corner::BottomRight) p.ry() -= h;
    double m = a.margin;
    // In a window 400 wide with margin 8, a box of 120 asked to stand at 350 is moved to 272. The
    // outer max wins for a box larger than the window, which then starts at the margin.
    p.setX(std::max(m, std::min(p.x(), size_.width() - m - w)));
    p.setY(std::max(m, std::min(p.y(), size_.height() - m - h)));
    pos = p;
    clip = window_rect;
  }
  if (nd.deferred) clip = window_rect;
  nd.bounds = QRectF(pos, QSizeF(nd.w, nd.h));
  nd.clip = clip;
  const Style& s = *nd.style;

  QPointF scroll(0, 0);
  if (s.overflow_x == Overflow::Scroll || s.overflow_y == Overflow::Scroll) {
    QPointF max_off(s.overflow_x == Overflow::Scroll ? std::max(0.0f, nd.content_w - nd.w) : 0,
                    s.overflow_y == Overflow::Scroll ? std::max(0.0f, nd.content_h - nd.h) : 0);
    ElementExtras* x = nd.element->extras_if();
    ScrollHandle::State* hs = x && x->scroll ? &x->scroll->state() : nullptr;
    auto& ps = inner_->path_state[nd.path];
    ps.last_frame = frame_number_;
    QPointF off = hs ? hs->offset : ps.scroll;
    // Scrolls by the least that shows the child: at y 250 and 40 high in a box of 200, offset 0
    // becomes 90. Children with display None have no node and are not counted.
    if (hs && hs->pending_item) {
      int k = 0;
      for (int c = nd.first_child; c != kNone; c = inner_->frame.nodes[c].next_sibling, ++k) {
        if (static_cast<std::size_t>(k) != *hs->pending_item) continue;
        const Node& cn = inner_->frame.nodes[c];
        if (cn.y < off.y())
          off.setY(cn.y);
        else if (cn.y + cn.h > off.y() + nd.h)
          off.setY(cn.y + cn.h - nd.h);
        if (cn.x < off.x())
          off.setX(cn.x);
        else if (cn.x + cn.w > off.x() + nd.w)
          off.setX(cn.x + cn.w - nd.w);
      }
      hs->pending_item.reset();
    }
    // Clamped in each frame, so an offset left over from longer content is pulled back; on an axis
    // that does not scroll the maximum is 0.
    off.setX(std::clamp(off.x(), 0.0, max_off.x()));
    off.setY(std::clamp(off.y(), 0.0, max_off.y()));
    ps.scroll = off;
    nd.scroll = off;
    scroll = off;
    if (hs) {
      hs->offset = off;
      hs->max_offset = max_off;
      hs->bounds = nd.bounds;
      hs->child_bounds.clear();
      for (int c = nd.first_child; c != kNone; c = inner_->frame.nodes[c].next_sibling) {
        const Node& cn = inner_->frame.nodes[c];
        // The scroll offset is not subtracted: these are the places the children have at offset 0.
        hs->child_bounds.push_back(QRectF(pos + QPointF(cn.x, cn.y), QSizeF(cn.w, cn.h)));
      }
    }
  }
  QRectF child_clip = clip;
  // Each axis clips by itself, so a box can scroll vertically and still let children overhang its
  // sides.
  if (s.overflow_x != Overflow::Visible) {
    child_clip.setLeft(std::max(child_clip.left(), nd.bounds.left()));
    child_clip.setRight(std::min(child_clip.right(), nd.bounds.right()));
  }
  if (s.overflow_y != Overflow::Visible) {
    child_clip.setTop(std::max(child_clip.top(), nd.bounds.top()));
    child_clip.setBottom(std::min(child_clip.bottom(), nd.bounds.bottom()));
  }
  for (int c = nd.first_child; c != kNone; c = inner_->frame.nodes[c].next_sibling) {
    compute_bounds(c, pos - scroll, child_clip);
  }
}

// Moves the real widgets to where their nodes ended up and hides those no longer shown. The list
// from the last frame holds QPointers, which turn null when a widget is deleted in between.
void Window::place_native_children() {
  std::vector<QPointer<QWidget>> shown;
  QWidget* parent = platform_->native_parent();
  for (const Node& nd : inner_->frame.nodes) {
    if (nd.element->kind() != Element::Kind::Native) continue;
    QWidget* w = std::get<NativeContent>(nd.element->content()).widget;
    if (w == nullptr) continue;
    // QWidget::setParent hides the widget, which is why it is shown again below.
    if (parent && w->parentWidget() != parent) w->setParent(parent);
    w->setGeometry(nd.bounds.toAlignedRect());
    if (!nd.clip.intersects(nd.bounds) || !nd.style->visible) {
      w->hide();
      continue;
    }
    if (parent && w->isHidden()) w->show();
    shown.push_back(w);
  }
  for (const auto& w : inner_->native_shown) {
    if (w && std::find(shown.begin(), shown.end(), w) == shown.end()) w->hide();
  }
  inner_->native_shown = std::move(shown);

  // A tooltip that overlaps a native child cannot be painted by this window above it; the
  // platform shows it as a floating window instead.
  std::optional<QRectF> floating;
  if (inner_->tooltip_node != kNone) {
    QRectF tb = inner_->frame.nodes[inner_->tooltip_node].bounds;
    int content = inner_->frame.nodes[inner_->tooltip_node].first_child;
    if (content != kNone) tb = inner_->frame.nodes[content].bounds;
    for (const auto& w : inner_->native_shown) {
      if (w && QRectF(w->geometry()).intersects(tb)) floating = tb;
    }
  }
  // Called in each frame, with no rectangle when there is no tooltip or it overlaps no widget.
  platform_->show_floating_tooltip(floating);
}

// Drops state not stamped with this frame's number, so an element left out for a single frame
// loses its stored scroll offset and animation start. View state is keyed by element id and also
// stays when that id was rendered.
void Window::collect_garbage() {
  const std::uint64_t f = frame_number_;
  std::erase_if(inner_->path_state, [f](const auto& kv) { return kv.second.last_frame != f; });
  std::erase_if(inner_->anim_state, [f](const auto& kv) { return kv.second.last_frame != f; });
  std::erase_if(inner_->view_state, [&](const auto& kv) {
    return kv.second.last_frame != f && !inner_->rendered_ids.contains(kv.first);
  });
}

}  // namespace korvo_ui
