// korvo_ui/build.cpp — the frame steps of a window: render the root view, flatten the element
// tree into nodes (applying animations and state-dependent styles), lay it out, build the
// visible rows of virtual lists, compute window bounds and clips, run canvas prepaint, place
// native children, and drop the state of elements that were not rendered.
#include "korvo_ui/window.h"

#include <QtWidgets/QWidget>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <functional>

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

}  // namespace

void Window::build_frame() {
  observed_.clear();
  rendered_ids_.clear();
  frame_.clear();
  Element root = root_render_ ? root_render_(*this) : div();
  // The previous tree dies here, after the nodes that pointed into it.
  root_element_ = std::move(root);
  if (root_element_.style().display == Display::None) root_element_ = div();
  frame_.text_styles.push_back(ResolvedTextStyle{});
  frame_.root = flatten(root_element_, kNone, internal::kRootPath, 0, 0);
  const std::uint64_t root_path = frame_.nodes[frame_.root].path;

  // The tooltip of the element the pointer rests on, and the preview of a drag, as overlays.
  tooltip_node_ = kNone;
  if (tooltip_path_) {
    int anchor = find_path(*tooltip_path_);
    ElementExtras* x = anchor == kNone ? nullptr : frame_.nodes[anchor].element->extras_if();
    if (x && x->tooltip && hovered_.contains(*tooltip_path_)) {
      Element& holder = frame_.extra_elements.emplace_back(
          deferred(anchored(tooltip_at_ + QPointF(0, kTooltipOffsetY)).child(x->tooltip(*this)),
                   kTooltipPriority));
      tooltip_node_ = flatten(holder, frame_.root, internal::mix_path(root_path, 0x7001), 0, 0);
    } else {
      tooltip_path_.reset();
    }
  }
  if (drag_ && drag_->active && drag_->source.preview) {
    Element& holder = frame_.extra_elements.emplace_back(
        deferred(anchored(mouse_ - drag_->grab_offset, Corner::TopLeft, 0)
                     .child(drag_->source.preview(*this)),
                 kDragPreviewPriority));
    flatten(holder, frame_.root, internal::mix_path(root_path, 0x7002), 0, 0);
  }

  internal::LayoutEngine engine(frame_, text_cache_, rem_size_);
  engine.lay_out(frame_.root, static_cast<float>(size_.width()),
                 static_cast<float>(size_.height()));
  lay_out_lists(engine);
  compute_bounds(frame_.root, QPointF(0, 0), QRectF(QPointF(0, 0), size_));

  update_hover(mouse_, true);
  for (std::size_t i = 0; i < frame_.nodes.size(); ++i) {
    Node& nd = frame_.nodes[i];
    if (nd.element->kind() != Element::Kind::Canvas) continue;
    auto& c = std::get<CanvasContent>(nd.element->content());
    if (c.prepaint) {
      QRectF b = nd.bounds;
      prepainting_canvas_ = static_cast<int>(i);
      frame_.nodes[i].canvas_data = c.prepaint(b, *this);
      prepainting_canvas_ = kNone;
    }
  }
  for (std::size_t i = 0; i < frame_.nodes.size(); ++i) {
    Node& nd = frame_.nodes[i];
    if (nd.element->kind() != Element::Kind::Canvas) continue;
    auto& c = std::get<CanvasContent>(nd.element->content());
    if (c.settled_key && nd.canvas_data) c.key = c.settled_key(nd.canvas_data.get(), *this);
  }
  place_native_children();
  collect_garbage();
  text_cache_.end_frame();
  svg_cache_.end_frame();
}

std::string Window::canvas_key() const {
  assert(prepainting_canvas_ != kNone && "canvas_key outside a canvas's prepaint");
  if (prepainting_canvas_ == kNone) return {};
  char key[24];
  std::snprintf(key, sizeof key, "canvas:%016llx",
                static_cast<unsigned long long>(frame_.nodes[prepainting_canvas_].path));
  return key;
}

