/*
 * Numbers the record types and keeps each window's records twice: by slot for lookup, and in the
 * order made for destruction.
 */
#include "korvo/gui/window/view/page_states.h"

#include <atomic>
#include <ranges>

namespace korvo::gui {

std::size_t PageStates::next_slot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

void PageStates::adopt(std::size_t slot, void* record, void (*drop)(void*)) {
  // Slots are numbered for the whole process, so a window can have null gaps for types it never
  // made.
  if (slot >= by_slot_.size()) by_slot_.resize(slot + 1, nullptr);
  assert(by_slot_[slot] == nullptr);
  by_slot_[slot] = record;
  made_.push_back({record, drop});
}

PageStates::~PageStates() {
  for (const Owned& owned : std::views::reverse(made_)) owned.drop(owned.record);
}

}  // namespace korvo::gui
