// korvo_agent/hub/serve.cpp — a device's connection and each of its request streams: the level
// looked up per stream, the request line read within its limits, the hand-overs, the reply.
#include "korvo_agent/hub/hub.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/hub/handover.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/json.h"
#include "korvo_client/json_depth.h"
#include "korvo_client/thread_group.h"
#include "korvo_protocol/utf8.h"

namespace korvo_agent::hub {
namespace {

// A request nests no deeper than a daemon reply may: a device's value is copied and written
// out again, and both recurse once per level.
constexpr std::size_t kRequestDepthLimit = 128;

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Writes the reply and its line feed and finishes the send half. A device that has gone away
// takes nothing; that is not worth a word.
void send_reply(korvo_p2p::SendStream& send, const Json& reply) {
  if (send.write_all(as_bytes(reply_line(reply)))) (void)send.finish();
}

// The request line: bytes up to and including the first line feed, the device's finish, or
// kMaxRequestLine, all before `deadline`. Nothing when no byte came in time, a read failed, or
// the text is not UTF-8.
std::optional<std::string> read_request(korvo_p2p::RecvStream& recv,
                                        std::chrono::steady_clock::time_point deadline) {
  std::string line;
  std::uint8_t chunk[kRequestReadChunk];
  while (line.size() < kMaxRequestLine) {
    const std::size_t want = std::min(sizeof chunk, kMaxRequestLine - line.size());
    auto n = recv.read_some(std::span(chunk, want), deadline);
    if (!n) return std::nullopt;
    if (*n == 0) break;
    const std::string_view got(reinterpret_cast<const char*>(chunk), *n);
    const std::size_t feed = got.find('\n');
    line.append(got.substr(0, feed == std::string_view::npos ? got.size() : feed + 1));
    if (feed != std::string_view::npos) break;
  }
  if (line.empty() || korvo_protocol::first_invalid_utf8(line)) return std::nullopt;
  return line;
}

// The request as JSON, or the reply that refuses it.
std::expected<Json, Json> parse_request(std::string_view line) {
  const std::string_view text = korvo_client::internal::trim_white_space(line);
  if (!korvo_client::nests_at_most(text, kRequestDepthLimit)) {
    return std::unexpected(reply(
        Json(),
        std::unexpected(failure(
            "bad_request", fmt::format("nested more than {} levels deep", kRequestDepthLimit)))));
  }
  auto parsed = korvo_client::parse_json(text);
  if (!parsed)
    return std::unexpected(reply(Json(), std::unexpected(failure("bad_request", parsed.error()))));
  return std::move(*parsed);
}

// The request's "method" when it is text.
std::optional<std::string> method_of(const Json& request) {
  if (!request.is_object()) return std::nullopt;
  const auto it = request.find("method");
  if (it == request.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

void Hub::serve_connection(korvo_p2p::Connection& connection) const {
  const std::string device = connection.remote_id().to_string();
  // Every stream's thread is gone the moment its stream is served; the connection's end waits
  // for the ones still running.
  korvo_client::ThreadGroup streams;
  while (auto stream = connection.accept_bi()) {
    const auto level = auth_->level_of(device);
    if (!level) {
      // The request stays unread: a revoked device learns why on every stream it opens.
      send_reply(
          *stream->send,
          reply(Json(), std::unexpected(failure("forbidden", "this device is no longer paired"))));
      continue;
    }
    std::string name = auth_->device_name(device);
    auto shared = std::make_shared<korvo_p2p::BiStream>(std::move(*stream));
    const bool started = streams.start(
        [hub = *this, shared, device, name = std::move(name), level = *level]() mutable {
          hub.serve_stream(std::move(*shared), device, name, level);
        });
    if (!started) {
      send_reply(*shared->send,
                 reply(Json(), std::unexpected(failure(
                                   "unavailable", "the hub could not take this request now"))));
    }
  }
}

void Hub::serve_stream(korvo_p2p::BiStream stream, const std::string& device,
                       const std::string& name, Level level) const {
  const auto deadline = std::chrono::steady_clock::now() + kRequestWait;
  const auto line = read_request(*stream.recv, deadline);
  if (!line) {
    send_reply(*stream.send,
               reply(Json(), std::unexpected(failure("bad_request", "no request received"))));
    return;
  }
  auto request = parse_request(*line);
  if (!request) {
    send_reply(*stream.send, request.error());
    return;
  }
  const auto method = method_of(*request);
  if (method && *method == "hub.watch") {
    if (live_) live_->watch(*this, *request, device, name, *stream.send);
    (void)stream.send->finish();
    return;
  }
  if (method && method->starts_with("hub.push.")) {
    send_reply(*stream.send, handle_push(*request, device, name));
    return;
  }
  send_reply(*stream.send, dispatch(*request, device, name, level));
}

}  // namespace korvo_agent::hub
