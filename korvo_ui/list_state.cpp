// korvo_ui/list_state.cpp — scroll position bookkeeping of virtual lists. The rows themselves
// are built by the layout (layout.cpp), which reads and updates this state.
#include "korvo_ui/list_state.h"

#include <algorithm>

namespace korvo_ui {

// Edits change the shared state at once, while scroll requests are only recorded in the pending
// fields for the next layout to carry out. The heights vector runs parallel to the item count,
// with -1 for a row not yet measured, so reset and splice change both together. Copies of a
// ListState share one State, so a request made through one copy is seen by all.
ListState::ListState(std::size_t item_count, float overdraw) : state_(std::make_shared<State>()) {
  state_->count = item_count;
  state_->overdraw = std::max(0.0f, overdraw);
  state_->heights.assign(item_count, -1.0f);
}

std::size_t ListState::item_count() const { return state_->count; }

void ListState::reset(std::size_t count) {
  state_->count = count;
  state_->heights.assign(count, -1.0f);
  if (count == 0) {
    state_->top = {};
  } else if (state_->top.item >= count) {
    state_->top = {count - 1, 0};
  }
}

void ListState::splice(std::size_t start, std::size_t old_count, std::size_t new_count) {
  State& s = *state_;
  start = std::min(start, s.count);
  // Clamping start first keeps this subtraction from wrapping below zero: with 10 items, splice(8,
  // 5, 1) removes two rows and leaves 9.
  old_count = std::min(old_count, s.count - start);
  auto first = s.heights.begin() + static_cast<std::ptrdiff_t>(start);
  s.heights.erase(first, first + static_cast<std::ptrdiff_t>(old_count));
  s.heights.insert(s.heights.begin() + static_cast<std::ptrdiff_t>(start), new_count, -1.0f);
  s.count = s.count - old_count + new_count;
  if (s.top.item >= start + old_count) {
    s.top.item = s.top.item - old_count + new_count;
  } else if (s.top.item >= start) {
    // The top row itself was replaced: stay at the start of the replacement.
    s.top = {start, 0};
  }
  if (s.count == 0)
    s.top = {};
  else if (s.top.item >= s.count)
    s.top = {s.count - 1, 0};
}

void ListState::set_follow_end(bool on) {
  state_->follow_end = on;
  // Set along with the mode, so following_end() is already true before a layout has run.
  state_->at_end = on;
}

bool ListState::following_end() const { return state_->follow_end && state_->at_end; }

void ListState::scroll_to_item(std::size_t ix) {
  state_->at_end = false;
  state_->pending_item = ix;
  state_->pending_reveal.reset();
  state_->pending_end = false;
  state_->pending_scroll = 0;
}

void ListState::scroll_to_reveal_item(std::size_t ix) {
  state_->at_end = false;
  // Unlike scroll_to_end, this leaves pending_item set, since the reveal is measured from there.
  state_->pending_reveal = ix;
  state_->pending_end = false;
  state_->pending_scroll = 0;
}

void ListState::scroll_to_end() {
  state_->pending_item.reset();
  state_->pending_reveal.reset();
  state_->pending_end = true;
  state_->pending_scroll = 0;
}

void ListState::scroll_by(float dy) {
  // Movements add up until the layout; a later positioning request zeroes the sum.
  state_->pending_scroll += dy;
  state_->report_scroll = true;
}

void ListState::remeasure(std::size_t ix) {
  if (ix < state_->heights.size()) state_->heights[ix] = -1.0f;
}

void ListState::on_scroll(std::function<void(std::size_t)> handler) {
  state_->scroll_handler = std::move(handler);
}

ListState::ScrollTop ListState::scroll_top() const { return state_->top; }

const std::vector<std::size_t>& ListState::rendered_items() const { return state_->rendered; }

std::pair<std::size_t, std::size_t> ListState::visible_range() const { return state_->visible; }

}  // namespace korvo_ui
