// korvo_ui/list_state.h — the state of a virtual list: which item is at the top, the measured
// heights of the rows seen so far, and requests to scroll. Only the rows near the viewport (plus
// an overdraw margin) are built and measured each frame, so a list of 10,000 rows costs what its
// visible rows cost.
//   ListState rows(10'000, px_overdraw);  ...  list(rows, [&](size_t i, Window&) { return row(i);
//   })
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvo_ui {

class ListState {
 public:
  // `overdraw` pixels of rows are built above and below the viewport.
  explicit ListState(std::size_t item_count = 0, float overdraw = 200.0f);

  std::size_t item_count() const;
  // All items replaced by `count` new ones; the top item index is kept (clamped), so the view
  // stays where it was when the list is refreshed with the same rows.
  void reset(std::size_t count);
  // Items [start, start + old_count) replaced by `new_count` items. The rows on screen keep their
  // place: an edit above the top item moves the top index with it.
  void splice(std::size_t start, std::size_t old_count, std::size_t new_count);
  // Puts item `ix` at the top of the viewport at the next layout (clamped at the end).
  void scroll_to_item(std::size_t ix);
  // Brings item `ix` into view at the next layout with the least movement: to the top of the
  // viewport when it lies above it, to the bottom when it lies below (its top when it is taller
  // than the viewport); nothing when it is already wholly visible. Measured from where an
  // earlier scroll_to_item of the same frame puts the list.
  void scroll_to_reveal_item(std::size_t ix);
  // Puts the end of the last item at the bottom of the viewport at the next layout (its top
  // when the list is shorter than the viewport). Waits for the first item when there is none.
  void scroll_to_end();
  // Scrolls by `dy` pixels (positive: towards the end), at the next layout.
  void scroll_by(float dy);
  // Follow-the-end mode: while on, the list is kept at its end as items are appended or grow,
  // until the reader scrolls away from the end; scrolled back to the end it follows again. Turning
  // it on takes the end at the next layout. An explicit scroll_to_item or scroll_to_reveal_item
  // also lets go of the end (the next layout decides again whether the list sits at it).
  void set_follow_end(bool on);
  // Whether the next layout keeps the list at its end.
  bool following_end() const;
  // Forgets item `ix`'s measured height, so that its row is measured again when next built (its
  // content changed size). The rows on screen keep their place.
  void remeasure(std::size_t ix);
  // Called on every scroll of the list with the index of the first visible item: after the
  // layout that applied a wheel or scroll_by movement, and at once for a wheel movement the list
  // cannot follow (already at that end).
  void on_scroll(std::function<void(std::size_t first_visible)> handler);

  // The first visible item and how far it is scrolled past its top, in pixels.
  struct ScrollTop {
    std::size_t item = 0;
    float offset = 0;
  };
  ScrollTop scroll_top() const;
  // The items built in the last frame, in order (visible rows plus the overdraw).
  const std::vector<std::size_t>& rendered_items() const;
  // Items whose rows were inside the viewport in the last frame.
  std::pair<std::size_t, std::size_t> visible_range() const;

  struct State;
  State& state() const { return *state_; }

 private:
  std::shared_ptr<State> state_;
};

struct ListState::State {
  std::size_t count = 0;
  float overdraw = 200;
  ScrollTop top;
  float pending_scroll = 0;
  std::optional<std::size_t> pending_item;
  std::optional<std::size_t> pending_reveal;
  bool pending_end = false;
  bool report_scroll = false;  // a movement was asked for since the last layout
  bool follow_end = false;     // follow-the-end mode
  bool at_end = false;         // in that mode: the list sat at its end after the last layout
  std::function<void(std::size_t)> scroll_handler;
  std::vector<float> heights;  // measured row heights; < 0 unknown
  std::vector<std::size_t> rendered;
  std::pair<std::size_t, std::size_t> visible{0, 0};
  float last_viewport_height = 0;
  float last_viewport_width = -1;  // heights are valid for this width
};

}  // namespace korvo_ui
