// testing/fake_dasko/live/event_bus.cpp — publishing and reading the daemon's events.
#include "testing/fake_dasko/live/event_bus.h"

#include "testing/fake_dasko/live/json_fields.h"

namespace korvo_testing::fake_dasko::live {

using korvo_client::Json;

// Numbers, stores and hands out events under one mutex. A publish stamps the event, appends it and
// wakes all readers blocked in after, which then copy out what they have not seen. The notify
// comes after the lock is released, so woken readers need not wait for the publisher.
void EventBus::publish(std::string event, Json data) {
  {
    std::scoped_lock lock(mu_);
    events_.push_back(DaemonEvent{next_++, std::move(event), std::move(data)});
    if (events_.size() > kKept) events_.pop_front();
  }
  published_.notify_all();
}

std::vector<DaemonEvent> EventBus::after(std::uint64_t sequence,
                                         std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mu_);
  // The newest number given out is next_ - 1, so with next_ at 7 a call for events after 5 returns
  // at once. On a timeout the loop below finds nothing and the list is empty.
  published_.wait_for(lock, timeout, [&] { return next_ - 1 > sequence; });
  std::vector<DaemonEvent> out;
  for (const auto& e : events_) {
    if (e.sequence > sequence) out.push_back(e);
  }
  return out;
}

std::uint64_t EventBus::last_sequence() const {
  std::scoped_lock lock(mu_);
  return next_ - 1;
}

std::string event_line(const DaemonEvent& e) {
  const Json line = json_object({{"event", e.event}, {"sequence", e.sequence}, {"data", e.data}});
  return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace korvo_testing::fake_dasko::live