Hitbox Window::canvas_hitbox() const {
  assert(prepainting_canvas_ != kNone && "canvas_hitbox outside a canvas's prepaint");
  if (prepainting_canvas_ == kNone) return {};
  const Node& nd = frame_.nodes[prepainting_canvas_];
  const Node& owner = nd.parent == kNone ? nd : frame_.nodes[nd.parent];
  return Hitbox{owner.path, nd.bounds.intersected(nd.clip)};
}

int Window::flatten(Element& e, int parent, std::uint64_t parent_path, std::size_t index,
                    int text_style) {
  if (e.style().display == Display::None) return kNone;
  const std::uint64_t path = internal::mix_path(
      parent_path,
      e.element_id().empty() ? (0x100000000ull + index) : std::hash<std::string>{}(e.element_id()));
  if (ElementExtras* x = e.extras_if();
      x && x->animation && !(x->animation->animation.still_when_reduced && app_.reduced_motion())) {
    ElementAnimation anim = std::move(*x->animation);
    x->animation.reset();
    auto key = internal::mix_path(path, std::hash<std::string>{}(anim.id));
    auto [it, fresh] = anim_state_.try_emplace(key, AnimState{frame_time_, frame_number_});
    it->second.last_frame = frame_number_;
    Duration elapsed = frame_time_ - it->second.start;
    if (elapsed < anim.animation.duration) animating_ = true;
    float t = anim.animation.progress(elapsed);
    if (anim.apply) e = anim.apply(std::move(e), t);
    if (e.style().display == Display::None) return kNone;
  }
  if (!e.element_id().empty() && !view_state_.empty()) rendered_ids_.insert(e.element_id());

  const int idx = static_cast<int>(frame_.nodes.size());
  frame_.nodes.emplace_back();
  {
    Node& nd = frame_.nodes.back();
    nd.element = &e;
    nd.path = path;
    nd.parent = parent;
    nd.style = &e.style();
  }
  if (parent != kNone) {
    Node& p = frame_.nodes[parent];
    if (p.last_child == kNone)
      p.first_child = idx;
    else
      frame_.nodes[p.last_child].next_sibling = idx;
    p.last_child = idx;
  }

  // State-dependent refinements, in the order hover, active, focus, drag-over.
  if (ElementExtras* x = e.extras_if()) {
    bool hovered = hovered_.contains(path);
    bool active = press_ && press_->paths.contains(path) && hovered;
    bool focused = x->focus && focused_ == x->focus->id();
    const DragOverStyle* over = nullptr;
    if (drag_ && drag_->active && hovered) {
      for (const auto& d : x->drag_over) {
        if (d.type == drag_->source.type &&
            (!d.accepts || d.accepts(drag_->source.payload.get()))) {
          over = &d;
        }
      }
    }
    frame_.nodes[idx].hovered = hovered;
    frame_.nodes[idx].active = active;
    const auto group_hovered = [this](const std::string& name) {
      return std::find(hovered_groups_.begin(), hovered_groups_.end(), name) !=
             hovered_groups_.end();
    };
    bool in_group = false;
    for (const auto& [name, f] : x->group_hover) in_group = in_group || group_hovered(name);
    bool refine = (hovered && x->hover_style) || (active && x->active_style) ||
                  (focused && x->focus_style) || over || in_group;
    if (refine) {
      Style& s = frame_.styles.emplace_back(e.style());
      for (const auto& [name, f] : x->group_hover) {
        if (group_hovered(name)) f(s);
      }
      if (hovered && x->hover_style) x->hover_style(s);
      if (active && x->active_style) x->active_style(s);
      if (focused && x->focus_style) x->focus_style(s);
      if (over) over->refine(s);
      frame_.nodes[idx].style = &s;
    }
    if (x->deferred_priority) {
      frame_.nodes[idx].deferred = true;
      frame_.deferred.push_back(internal::DeferredLayer{idx, *x->deferred_priority,
                                                        static_cast<int>(frame_.deferred.size())});
    }
  }
  const Style& style = *frame_.nodes[idx].style;
  if (has_text_props(style.text)) {
    ResolvedTextStyle r = frame_.text_styles[text_style].inherit(style.text, rem_size_);
    text_style = static_cast<int>(frame_.text_styles.size());
    frame_.text_styles.push_back(std::move(r));
  }
  frame_.nodes[idx].text_style = text_style;
  if (e.kind() == Element::Kind::List) frame_.lists.push_back(idx);
  if (e.kind() == Element::Kind::Anchored) frame_.anchored.push_back(idx);

  // A hovered group reaches its descendants while they are flattened.
  const ElementExtras* x = e.extras_if();
  const bool opens_group = x != nullptr && !x->group.empty() && frame_.nodes[idx].hovered;
  if (opens_group) hovered_groups_.push_back(x->group);
  auto& kids = e.child_elements();
  for (std::size_t i = 0; i < kids.size(); ++i) flatten(kids[i], idx, path, i, text_style);
  if (opens_group) hovered_groups_.pop_back();
  return idx;
}

