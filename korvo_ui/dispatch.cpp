// korvo_ui/dispatch.cpp — hit testing and event dispatch through the last frame's tree: pointer
// events in a capture phase (root to target) and a bubble phase (target to root), with
// stop-propagation; clicks with click counts; press-outside; hover; drags with typed payloads;
// wheel scrolling; keys through the first listeners, bindings, then key listeners along the
// focus path (IME and typed text are in input_method.cpp).
#include "korvo_ui/window.h"

#include "korvo_ui/element_extras.h"
#include "korvo_ui/internal/window_state.h"

#include <QtCore/QLineF>

#include <algorithm>

namespace korvo_ui {

using internal::kNone;
using internal::Node;

namespace {

// The right and bottom edges are excluded, so a point on a shared edge belongs to one box only:
// with boxes 0 to 10 and 10 to 20, x = 10 is in the second. An empty rectangle contains nothing.
bool inside(const QRectF& r, QPointF p) {
  return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

double distance(QPointF a, QPointF b) { return QLineF(a, b).length(); }

template <class E>
bool button_matches(const Listener<E>& l, MouseButton b) {
  // A listener registered without a button accepts them all.
  return !l.button || *l.button == b;
}

// Runs the listeners of `member` along `path` for `e`: capture root→target, then bubble
// target→root. Returns false when a listener stopped propagation.
template <class E, class Member>
bool run_phases(const internal::Frame& frame, const std::vector<int>& path, const E& e,
                EventContext& cx, Member member, std::optional<MouseButton> button) {
  cx.set_phase(DispatchPhase::Capture);
  for (int n : path) {
    ElementExtras* x = frame.nodes[n].element->extras_if();
    if (!x) continue;
    for (auto& l : x->*member) {
      // The button is checked only when the caller passes one; moves, wheel and key events pass
      // nullopt.
      if (l.phase != DispatchPhase::Capture || (button && !button_matches(l, *button))) continue;
      // The context is shared by the whole run, so the bounds are set again before each listener
      // to describe its own element.
      cx.set_bounds(frame.nodes[n].bounds);
      l.fn(e, cx);
      // A stop also skips the remaining listeners of the same element, and a stop during capture
      // means the bubble phase never runs.
      if (!cx.propagating()) return false;
    }
  }
  cx.set_phase(DispatchPhase::Bubble);
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    ElementExtras* x = frame.nodes[*it].element->extras_if();
    if (!x) continue;
    for (auto& l : x->*member) {
      if (l.phase != DispatchPhase::Bubble || (button && !button_matches(l, *button))) continue;
      cx.set_bounds(frame.nodes[*it].bounds);
      l.fn(e, cx);
      if (!cx.propagating()) return false;
    }
  }
  return true;
}

}  // namespace

// The recursion goes to the end of the sibling chain before testing anything, so siblings A, B, C
// are tried as C, B, A.
int Window::hit_children(int first, QPointF p) const {
  // Later siblings paint on top, so they are tested first.
  if (first == kNone) return kNone;
  int later = hit_children(inner_->frame.nodes[first].next_sibling, p);
  if (later != kNone) return later;
  if (inner_->frame.nodes[first].deferred) return kNone;  // tested with the overlay layers
  return hit_node(first, p);
}

// An invisible node hides its whole subtree, while pointer_through takes out only the node itself.
// Children are tried first and without checking the parent's bounds, so a child that sticks out
// can still be hit where its clip allows.
int Window::hit_node(int n, QPointF p) const {
  const Node& nd = inner_->frame.nodes[n];
  if (!nd.style->visible) return kNone;
  int c = hit_children(nd.first_child, p);
  if (c != kNone) return c;
  if (!nd.style->pointer_through && inside(nd.bounds, p) && inside(nd.clip, p)) return n;
  return kNone;
}

// The bounds are compared with the current pointer, while the hovered set comes from the last
// update_hover. Needing both means an element covered by an unrelated one does not count as
// hovered, although ancestors of the hit element do.
bool Window::is_hovered(const Hitbox& h) const {
  return inner_->mouse_inside && inside(h.bounds, mouse_) && inner_->hovered.contains(h.owner);
}

std::vector<int> Window::hit_path(QPointF p) const {
  std::vector<int> path;
  if (inner_->frame.root == kNone) return path;
  int hit = kNone;
  // Sorting a copy leaves the frame's own layer order unchanged.
  std::vector<internal::DeferredLayer> layers = inner_->frame.deferred;
  std::sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) {
    // Higher priority comes first, and among equals the later layer. Priorities 0, 1, 0 in orders
    // 0, 1, 2 are tested as order 1, 2, 0.
    return a.priority != b.priority ? a.priority > b.priority : a.order > b.order;
  });
  for (const auto& layer : layers) {
    hit = hit_node(layer.node, p);
    if (hit != kNone) break;
  }
  if (hit == kNone) hit = hit_node(inner_->frame.root, p);
  // Climbing by parent means a hit in an overlay also includes the elements it was declared under.
  // The path is empty when nothing was hit.
  for (int n = hit; n != kNone; n = inner_->frame.nodes[n].parent) path.push_back(n);
  std::reverse(path.begin(), path.end());
  return path;
}

