// testing/fake_tolka/request_log.cpp — finding the params' bytes in a request, and the log line.
#include "testing/fake_tolka/request_log.h"

#include "korvo_client/json.h"
#include "korvo_client/strict_json.h"
#include "korvo_client/tolka/wire.h"

namespace korvo_testing::fake_tolka {
namespace {

namespace strict_json = korvo_client::strict_json;

// The text of the "params" member's value, as the strict reader saw where it ended; "" when the
// request has none, and none when the strict reader refuses what the peer's parser took. A
// peer's parser keeps the last of repeated keys, so this does too.
std::optional<std::string> params_bytes(std::string_view request) {
  auto parsed = strict_json::parse(request);
  if (!parsed || !parsed->as_object()) return std::nullopt;
  const strict_json::Member* params = nullptr;
  for (const auto& member : *parsed->as_object()) {
    if (member.key == "params") params = &member;
  }
  if (!params) return std::string();
  std::size_t start = request.find(':', params->key_end) + 1;
  start = request.find_first_not_of(" \t\r\n", start);
  return std::string(request.substr(start, params->value.end - start));
}

}  // namespace

std::string LoggedRequest::line() const {
  using korvo_client::Json;
  Json out = Json::object();
  out["at"] = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
  out["peer"] = peer;
  out["method"] = method ? Json(*method) : Json(nullptr);
  out["params"] = params;
  return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

LoggedRequest logged_request(std::string peer, std::string_view request,
                             std::chrono::system_clock::time_point at) {
  auto read = korvo_client::tolka::wire::parse_request(request);
  if (!read) return {at, std::move(peer), std::nullopt, std::string(request)};
  auto params = params_bytes(request);
  if (!params)
    params = read->params.dump(-1, ' ', false, korvo_client::Json::error_handler_t::replace);
  return {at, std::move(peer), std::move(read->method), std::move(*params)};
}

}  // namespace korvo_testing::fake_tolka
