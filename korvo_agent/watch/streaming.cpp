// korvo_agent/watch/streaming.cpp — the streaming loop and its stop watcher.
//
// The loop waits for four things: the device stopping its stream, a line of the event feed, the
// end of the change window and the heartbeat. Each turn looks at them in a rotating order that
// starts at a random one, so that a busy feed cannot starve the window or the heartbeat (a
// select reports only the lowest ready receiver).
#include "korvo_agent/watch/streaming.h"

#include <algorithm>
#include <random>
#include <span>
#include <stop_token>
#include <string>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/watch/changes.h"
#include "korvo_client/json.h"
#include "korvo_p2p/transport.h"

namespace korvo_agent::watch {
namespace {

using korvo_client::channel::ChannelError;

// How long one wait for the device's stop lasts before the watcher looks whether it should end.
constexpr std::chrono::milliseconds kStopWatchSlice{200};

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::expected<void, korvo_p2p::Error> send_json_line(korvo_p2p::SendStream& send,
                                                     const Json& value) {
  const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (auto written = send.write_all(as_bytes(text)); !written) return written;
  return send.write_all(as_bytes("\n"));
}

StopWatcher::StopWatcher(korvo_p2p::SendStream& send) {
  auto [tx, rx] = korvo_client::channel::bounded<std::monostate>(1);
  gone_.emplace(std::move(rx));
  thread_ = std::jthread([&send, tx = std::move(tx)](std::stop_token stop) {
    while (!stop.stop_requested()) {
      const auto stopped = send.stopped(std::chrono::steady_clock::now() + kStopWatchSlice);
      if (!stopped && stopped.error().is<korvo_p2p::Error::TimedOut>()) continue;
      // Nothing to say when this side finished and the device took everything.
      if (stopped && !*stopped) return;
      (void)tx.try_send(std::monostate{});
      return;
    }
  });
}

bool StopWatcher::gone_now() const {
  const auto got = gone_->try_recv();
  return got || got.error() != ChannelError::Empty;
}

std::string_view stream_changes(const korvo_client::Receiver<std::string>& lines,
                                const StopWatcher& watcher, const enroll::AuthState& auth,
                                Clock& clock, std::string_view device,
                                korvo_p2p::SendStream& send) {
  enum Source : unsigned { kStop, kQueue, kWindow, kBeat, kSources };
  Changes changes;
  // The heartbeat's first tick is due at once and taken here.
  TimePoint next_beat = clock.now() + kHeartbeat;
  std::minstd_rand rotation(std::random_device{}());

  for (;;) {
    const TimePoint now = clock.now();
    const unsigned first = rotation() % kSources;
    bool handled = false;
    for (unsigned turn = 0; turn < kSources && !handled; ++turn) {
      switch ((first + turn) % kSources) {
        case kStop:
          if (watcher.gone_now()) return kDeviceWentAway;
          break;
        case kQueue:
          if (auto line = lines.try_recv()) {
            changes.take_line(*line, now);
            handled = true;
          } else if (line.error() == ChannelError::Disconnected) {
            return kFeedEnded;
          }
          break;
        case kWindow:
          if (auto line = changes.take_due(now)) {
            if (!send_json_line(send, *line)) return kDeviceWentAway;
            handled = true;
          }
          break;
        case kBeat:
          if (now >= next_beat) {
            next_beat += kHeartbeat;
            if (!auth.level_of(device)) return kNoLongerPaired;
            if (!send_json_line(send, Json{{"event", "ping"}})) return kDeviceWentAway;
            handled = true;
          }
          break;
      }
    }
    if (handled) continue;
    korvo_client::channel::Select select;
    select.add(watcher.gone());
    select.add(lines);
    const auto window = changes.window_deadline();
    (void)wait_until(clock, select, window ? std::min(*window, next_beat) : next_beat);
  }
}

}  // namespace korvo_agent::watch
