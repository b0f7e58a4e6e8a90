// korvo_ui/element_extras.h — what an element has only sometimes: its listeners, its
// state-dependent styles, focus and key contexts, drags, tooltip and animation. The builders of
// element.h fill it; the window reads it when it lays out and dispatches. Files that only build
// elements do not include this.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "korvo_ui/element.h"

namespace korvo_ui {

template <class E>
struct Listener {
  DispatchPhase phase = DispatchPhase::Bubble;
  std::optional<MouseButton> button;  // mouse listeners: only this button (unset: any)
  std::function<void(const E&, EventContext&)> fn;
};

struct ActionListener {
  ActionId action;
  std::function<void(const AnyAction&, EventContext&)> fn;
};

struct DragSource {
  PayloadType type = nullptr;
  std::shared_ptr<const void> payload;
  std::function<Element(Window&)> preview;
};

struct DropTarget {
  PayloadType type = nullptr;
  std::function<void(const void*, EventContext&)> fn;
};

struct DragMoveListener {
  PayloadType type = nullptr;
  std::function<void(const void*, QPointF, EventContext&)> fn;
};

struct DragOverStyle {
  PayloadType type = nullptr;
  StyleRefinement refine;
  std::function<bool(const void*)> accepts;  // none: every payload of the type
};

struct ElementAnimation {
  std::string id;
  Animation animation;
  std::function<Element(Element, float)> apply;
};

struct ElementExtras {
  std::vector<Listener<MouseDownEvent>> mouse_down;
  std::vector<Listener<MouseUpEvent>> mouse_up;
  std::vector<Listener<MouseMoveEvent>> mouse_move;
  std::vector<Listener<ScrollWheelEvent>> wheel;
  std::vector<Listener<KeyDownEvent>> key_down;
  std::vector<Listener<KeyDownEvent>> key_down_first;
  std::vector<Listener<KeyUpEvent>> key_up;
  std::vector<std::function<void(const ClickEvent&, EventContext&)>> click;
  std::vector<std::function<void(bool, Window&)>> hover_change;
  std::vector<std::function<void(const MouseDownEvent&, EventContext&)>> mouse_down_out;
  std::vector<std::function<void(const MouseMoveEvent&, EventContext&)>> window_mouse_move;
  std::vector<std::function<void(const MouseUpEvent&, EventContext&)>> window_mouse_up;
  std::function<void(const ImeEvent&, EventContext&)> ime;
  std::function<QRectF()> ime_cursor;
  std::shared_ptr<InputHandler> input;
  std::vector<ActionListener> actions;
  std::optional<DragSource> drag;
  std::vector<DropTarget> drops;
  std::vector<DragMoveListener> drag_moves;
  std::vector<DragOverStyle> drag_over;
  StyleRefinement hover_style, active_style, focus_style;
  std::string group;  // the hover group this element names
  std::vector<std::pair<std::string, StyleRefinement>> group_hover;
  std::function<Element(Window&)> tooltip;
  std::optional<FocusHandle> focus;
  std::string key_context;
  std::optional<ScrollHandle> scroll;
  std::optional<ElementAnimation> animation;
  std::optional<int> deferred_priority;
  bool window_move_area = false;
};

}  // namespace korvo_ui
