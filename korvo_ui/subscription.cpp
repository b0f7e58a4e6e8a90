// korvo_ui/subscription.cpp — observer lists that tolerate unsubscribing while they run.
#include "korvo_ui/subscription.h"

#include <algorithm>

namespace korvo_ui {

ObserverList::ObserverList() : slots_(std::make_shared<Slots>()) {}

Subscription ObserverList::add(std::function<void()> callback) {
  auto slot = std::make_shared<Slot>(Slot{std::move(callback)});
  slots_->push_back(slot);
  return Subscription([list = std::weak_ptr<Slots>(slots_), weak_slot = std::weak_ptr<Slot>(slot)] {
    auto slot = weak_slot.lock();
    if (!slot) return;
    slot->live = false;
    if (auto entries = list.lock()) std::erase(*entries, slot);
  });
}

void ObserverList::notify() {
  // A copy: callbacks may subscribe or unsubscribe, and the copy keeps each running callback
  // alive even when its own subscription is dropped from inside it.
  Slots running = *slots_;
  for (const auto& slot : running) {
    if (slot->live) slot->callback();
  }
}

}  // namespace korvo_ui