std::vector<int> Window::focus_path() const {
  std::vector<int> path;
  if (inner_->frame.root == kNone) return path;
  // Keys go to the root when nothing has focus or the focused element is not in this frame, so
  // root listeners and bindings still work.
  int target = inner_->frame.root;
  if (focused_) {
    for (int i = 0; i < static_cast<int>(inner_->frame.nodes.size()); ++i) {
      const ElementExtras* x = inner_->frame.nodes[i].element->extras_if();
      if (x && x->focus && x->focus->id() == *focused_) {
        target = i;
        break;
      }
    }
  }
  for (int n = target; n != kNone; n = inner_->frame.nodes[n].parent) path.push_back(n);
  std::reverse(path.begin(), path.end());
  return path;
}

// Hover is remembered by path id rather than node index, because an index has meaning only within
// one frame. The set covers the hit element and all its ancestors.
void Window::update_hover(QPointF p, bool from_frame) {
  std::vector<int> path = inner_->mouse_inside ? hit_path(p) : std::vector<int>{};
  std::unordered_set<std::uint64_t> now;
  for (int n : path) now.insert(inner_->frame.nodes[n].path);
  if (now != inner_->hovered) {
    bool restyle = false;
    // Callbacks are collected here and run only after the hovered set is replaced, so one that
    // asks is_hovered gets the new state. The pointers lead into the current frame's extras.
    std::vector<std::pair<std::function<void(bool, Window&)>*, bool>> changes;
    for (const Node& nd : inner_->frame.nodes) {
      ElementExtras* x = nd.element->extras_if();
      if (!x) continue;
      bool was = inner_->hovered.contains(nd.path), is = now.contains(nd.path);
      if (was == is) continue;
      // Only elements whose look can depend on hover request a frame, so crossing plain boxes
      // costs no repaint.
      if (x->hover_style || x->active_style || !x->drag_over.empty() || x->tooltip ||
          !x->group.empty()) {
        restyle = true;
      }
      for (auto& f : x->hover_change) changes.emplace_back(&f, is);
    }
    inner_->hovered = std::move(now);
    for (auto& [f, is] : changes) (*f)(is, *this);
    if (restyle) request_frame();
  }
  CursorStyle cursor = CursorStyle::Arrow;
  // The innermost element that sets a cursor wins; an active in-app drag then overrides it.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (inner_->frame.nodes[*it].style->cursor_set) {
      cursor = inner_->frame.nodes[*it].style->cursor_style;
      break;
    }
  }
  if (inner_->drag && inner_->drag->active && !inner_->drag->external)
    cursor = CursorStyle::Grabbing;
  platform_->set_cursor(cursor);
  // A refresh made from a frame leaves the tooltip alone, so only pointer input starts, moves or
  // hides one.
  if (!from_frame) update_tooltip(path);
}

