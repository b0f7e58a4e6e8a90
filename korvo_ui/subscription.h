// korvo_ui/subscription.h — callbacks that someone observes for as long as they hold a
// Subscription. The list can outlive or die before its subscribers, and a callback may drop its
// own or another subscription while the list runs. UI thread only.
//   Subscription s = observers.add([&] { relayout(); });
//   observers.notify();  // relayout() runs; after `s` is dropped it no longer does
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace korvo_ui {

// Removes its callback when dropped (or on reset()). Move-only.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      reset();
      cancel_ = std::exchange(o.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  void reset() {
    if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
  }

 private:
  std::function<void()> cancel_;
};

class ObserverList {
 public:
  ObserverList();

  Subscription add(std::function<void()> callback);
  // Runs the callbacks subscribed when it starts, in the order they subscribed, skipping those
  // dropped meanwhile. Callbacks added while it runs wait for the next call.
  void notify();

 private:
  struct Slot {
    std::function<void()> callback;
    bool live = true;
  };
  using Slots = std::vector<std::shared_ptr<Slot>>;
  // Shared so that a Subscription dropped after the list is gone finds nothing to remove.
  std::shared_ptr<Slots> slots_;
};

}  // namespace korvo_ui
