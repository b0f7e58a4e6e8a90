// korvo_client/internal/feed_state.h — what the agent feed's threads share: the owner's life
// (whether the handle still wants the feed, and the event stream that dropping it closes) and one
// feed's endpoint, timers and last snapshot. The threads are in agent_feed.cpp, the passes in
// feed_pass.cpp and the event stream in feed_events.cpp.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

#include "korvo_client/agent_feed.h"
#include "korvo_client/channel.h"
#include "korvo_client/transport.h"

namespace korvo_client::control {

namespace internal {

// What the feed's threads learn of their owner: whether it still wants the feed, and the event
// stream that dropping it must close. Shared by the handle, the threads and (weakly) the registry.
struct FeedLife {
  bool alive() {
    std::scoped_lock lock(mu);
    return alive_;
  }

  // Waits `pause`, or less when the feed is dropped meanwhile: true when it was dropped.
  bool wait_dropped(channel::Clock::duration pause) {
    std::unique_lock lock(mu);
    return cv.wait_for(lock, pause, [&] { return !alive_; });
  }

  // Hands the event thread's open stream over for drop() to close; false (and nothing kept) when
  // the feed is already gone.
  bool attach(std::shared_ptr<const transport::Stream> stream) {
    std::scoped_lock lock(mu);
    if (!alive_) return false;
    events_ = std::move(stream);
    return true;
  }
  void detach() {
    std::scoped_lock lock(mu);
    events_.reset();
  }

  void drop() {
    {
      std::scoped_lock lock(mu);
      alive_ = false;
      if (events_) events_->shutdown();
      events_.reset();
    }
    cv.notify_all();
  }

  std::mutex mu;
  std::condition_variable cv;

 private:
  bool alive_ = true;                                // guarded by mu
  std::shared_ptr<const transport::Stream> events_;  // guarded by mu
};

using Clock = channel::Clock;

struct Feed {
  Feed(Endpoint endpoint_in, bool light_in, std::chrono::milliseconds pass_interval_in,
       FeedTiming timing_in, std::shared_ptr<FeedLife> life_in)
      : endpoint(std::move(endpoint_in)),
        light(light_in),
        pass_interval(pass_interval_in),
        timing(timing_in),
        life(std::move(life_in)) {}

  // `base` times the test scale, and times the slowdown factor when `slowed`.
  Clock::duration scaled(std::chrono::milliseconds base, bool slowed = true) const {
    const double factor = slowed ? feed_slowdown() : 1.0;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(
        static_cast<double>(base.count()) * factor * timing.scale));
  }

  bool on_unix_socket() const { return std::holds_alternative<UnixEndpoint>(endpoint.kind()); }

  const Endpoint endpoint;
  const bool light;
  const std::chrono::milliseconds pass_interval;
  const FeedTiming timing;
  const std::shared_ptr<FeedLife> life;

  std::mutex mu;                       // the feed state: taken after a pass's reads returned
  std::optional<FeedSnapshot> stored;  // guarded by mu: the last snapshot sent
  ChromeReads reads;                   // guarded by mu
};

// One pass: reads everything in parallel, then compares and stores under the feed mutex, and
// sends the new snapshot when it differs. False when the snapshot receiver is gone.
bool run_pass(Feed& feed, const Sender<FeedSnapshot>& out);

// The cheap check between passes: sends the stored snapshot with the new agents when they
// changed. False when the snapshot receiver is gone.
bool run_agent_poll(Feed& feed, const Sender<FeedSnapshot>& out);

// The thread "korvo-events": follows the daemon's event stream on the socket `path` and runs a
// pass for every event that can change the lists, subscribing again after a pause when the
// stream ends, until the feed is dropped.
void event_loop(std::shared_ptr<Feed> feed, std::filesystem::path path, Sender<FeedSnapshot> out);

}  // namespace internal

}  // namespace korvo_client::control