// A tooltip is first a candidate with a running timer and then, when the timer fires, the shown
// path. The nearest element with a tooltip supplies it, and an active drag suppresses it.
void Window::update_tooltip(const std::vector<int>& path) {
  std::optional<std::uint64_t> want;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const ElementExtras* x = inner_->frame.nodes[*it].element->extras_if();
    if (x && x->tooltip) {
      want = inner_->frame.nodes[*it].path;
      break;
    }
  }
  if (inner_->drag && inner_->drag->active) want.reset();
  if (inner_->tooltip_path && want == inner_->tooltip_path)
    return;  // shown; it stays where it appeared
  if (inner_->tooltip_path) {
    inner_->tooltip_path.reset();
    request_frame();
  }
  // Moving about within the same element keeps the running timer, otherwise a slightly unsteady
  // pointer would restart the delay each time.
  if (want == inner_->tooltip_candidate && inner_->tooltip_timer.pending()) return;
  inner_->tooltip_candidate = want;
  inner_->tooltip_timer.cancel();
  if (!want) return;
  inner_->tooltip_timer = app_.run_after(kTooltipDelay, [this, p = *want] {
    // The pointer may have moved on during the delay, so the candidate and the hover are both
    // checked again. The position is read now, so the tooltip appears where the pointer came to
    // rest.
    if (inner_->tooltip_candidate == p && inner_->hovered.contains(p)) {
      inner_->tooltip_path = p;
      inner_->tooltip_at = mouse_;
      request_frame();
    }
  });
}

void Window::mouse_down(QPointF pos, MouseButton button, Modifiers mods) {
  mouse_ = pos;
  inner_->mouse_inside = true;
  const Instant now = app_.now();
  int count = 1;
  // Distance and time are measured from the previous press, not the first of the series. Three
  // quick left presses in place count 1, 2, 3; a right press in between starts again at 1.
  if (inner_->last_down && inner_->last_down->button == button &&
      now - inner_->last_down_at <= kMultiClickInterval &&
      distance(inner_->last_down->position, pos) <= kMultiClickDistance) {
    count = inner_->last_down->click_count + 1;
  }
  MouseDownEvent ev{pos, button, mods, count};
  inner_->last_down = ev;
  inner_->last_down_at = now;
  inner_->held_button = button;
  update_hover(pos, false);
  inner_->tooltip_timer.cancel();
  if (inner_->tooltip_path) {
    inner_->tooltip_path.reset();
    request_frame();
  }
  const std::vector<int> path = hit_path(pos);

  for (const Node& nd : inner_->frame.nodes) {
    ElementExtras* x = nd.element->extras_if();
    // Outside is judged by the element's own rectangle alone. These listeners run before the
    // normal phases and each gets a fresh context, so none can silence another or stop the press.
    if (!x || x->mouse_down_out.empty() || inside(nd.bounds, pos)) continue;
    for (auto& f : x->mouse_down_out) {
      EventContext ocx(*this, DispatchPhase::Bubble);
      ocx.set_bounds(nd.bounds);
      f(ev, ocx);
    }
  }

  EventContext cx(*this, DispatchPhase::Capture);
  bool went_through = run_phases(inner_->frame, path, ev, cx, &ElementExtras::mouse_down, button);

  // The press is kept even when a listener stopped it. It stores path ids, so mouse_up can still
  // match the elements if a new frame has been built in between.
  inner_->press = internal::Press{ev, {}, now};
  for (int n : path) inner_->press->paths.insert(inner_->frame.nodes[n].path);
  inner_->drag.reset();
  if (button == MouseButton::Left) {
    // The innermost focusable element takes focus, even if propagation was stopped. If there is
    // none on the path, focus stays where it was.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      const ElementExtras* x = inner_->frame.nodes[*it].element->extras_if();
      if (x && x->focus) {
        focus(*x->focus);
        break;
      }
    }
    // Stopping the press prevents both dragging and window moves, so a control inside a move area
    // can keep its press. Otherwise the nearest element offering either one wins.
    if (went_through) {
      for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const ElementExtras* x = inner_->frame.nodes[*it].element->extras_if();
        if (!x) continue;
        if (x->drag) {
          // The drag is only armed here; mouse_move activates it. The offset keeps the grab point:
          // a press at (50, 40) on a box at (42, 30) stores (8, 10).
          inner_->drag = internal::Drag{*x->drag, inner_->frame.nodes[*it].path,
                                        pos,      pos - inner_->frame.nodes[*it].bounds.topLeft(),
                                        false,    false,
                                        nullptr};
          break;
        }
        if (x->window_move_area) {
          start_window_move();
          break;
        }
      }
    }
  }
  request_frame();
}