int Window::build_row(internal::LayoutEngine& engine, int list, std::size_t item, float width,
                      float viewport_h) {
  auto& lc = std::get<ListContent>(frame_.nodes[list].element->content());
  Element& row = frame_.extra_elements.emplace_back(lc.render_item(item, *this));
  int rn = flatten(row, list, frame_.nodes[list].path, item, frame_.nodes[list].text_style);
  if (rn == kNone) return kNone;
  internal::LayoutInput in;
  in.known_w = width;
  in.avail_w = width;
  in.parent_w = width;
  in.parent_h = viewport_h;
  engine.lay_out_fit(rn, in);
  return rn;
}

void Window::lay_out_lists(internal::LayoutEngine& engine) {
  // Rows may hold lists of their own, which join frame_.lists as the rows are built.
  for (std::size_t li = 0; li < frame_.lists.size(); ++li) {
    const int n = frame_.lists[li];
    auto& lc = std::get<ListContent>(frame_.nodes[n].element->content());
    ListState::State& st = lc.state.state();
    const Style& s = *frame_.nodes[n].style;
    const float w = frame_.nodes[n].w, h = frame_.nodes[n].h;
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
    const float estimate = known_n ? known_sum / static_cast<float>(known_n) : 24.0f;
    auto height = [&](std::size_t i) { return st.heights[i] >= 0 ? st.heights[i] : estimate; };

    if (st.pending_item) {
      st.top = {std::min(*st.pending_item, st.count - 1), 0};
      st.pending_item.reset();
    }
    st.top.offset += st.pending_scroll;
    st.pending_scroll = 0;
    if (st.top.item >= st.count) st.top = {st.count - 1, 0};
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
      float rh = rn == kNone ? 0.0f : frame_.nodes[rn].h;
      st.heights[i] = rh;
      if (rn != kNone) placed.push_back({rn, i, y});
      y += rh;
      ++i;
    }
    // At the end of the list with room left: pull earlier rows in so the last row sits at the
    // bottom instead of leaving a gap.
    float deficit = (i == st.count && y < vh) ? vh - y : 0.0f;
    float top_y = -st.top.offset;
    std::size_t j = st.top.item;
    while (j > 0 && top_y > -st.overdraw - deficit) {
      --j;
      int rn = build_row(engine, n, j, vw, vh);
      float rh = rn == kNone ? 0.0f : frame_.nodes[rn].h;
      st.heights[j] = rh;
      top_y -= rh;
      if (rn != kNone) placed.push_back({rn, j, top_y});
    }
    float shift = std::min(deficit, std::max(0.0f, -top_y));
    // Rows only in the overdraw above contribute nothing when there is no shift to make.
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.item < b.item; });
    bool first_visible = true;
    for (auto& p : placed) {
      p.y += shift;
      frame_.nodes[p.node].x = pl;
      frame_.nodes[p.node].y = pt + p.y;
      st.rendered.push_back(p.item);
      float rh = frame_.nodes[p.node].h;
      if (p.y + rh > 0 && p.y < vh) {
        if (first_visible) {
          st.visible.first = p.item;
          st.top = {p.item, -p.y};
          first_visible = false;
        }
        st.visible.second = p.item + 1;
      }
    }
  }
}

