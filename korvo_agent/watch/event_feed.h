// korvo_agent/watch/event_feed.h — the daemon's event feed through its gateway: one TCP
// connection that subscribes with "events.subscribe" and the agent's token, and then carries one
// JSON line per event. A reader thread moves the lines into a queue of 256; a consumer that falls
// that far behind, a line above 1 MiB, text that is not UTF-8 or the gateway's close ends the
// feed. Shared by the live streams and the push loop.
//   auto feed = open_event_feed(*hub.link(), *hub.auth());
//   if (!feed) return send_error(feed.error());
//   while (auto line = feed->lines().recv()) handle(*line);
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <string>

#include "korvo_agent/watch/clock.h"
#include "korvo_client/channel.h"
#include "korvo_client/json_fwd.h"

namespace korvo_client {
class IoError;
}
namespace korvo_agent::enroll {
class AuthState;
}
namespace korvo_agent::supervisor {
class GatewayLink;
}

namespace korvo_agent::watch {

using korvo_client::Json;

// Lines that wait between the reader and the consumer at most.
inline constexpr std::size_t kFeedQueue = 256;
// The longest line taken from the gateway, its line feed not counted: a reply or an event line.
inline constexpr std::size_t kMaxFeedLine = 1u << 20;
// How long the gateway has to answer the subscription.
inline constexpr std::chrono::seconds kSubscribeWait{10};

// One open feed. Dropping it ends the feed: the reader stops at once and the gateway sees the
// connection close.
class EventFeed {
 public:
  EventFeed(EventFeed&&) noexcept;
  EventFeed& operator=(EventFeed&&) noexcept;
  ~EventFeed();

  // The event lines in arrival order, each with its line feed; Disconnected once the feed has
  // ended and every queued line was taken.
  const korvo_client::Receiver<std::string>& lines() const;

 private:
  struct Reader;
  friend std::expected<EventFeed, Json> open_event_feed(const supervisor::GatewayLink&,
                                                        const enroll::AuthState&, Clock&);
  explicit EventFeed(std::unique_ptr<Reader> reader);

  std::unique_ptr<Reader> reader_;
};

// Subscribes to the event feed of the gateway that `link` publishes, with `auth`'s token, and
// waits kSubscribeWait on `clock` for the answer. The failure is the error object to pass on:
// "unavailable" with the link's error text or "the Dasko gateway is not running" when no gateway
// is up; gateway_failure of a connect, write or read failure ("could not resolve to any
// address", "line too long" among them); "timeout" "the gateway did not start the event feed";
// the gateway's own error object unchanged; "unavailable" "the gateway refused the event feed"
// for any other answer. Blocks the calling thread.
std::expected<EventFeed, Json> open_event_feed(const supervisor::GatewayLink& link,
                                               const enroll::AuthState& auth,
                                               Clock& clock = steady_clock());

// One line of the connection `fd` of at most kMaxFeedLine bytes before its line feed (the line
// feed kept), as UTF-8 text; "" at the end. Fails with "line too long" or "stream did not
// contain valid UTF-8", or as the read did.
std::expected<std::string, korvo_client::IoError> read_feed_line(int fd);

// {"code":"unavailable","message":"gateway: <the error's text>"}.
Json gateway_failure(const korvo_client::IoError& error);

// The reader's work: each line of the connection `fd` is offered to `lines` without waiting,
// until the gateway closes, a read fails, a line is longer than kMaxFeedLine or is not UTF-8, or
// the queue refuses it (full, or its consumer gone). Then `lines` is closed and the connection's
// sending direction shut down.
void forward_lines(int fd, korvo_client::Sender<std::string> lines);

}  // namespace korvo_agent::watch