void Window::mouse_up(QPointF pos, MouseButton button, Modifiers mods) {
  mouse_ = pos;
  inner_->held_button.reset();
  MouseUpEvent ev{pos, button, mods, inner_->last_down ? inner_->last_down->click_count : 1};
  for (const Node& nd : inner_->frame.nodes) {
    ElementExtras* x = nd.element->extras_if();
    if (!x) continue;
    // These listeners hear each release wherever it happens, which lets an element end something
    // it began after the pointer has left it.
    for (auto& f : x->window_mouse_up) {
      EventContext wcx(*this, DispatchPhase::Bubble);
      wcx.set_bounds(nd.bounds);
      f(ev, wcx);
    }
  }
  // An active drag uses up the release: the drop is tried, and neither mouse_up listeners nor
  // clicks run. Clearing the drag before update_hover lets the normal cursor return.
  if (inner_->drag && inner_->drag->active) {
    dispatch_drop(pos);
    inner_->drag.reset();
    inner_->press.reset();
    update_hover(pos, false);
    request_frame();
    return;
  }
  inner_->drag.reset();
  const std::vector<int> path = hit_path(pos);
  EventContext cx(*this, DispatchPhase::Capture);
  bool went_through = run_phases(inner_->frame, path, ev, cx, &ElementExtras::mouse_up, button);
  if (went_through && inner_->press && inner_->press->event.button == button) {
    ClickEvent click{inner_->press->event, ev};
    EventContext ccx(*this, DispatchPhase::Bubble);
    for (auto it = path.rbegin(); it != path.rend() && ccx.propagating(); ++it) {
      const Node& nd = inner_->frame.nodes[*it];
      ElementExtras* x = nd.element->extras_if();
      // A click needs the element under both press and release. Pressing one child and releasing
      // on its sibling therefore clicks only their common ancestors.
      if (!x || x->click.empty() || !inner_->press->paths.contains(nd.path)) continue;
      ccx.set_bounds(nd.bounds);
      for (auto& f : x->click) {
        f(click, ccx);
        if (!ccx.propagating()) break;
      }
    }
  }
  inner_->press.reset();
  request_frame();
}

void Window::mouse_move(QPointF pos, std::optional<MouseButton> pressed, Modifiers mods) {
  mouse_ = pos;
  inner_->mouse_inside = true;
  MouseMoveEvent ev{pos, pressed, mods};
  // The pointer must travel farther than the threshold with the left button still held, so a
  // slightly shaky click stays a click. This comes before update_hover, which reads the active
  // flag for the cursor and the tooltip.
  if (inner_->drag && !inner_->drag->active && !inner_->drag->external &&
      pressed == MouseButton::Left && distance(inner_->drag->start, pos) > kDragThreshold) {
    inner_->drag->active = true;
    inner_->tooltip_timer.cancel();
    inner_->tooltip_path.reset();
  }
  update_hover(pos, false);
  for (const Node& nd : inner_->frame.nodes) {
    ElementExtras* x = nd.element->extras_if();
    if (!x) continue;
    for (auto& f : x->window_mouse_move) {
      EventContext wcx(*this, DispatchPhase::Bubble);
      wcx.set_bounds(nd.bounds);
      f(ev, wcx);
    }
  }
  const std::vector<int> path = hit_path(pos);
  EventContext cx(*this, DispatchPhase::Capture);
  run_phases(inner_->frame, path, ev, cx, &ElementExtras::mouse_move, std::nullopt);
  if (inner_->drag && inner_->drag->active) {
    dispatch_drag_move(pos);
    request_frame();  // the preview follows the pointer
  }
}

