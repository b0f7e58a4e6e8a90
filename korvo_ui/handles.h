// korvo_ui/handles.h — handles that views keep across frames and hand to elements: focus handles
// (what has keyboard focus) and scroll handles (a scroll container's offset and its children's
// bounds, so a view can scroll to an item).
#pragma once

#include <QtCore/QPointF>
#include <QtCore/QRectF>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace korvo_ui {

class Window;

class FocusHandle {
 public:
  FocusHandle();  // a new, unique focus target
  std::uint64_t id() const { return *id_; }
  void focus(Window& window) const;
  // This handle's element has focus.
  bool is_focused(const Window& window) const;
  // This handle's element or one inside it has focus.
  bool contains_focused(const Window& window) const;
  friend bool operator==(const FocusHandle& a, const FocusHandle& b) { return a.id() == b.id(); }

 private:
  std::shared_ptr<const std::uint64_t> id_;
};

// Shared between a view and the scroll container that tracks it. The layout writes the bounds
// and limits each frame; the view reads them and asks for offsets, which the next layout applies
// (clamped to the content).
class ScrollHandle {
 public:
  ScrollHandle();
  // Offset of the content (positive: scrolled towards the end), in pixels.
  QPointF offset() const { return state_->offset; }
  void set_offset(QPointF o) { state_->offset = o; }
  QPointF max_offset() const { return state_->max_offset; }
  // The container's viewport in window coordinates, as of the last frame.
  QRectF bounds() const { return state_->bounds; }
  // Bounds of the container's children (window coordinates, before scrolling).
  std::optional<QRectF> bounds_for_item(std::size_t ix) const;
  std::size_t item_count() const { return state_->child_bounds.size(); }
  // Scrolls just enough that child `ix` is inside the viewport, at the next layout.
  void scroll_to_item(std::size_t ix) { state_->pending_item = ix; }

  struct State {
    QPointF offset, max_offset;
    QRectF bounds;
    std::vector<QRectF> child_bounds;
    std::optional<std::size_t> pending_item;
  };
  State& state() const { return *state_; }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace korvo_ui
