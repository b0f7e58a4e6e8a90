// korvo_agent/watch/event_feed.cpp — subscribing to the gateway's event feed and its reader.
//
// One thread reads the connection: first the answer to the subscription, handed over through a
// channel of its own so that the opener can wait for it on its clock, then the event lines. All
// reads block; dropping the feed shuts the socket down, which ends a blocked read at once.
#include "korvo_agent/watch/event_feed.h"

#include <sys/socket.h>

#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/hub/gateway_call.h"
#include "korvo_agent/hub/reply.h"
#include "korvo_agent/internal/net.h"
#include "korvo_agent/supervisor.h"
#include "korvo_client/control.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/io_error.h"
#include "korvo_client/json.h"
#include "korvo_client/json_depth.h"
#include "korvo_client/unique_fd.h"

namespace korvo_agent::watch {

struct EventFeed::Reader {
  korvo_client::UniqueFd fd;
  std::optional<korvo_client::Receiver<std::string>> lines;
  std::thread thread;

  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  explicit Reader(korvo_client::UniqueFd connection) : fd(std::move(connection)) {}
  ~Reader() {
    lines.reset();
    ::shutdown(fd.get(), SHUT_RDWR);
    if (thread.joinable()) thread.join();
  }
};

namespace {

using korvo_client::IoError;
using korvo_client::UniqueFd;
using Line = std::expected<std::string, IoError>;

// The connection to the first of the gateway's addresses that takes it.
std::expected<UniqueFd, IoError> connect_gateway(std::string_view address) {
  auto addresses = internal::resolve(address);
  if (!addresses) return std::unexpected(addresses.error());
  std::optional<IoError> last;
  for (const auto& candidate : *addresses) {
    auto connected = internal::connect_to(candidate, std::nullopt);
    if (connected) return connected;
    last = connected.error();
  }
  if (last) return std::unexpected(*last);
  return std::unexpected(IoError::custom(IoError::Kind::Other, "could not resolve to any address"));
}

// What the subscription's answer line says: accepted (nothing), or the error object.
std::optional<Json> refusal_in(std::string_view line) {
  const std::string_view text = korvo_client::internal::trim_white_space(line);
  if (korvo_client::nests_at_most(text, korvo_client::control::kReplyDepthLimit)) {
    const Json answer = korvo_client::parse_json_or_discarded(text);
    if (answer.is_object()) {
      if (answer.contains("result")) return std::nullopt;
      if (const auto error = answer.find("error"); error != answer.end()) return *error;
    }
  }
  return hub::failure("unavailable", "the gateway refused the event feed");
}

}  // namespace

EventFeed::EventFeed(std::unique_ptr<Reader> reader) : reader_(std::move(reader)) {}
EventFeed::EventFeed(EventFeed&&) noexcept = default;
EventFeed& EventFeed::operator=(EventFeed&&) noexcept = default;
EventFeed::~EventFeed() = default;

const korvo_client::Receiver<std::string>& EventFeed::lines() const { return *reader_->lines; }

std::expected<EventFeed, Json> open_event_feed(const supervisor::GatewayLink& link,
                                               const enroll::AuthState& auth, Clock& clock) {
  const auto address = link.address();
  if (!address) {
    return std::unexpected(
        hub::failure("unavailable", link.error().value_or("the Dasko gateway is not running")));
  }
  auto connection = connect_gateway(*address);
  if (!connection) return std::unexpected(gateway_failure(connection.error()));
  auto reader = std::make_unique<EventFeed::Reader>(std::move(*connection));
  const int fd = reader->fd.get();

  const std::string request =
      hub::gateway_request("events.subscribe", Json::object(), auth.token()) + "\n";
  if (auto sent = internal::write_all(fd, request); !sent) {
    return std::unexpected(gateway_failure(sent.error()));
  }

  auto [answer_tx, answer_rx] = korvo_client::channel::bounded<Line>(1);
  auto [lines_tx, lines_rx] = korvo_client::channel::bounded<std::string>(kFeedQueue);
  reader->lines.emplace(std::move(lines_rx));
  try {
    reader->thread = std::thread([fd, answer_tx = std::move(answer_tx),
                                  lines_tx = std::move(lines_tx)]() mutable {
        Line answer = read_feed_line(fd);
        const bool read = answer.has_value();
        { [[maybe_unused]] const auto sent = answer_tx.try_send(std::move(answer)); }
        // The opener drops the feed at once when it refuses the answer; lines read meanwhile
        // are dropped with it.
        if (read) forward_lines(fd, std::move(lines_tx));
    });
  } catch (const std::system_error&) {
    return std::unexpected(hub::failure("unavailable", "gateway: the feed's reader could not start"));
  }

  korvo_client::channel::Select select;
  select.add(answer_rx);
  if (!wait_until(clock, select, clock.now() + kSubscribeWait)) {
    return std::unexpected(hub::failure("timeout", "the gateway did not start the event feed"));
  }
  // Ready means the answer is there: the reader sends one before it lets go of the channel.
  const Line answer = answer_rx.try_recv().value_or(
      std::unexpected(IoError::custom(IoError::Kind::UnexpectedEof, "the reader ended")));
  if (!answer) return std::unexpected(gateway_failure(answer.error()));
  if (auto refused = refusal_in(*answer)) return std::unexpected(std::move(*refused));
  return EventFeed(std::move(reader));
}

}  // namespace korvo_agent::watch