void Window::mouse_leave() {
  inner_->mouse_inside = false;
  // The old position is kept, but with mouse_inside false the path is empty, so every hovered
  // element hears that it lost the pointer.
  update_hover(mouse_, false);
}

// Every element that listens for moves of this payload type hears each one, wherever the pointer
// is: a target that lost the pointer may still want to know.
void Window::dispatch_drag_move(QPointF pos) {
  if (!inner_->drag || !inner_->drag->active) return;
  const PayloadType type = inner_->drag->source.type;
  const void* payload = inner_->drag->source.payload.get();
  for (const Node& nd : inner_->frame.nodes) {
    ElementExtras* x = nd.element->extras_if();
    if (!x) continue;
    for (auto& l : x->drag_moves) {
      // The payload is passed as an untyped pointer, so this type match is what lets the listener
      // read it as its own type.
      if (l.type != type) continue;
      EventContext cx(*this, DispatchPhase::Bubble);
      cx.set_bounds(nd.bounds);
      l.fn(payload, pos, cx);
    }
  }
}

// The search goes outward from the innermost element, so a drop on a label reaches the target
// around it. The first handler of the right type takes the drop alone. The caller clears the drag.
bool Window::dispatch_drop(QPointF pos) {
  if (!inner_->drag) return false;
  const std::vector<int> path = hit_path(pos);
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    ElementExtras* x = inner_->frame.nodes[*it].element->extras_if();
    if (!x) continue;
    for (auto& d : x->drops) {
      if (d.type != inner_->drag->source.type) continue;
      EventContext cx(*this, DispatchPhase::Bubble);
      cx.set_bounds(inner_->frame.nodes[*it].bounds);
      d.fn(inner_->drag->source.payload.get(), cx);
      return true;
    }
  }
  return false;
}

void Window::scroll_wheel(const ScrollWheelEvent& e) {
  mouse_ = e.position;
  inner_->mouse_inside = true;
  const std::vector<int> path = hit_path(e.position);
  EventContext cx(*this, DispatchPhase::Capture);
  if (!run_phases(inner_->frame, path, e, cx, &ElementExtras::wheel, std::nullopt)) return;
  QPointF d = e.pixel_delta(kWheelLineHeight);
  // The innermost container that can still move in that direction takes the scroll.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    // False means the node could not move, so an inner box already at its end passes the wheel on
    // to the one around it.
    if (scroll_node_by(*it, d)) return;
  }
}

bool Window::scroll_node_by(int n, QPointF d) {
  Node& nd = inner_->frame.nodes[n];
  if (nd.element->kind() == Element::Kind::List) {
    auto& st = std::get<ListContent>(nd.element->content()).state.state();
    if (d.y() == 0 || st.count == 0) return false;
    bool at_top = st.top.item == 0 && st.top.offset <= 0;
    bool at_end =
        st.visible.second >= st.count && !st.rendered.empty() && st.rendered.back() + 1 == st.count;
    if ((d.y() > 0 && at_top) ||
        (d.y() < 0 && at_end && st.top.offset >= 0 && st.visible.first + 1 >= st.count)) {
      // The list stays put, but its handler still hears of the scroll (a reader pushing at the
      // top asks for more).
      if (st.scroll_handler) st.scroll_handler(st.visible.first);
      return false;
    }
    // A list is not moved here: the delta is added up until it is applied later, so two events of
    // -20 add 40 in total.
    st.pending_scroll -= static_cast<float>(d.y());
    st.report_scroll = true;
    request_frame();
    return true;
  }
  const Style& s = *nd.style;
  bool sx = s.overflow_x == Overflow::Scroll, sy = s.overflow_y == Overflow::Scroll;
  if (!sx && !sy) return false;
  // Content smaller than the box gives 0 rather than a negative limit, which std::clamp needs for
  // a valid range.
  QPointF max_off(sx ? std::max(0.0f, nd.content_w - nd.w) : 0,
                  sy ? std::max(0.0f, nd.content_h - nd.h) : 0);
  // A positive delta moves towards the start. With content 300 high in a box of 250, an offset of
  // 30 and a delta of -40 would give 70, clamped to 50.
  QPointF next(std::clamp(nd.scroll.x() - d.x(), 0.0, max_off.x()),
               std::clamp(nd.scroll.y() - d.y(), 0.0, max_off.y()));
  if (next == nd.scroll) return false;
  nd.scroll = next;
  ElementExtras* x = nd.element->extras_if();
  if (x && x->scroll) x->scroll->set_offset(next);
  // The offset is also stored under the path id, apart from the node, which belongs to this frame
  // only.
  inner_->path_state[nd.path].scroll = next;
  request_frame();
  return true;
}

