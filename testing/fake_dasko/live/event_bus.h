// testing/fake_dasko/live/event_bus.h — the daemon's events as "events.subscribe" streams them:
// each change of the session's state is published once with the next sequence number, and every
// subscriber reads the events after the last one it saw. The newest events are kept so that a
// client that resubscribes with `after_sequence` catches up. Any thread.
//   bus.publish("tab.created", Json{{"tab", "2"}});
//   auto events = bus.after(seen, std::chrono::milliseconds(200));
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "korvo_client/json.h"

namespace korvo_testing::fake_dasko::live {

struct DaemonEvent {
  std::uint64_t sequence = 0;
  std::string event;
  korvo_client::Json data;
};

class EventBus {
 public:
  // Events older than the newest this many are forgotten.
  static constexpr std::size_t kKept = 1024;

  void publish(std::string event, korvo_client::Json data);
  // The kept events after `sequence`, oldest first, waiting up to `timeout` for one.
  std::vector<DaemonEvent> after(std::uint64_t sequence, std::chrono::milliseconds timeout) const;
  std::uint64_t last_sequence() const;

 private:
  mutable std::mutex mu_;  // guards events_ and next_
  mutable std::condition_variable published_;
  std::deque<DaemonEvent> events_;
  std::uint64_t next_ = 1;
};

// The line a subscriber reads for `e`: {"event":...,"sequence":...,"data":...}.
std::string event_line(const DaemonEvent& e);

}  // namespace korvo_testing::fake_dasko::live
