// korvo_agent/hub/gateway_call.cpp — the gateway exchange on blocking sockets. A stop shuts
// the socket down, which ends a blocked read or write at once.
#include "korvo_agent/hub/gateway_call.h"

#include <sys/socket.h>

#include <fmt/format.h>

#include "korvo_agent/hub/hub.h"
#include "korvo_agent/internal/net.h"
#include "korvo_client/control.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/json.h"
#include "korvo_client/json_depth.h"

namespace korvo_agent::hub {

std::string gateway_request(std::string_view method, const Json& params, std::string_view token) {
  Json request = Json::object();
  request["id"] = "1";
  request["method"] = method;
  request["params"] = params;
  request["auth"] = token;
  return request.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::expected<Json, std::string> call_gateway(std::string_view address, std::string_view request,
                                              std::stop_token stop) {
  auto addresses = internal::resolve(address);
  if (!addresses) return std::unexpected(addresses.error().message());
  std::string last_failure = "could not resolve to any address";
  korvo_client::UniqueFd fd;
  for (const auto& candidate : *addresses) {
    if (stop.stop_requested()) return std::unexpected(std::string("stopped"));
    auto connected = internal::connect_to(candidate, kForwardLimit);
    if (connected) {
      fd = std::move(*connected);
      break;
    }
    last_failure = connected.error().message();
  }
  if (fd.get() < 0) return std::unexpected(last_failure);
  // Declared after the socket, so it is gone before the socket closes.
  std::stop_callback shut(stop, [&fd] { ::shutdown(fd.get(), SHUT_RDWR); });

  if (auto sent = internal::write_all(fd.get(), std::string(request) + "\n"); !sent) {
    return std::unexpected(sent.error().message());
  }
  // One byte past the limit tells a line of exactly the limit from a longer one.
  constexpr std::size_t kLimit = korvo_client::control::kMaxReplyLine;
  auto line = internal::read_line(fd.get(), kLimit + 1);
  if (!line) return std::unexpected(line.error().message());
  if (line->size() > kLimit && line->back() != '\n')
    return std::unexpected(std::string("reply too large"));
  const std::string_view text = korvo_client::internal::trim_white_space(*line);
  if (text.empty()) return std::unexpected(std::string("the gateway closed without answering"));
  if (!korvo_client::nests_at_most(text, korvo_client::control::kReplyDepthLimit)) {
    return std::unexpected(
        fmt::format("nested more than {} levels deep", korvo_client::control::kReplyDepthLimit));
  }
  auto reply = korvo_client::parse_json(text);
  if (!reply) return std::unexpected(reply.error());
  return std::move(*reply);
}

}  // namespace korvo_agent::hub