// Each stage runs only if the earlier ones left the key alone. The result tells the caller whether
// the key counts as handled.
bool Window::key_down(const KeyDownEvent& e) {
  const std::vector<int> path = focus_path();
  {
    EventContext first(*this, DispatchPhase::Bubble);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      ElementExtras* x = inner_->frame.nodes[*it].element->extras_if();
      if (!x) continue;
      for (auto& l : x->key_down_first) {
        first.set_bounds(inner_->frame.nodes[*it].bounds);
        l.fn(e, first);
        if (!first.propagating()) return true;
      }
    }
  }
  if (const KeyBinding* b = app_.keymap().match(e.keystroke, context_path())) {
    // An action that every listener declined and no global handler took falls through to the
    // ordinary key listeners.
    if (dispatch_action(b->make_action())) return true;
  }
  // Having a key_down listener on the path is enough to report the key as handled, even if it did
  // nothing. This also covers a listener that stopped the event, in which case no text is typed.
  bool any = false;
  for (int n : path) {
    const ElementExtras* x = inner_->frame.nodes[n].element->extras_if();
    if (x && !x->key_down.empty()) any = true;
  }
  EventContext cx(*this, DispatchPhase::Capture);
  bool went_through =
      run_phases(inner_->frame, path, e, cx, &ElementExtras::key_down, std::nullopt);
  if (went_through && deliver_typed_text(e)) return true;
  return any;
}

void Window::key_up(const KeyUpEvent& e) {
  const std::vector<int> path = focus_path();
  EventContext cx(*this, DispatchPhase::Capture);
  run_phases(inner_->frame, path, e, cx, &ElementExtras::key_up, std::nullopt);
}

// Listeners run from the focused element outward until one does not decline. Each gets a new
// context, so an earlier refusal does not carry over. Global handlers come last.
bool Window::dispatch_action(const AnyAction& action) {
  const std::vector<int> path = focus_path();
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    ElementExtras* x = inner_->frame.nodes[*it].element->extras_if();
    if (!x) continue;
    for (auto& l : x->actions) {
      if (l.action != action.id()) continue;
      EventContext cx(*this, DispatchPhase::Bubble);
      cx.set_bounds(inner_->frame.nodes[*it].bounds);
      l.fn(action, cx);
      if (!cx.declined()) return true;
    }
  }
  return app_.dispatch_global_action(action, *this);
}

void Window::external_drag_move(ExternalPaths paths, QPointF pos) {
  // The first move creates the drag, active at once with no threshold. Later moves keep that first
  // payload and ignore the paths they bring.
  if (!inner_->drag || !inner_->drag->external) {
    inner_->drag = internal::Drag{};
    inner_->drag->external = true;
    inner_->drag->active = true;
    inner_->drag->source.type = payload_type<ExternalPaths>();
    inner_->drag->source.payload = std::make_shared<const ExternalPaths>(std::move(paths));
  }
  mouse_ = pos;
  inner_->mouse_inside = true;
  update_hover(pos, false);
  dispatch_drag_move(pos);
  request_frame();
}

bool Window::external_drop(QPointF pos) {
  if (!inner_->drag || !inner_->drag->external) return false;
  mouse_ = pos;
  bool taken = dispatch_drop(pos);
  // The drag ends whether or not a target took the files; the return value tells the caller which.
  inner_->drag.reset();
  request_frame();
  return taken;
}

void Window::external_drag_leave() {
  // An in-app drag is left running, since only its own release or a new press should end it here.
  if (inner_->drag && inner_->drag->external) {
    inner_->drag.reset();
    request_frame();
  }
}

}  // namespace korvo_ui
