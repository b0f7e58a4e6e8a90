// korvo_agent/watch/feed_reader.cpp — the event feed's reader: one line at a time from the
// gateway's connection, checked for length and UTF-8, and the loop that queues them.
#include <sys/socket.h>

#include <utility>

#include "korvo_agent/hub/reply.h"
#include "korvo_agent/internal/net.h"
#include "korvo_agent/watch/event_feed.h"
#include "korvo_client/io_error.h"
#include "korvo_client/json.h"
#include "korvo_protocol/utf8.h"

namespace korvo_agent::watch {
namespace {

using korvo_client::IoError;

}  // namespace

std::expected<std::string, IoError> read_feed_line(int fd) {
  // One byte past the limit tells a line of exactly the limit from a longer one.
  auto line = internal::read_line(fd, kMaxFeedLine + 1);
  if (!line) return line;
  if (line->size() > kMaxFeedLine && line->back() != '\n') {
    return std::unexpected(IoError::custom(IoError::Kind::InvalidData, "line too long"));
  }
  if (korvo_protocol::first_invalid_utf8(*line)) {
    return std::unexpected(
        IoError::custom(IoError::Kind::InvalidData, "stream did not contain valid UTF-8"));
  }
  return line;
}

Json gateway_failure(const IoError& error) {
  return hub::failure("unavailable", "gateway: " + error.message());
}

void forward_lines(int fd, korvo_client::Sender<std::string> lines) {
  for (;;) {
    auto line = read_feed_line(fd);
    if (!line || line->empty()) break;
    if (!lines.try_send(std::move(*line))) break;
  }
  // The consumer sees the end once it has taken what is queued.
  { [[maybe_unused]] const auto closed = std::move(lines); }
  ::shutdown(fd, SHUT_WR);
}

}  // namespace korvo_agent::watch
