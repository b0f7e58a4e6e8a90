// korvo_agent/push/loops.cpp — the loop that follows this computer's event feed, and the push
// task that runs it beside the saved-machines loop (machine_loops.cpp).
//
// Every wait goes by the context's clock and is cut into steps of at most 200 ms of real time,
// so that a stop request ends it promptly whatever the clock does.
#include "korvo_agent/push/loops.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "korvo_agent/internal/blocking_pool.h"
#include "korvo_agent/internal/net.h"
#include "korvo_agent/push/store.h"
#include "korvo_agent/watch/event_feed.h"
#include "korvo_client/json.h"

namespace korvo_agent::push {
namespace {

using watch::TimePoint;

constexpr std::chrono::milliseconds kWaitStep{200};

void log_line(const std::string& line) { (void)internal::write_all(STDERR_FILENO, line); }

enum class NoLine { Ended, Deadline, Stopped };

// The next feed line, waiting until `deadline` on `clock` when one is given.
std::expected<std::string, NoLine> next_line(const korvo_client::Receiver<std::string>& lines,
                                             watch::Clock& clock, std::optional<TimePoint> deadline,
                                             std::stop_token stop) {
  korvo_client::channel::Select select;
  select.add(lines);
  for (;;) {
    if (stop.stop_requested()) return std::unexpected(NoLine::Stopped);
    TimePoint wake = std::chrono::steady_clock::now() + kWaitStep;
    if (deadline) wake = std::min(wake, clock.wake_at(*deadline));
    if (select.ready_until(wake)) {
      auto line = lines.try_recv();
      if (line) return std::move(*line);
      if (line.error() == korvo_client::channel::ChannelError::Disconnected)
        return std::unexpected(NoLine::Ended);
    }
    if (deadline && clock.now() >= *deadline) return std::unexpected(NoLine::Deadline);
  }
}

// The text of a refused subscription.
std::string feed_failure(const Json& error) {
  if (error.is_object()) {
    if (const auto message = error.find("message"); message != error.end() && message->is_string())
      return message->get<std::string>();
  }
  return "the gateway refused the event feed";
}

// What one pass of follow_local ended with.
enum class FeedEnd { Ended, Unregistered, Stopped };

// Follows one open feed: a check at once, then one after each burst of agent events.
FeedEnd follow_feed(const PushContext& context, const watch::EventFeed& feed, AttentionWatch& local,
                    std::stop_token stop) {
  watch::Clock& clock = *context.clock;
  check_agents(context, local, stop);
  for (;;) {
    auto line = next_line(feed.lines(), clock, std::nullopt, stop);
    if (!line) return line.error() == NoLine::Stopped ? FeedEnd::Stopped : FeedEnd::Ended;
    if (context.store->is_empty()) {
      // Forgotten now rather than after the wait: a registration that lands before the loop looks
      // at the store again still finds a watch that only records.
      local.clear();
      return FeedEnd::Unregistered;
    }
    if (!concerns_agents(*line)) continue;
    // One check for the whole burst: what comes within the grace is taken and not looked at.
    const TimePoint grace_end = clock.now() + kEventGrace;
    for (;;) {
      auto more = next_line(feed.lines(), clock, grace_end, stop);
      if (more) continue;
      if (more.error() == NoLine::Stopped) return FeedEnd::Stopped;
      if (more.error() == NoLine::Ended) return FeedEnd::Ended;
      break;
    }
    check_agents(context, local, stop);
  }
}

}  // namespace

bool pause_for(watch::Clock& clock, std::chrono::steady_clock::duration length, std::stop_token stop) {
  const TimePoint deadline = clock.now() + length;
  std::mutex mu;
  std::condition_variable_any never;
  std::unique_lock lock(mu);
  while (clock.now() < deadline) {
    const TimePoint wake =
        std::min(clock.wake_at(deadline), std::chrono::steady_clock::now() + kWaitStep);
    never.wait_until(lock, stop, wake, [] { return false; });
    if (stop.stop_requested()) return false;
  }
  return !stop.stop_requested();
}

void follow_local(const PushContext& context, std::stop_token stop) {
  AttentionWatch local{"local"};
  std::chrono::seconds retry = kFeedRetry;
  while (!stop.stop_requested()) {
    if (context.store->is_empty()) {
      if (!context.store->wait_for_registration(stop)) return;
      local.clear();
      retry = kFeedRetry;
    }
    FeedEnd end = FeedEnd::Ended;
    {
      auto feed = watch::open_event_feed(*context.link, *context.auth, *context.clock);
      if (!feed) {
        log_line(fmt::format("korvo-agent: push cannot follow the event feed: {}\n",
                             feed_failure(feed.error())));
        retry = std::min(2 * retry, kMaxFeedRetry);
        if (!pause_for(*context.clock, retry, stop)) return;
        continue;
      }
      end = follow_feed(context, *feed, local, stop);
    }  // the feed is dropped here: no subscription is held while waiting
    if (end == FeedEnd::Stopped) return;
    if (end == FeedEnd::Ended) {
      if (!pause_for(*context.clock, kFeedRetry, stop)) return;
      retry = kFeedRetry;
    }
  }
}

PushTask::PushTask(PushContext context) : context_(std::move(context)) {
  if (!context_.pool) context_.pool = std::make_shared<internal::BlockingPool>();
  local_ = std::jthread([this](std::stop_token stop) { follow_local(context_, stop); });
  machines_ = std::jthread([this](std::stop_token stop) { follow_machines(context_, stop); });
}

}  // namespace korvo_agent::push
