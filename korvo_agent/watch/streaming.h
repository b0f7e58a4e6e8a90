// korvo_agent/watch/streaming.h — the running phase of a live stream, after the device has its
// success reply: change lines at the end of each window, a heartbeat that also checks that the
// device is still enrolled, and the three endings. Every line to the device goes through
// send_json_line.
//   StopWatcher watcher(send);
//   const auto reason = stream_changes(feed.lines(), watcher, auth, clock, device, send);
#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <string_view>
#include <thread>
#include <variant>

#include "korvo_agent/watch/clock.h"
#include "korvo_client/channel.h"
#include "korvo_client/json_fwd.h"
#include "korvo_p2p/error.h"

namespace korvo_p2p {
class SendStream;
}
namespace korvo_agent::enroll {
class AuthState;
}

namespace korvo_agent::watch {

using korvo_client::Json;

inline constexpr std::chrono::seconds kHeartbeat{20};

inline constexpr std::string_view kDeviceWentAway = "the device went away";
inline constexpr std::string_view kFeedEnded = "the machine's event feed ended";
inline constexpr std::string_view kNoLongerPaired = "this device is no longer paired";

// Writes `value` in compact JSON, then a line feed with a write of its own.
std::expected<void, korvo_p2p::Error> send_json_line(korvo_p2p::SendStream& send,
                                                     const Json& value);

// The transport tells only a caller that waits whether the device stopped reading, so a thread
// of its own waits on `send` (which must outlive the watcher) and reports once when the device
// stopped the stream or the connection ended. Dropping the watcher ends its wait within 200 ms,
// at once when the stream was finished.
class StopWatcher {
 public:
  explicit StopWatcher(korvo_p2p::SendStream& send);
  StopWatcher(const StopWatcher&) = delete;
  StopWatcher& operator=(const StopWatcher&) = delete;

  // Ready once the device is gone.
  const korvo_client::Receiver<std::monostate>& gone() const { return *gone_; }
  // Whether the device is gone; never waits.
  bool gone_now() const;

 private:
  std::optional<korvo_client::Receiver<std::monostate>> gone_;
  std::jthread thread_;  // last: stopped and joined before the channel goes
};

// Streams the changes that `lines` bring to `send` until the device is gone (kDeviceWentAway,
// also when a write fails), `lines` ends (kFeedEnded), or a heartbeat finds that `auth` no
// longer enrolls `device` (kNoLongerPaired); the reason. Windows and heartbeats go by `clock`.
std::string_view stream_changes(const korvo_client::Receiver<std::string>& lines,
                                const StopWatcher& watcher, const enroll::AuthState& auth,
                                Clock& clock, std::string_view device,
                                korvo_p2p::SendStream& send);

}  // namespace korvo_agent::watch