void Window::compute_bounds(int n, QPointF origin, QRectF clip) {
  Node& nd = frame_.nodes[n];
  QPointF pos = origin + QPointF(nd.x, nd.y);
  const QRectF window_rect(QPointF(0, 0), size_);
  if (nd.element->kind() == Element::Kind::Anchored) {
    const auto& a = std::get<AnchoredContent>(nd.element->content());
    QPointF p = a.position.value_or(pos);
    double w = nd.w, h = nd.h;
    if (a.anchor == Corner::TopRight || a.anchor == Corner::BottomRight) p.rx() -= w;
    if (a.anchor == Corner::BottomLeft || a.anchor == Corner::BottomRight) p.ry() -= h;
    double m = a.margin;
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
    auto& ps = path_state_[nd.path];
    ps.last_frame = frame_number_;
    QPointF off = hs ? hs->offset : ps.scroll;
    if (hs && hs->pending_item) {
      int k = 0;
      for (int c = nd.first_child; c != kNone; c = frame_.nodes[c].next_sibling, ++k) {
        if (static_cast<std::size_t>(k) != *hs->pending_item) continue;
        const Node& cn = frame_.nodes[c];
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
      for (int c = nd.first_child; c != kNone; c = frame_.nodes[c].next_sibling) {
        const Node& cn = frame_.nodes[c];
        hs->child_bounds.push_back(QRectF(pos + QPointF(cn.x, cn.y), QSizeF(cn.w, cn.h)));
      }
    }
  }
  QRectF child_clip = clip;
  if (s.overflow_x != Overflow::Visible) {
    child_clip.setLeft(std::max(child_clip.left(), nd.bounds.left()));
    child_clip.setRight(std::min(child_clip.right(), nd.bounds.right()));
  }
  if (s.overflow_y != Overflow::Visible) {
    child_clip.setTop(std::max(child_clip.top(), nd.bounds.top()));
    child_clip.setBottom(std::min(child_clip.bottom(), nd.bounds.bottom()));
  }
  for (int c = nd.first_child; c != kNone; c = frame_.nodes[c].next_sibling) {
    compute_bounds(c, pos - scroll, child_clip);
  }
}

void Window::place_native_children() {
  std::vector<QPointer<QWidget>> shown;
  QWidget* parent = platform_->native_parent();
  for (const Node& nd : frame_.nodes) {
    if (nd.element->kind() != Element::Kind::Native) continue;
    QWidget* w = std::get<NativeContent>(nd.element->content()).widget;
    if (w == nullptr) continue;
    if (parent && w->parentWidget() != parent) w->setParent(parent);
    w->setGeometry(nd.bounds.toAlignedRect());
    if (!nd.clip.intersects(nd.bounds) || !nd.style->visible) {
      w->hide();
      continue;
    }
    if (parent && w->isHidden()) w->show();
    shown.push_back(w);
  }
  for (const auto& w : native_shown_) {
    if (w && std::find(shown.begin(), shown.end(), w) == shown.end()) w->hide();
  }
  native_shown_ = std::move(shown);

  // A tooltip that overlaps a native child cannot be painted by this window above it; the
  // platform shows it as a floating window instead.
  std::optional<QRectF> floating;
  if (tooltip_node_ != kNone) {
    QRectF tb = frame_.nodes[tooltip_node_].bounds;
    int content = frame_.nodes[tooltip_node_].first_child;
    if (content != kNone) tb = frame_.nodes[content].bounds;
    for (const auto& w : native_shown_) {
      if (w && QRectF(w->geometry()).intersects(tb)) floating = tb;
    }
  }
  platform_->show_floating_tooltip(floating);
}

void Window::collect_garbage() {
  const std::uint64_t f = frame_number_;
  std::erase_if(path_state_, [f](const auto& kv) { return kv.second.last_frame != f; });
  std::erase_if(anim_state_, [f](const auto& kv) { return kv.second.last_frame != f; });
  std::erase_if(view_state_, [&](const auto& kv) {
    return kv.second.last_frame != f && !rendered_ids_.contains(kv.first);
  });
}

}  // namespace korvo_ui
