// korvo_agent/control.cpp — reading a device's request from its stream, and the replies.
#include "korvo_agent/control.h"

#include <fmt/format.h>

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "korvo_client/internal/utf8.h"
#include "korvo_client/json.h"

namespace korvo_agent::enroll {
namespace {

namespace strict_json = korvo_client::strict_json;
using korvo_client::Json;
using strict_json::Value;

// A listed member of the wrong type counts as the empty text.
std::string_view text_member(const Value& request, std::string_view key) {
  const auto* members = request.as_object();
  const Value* value = members ? strict_json::find_last(*members, key) : nullptr;
  const std::string* text = value ? value->as_string() : nullptr;
  return text ? std::string_view(*text) : std::string_view();
}

std::string control_line(const Json& reply) {
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

struct Member {
  std::string_view key;
  Json value;
};

// One reply line: "type" first, then `members` in order. Built in one place so that this file
// instantiates the JSON object's members once, not once per reply.
std::string typed_reply(std::string_view type, std::initializer_list<Member> members) {
  Json reply = Json::object();
  reply["type"] = type;
  for (const Member& member : members) reply[std::string(member.key)] = member.value;
  return control_line(reply);
}

std::string control_error(std::string_view message) {
  return typed_reply("error", {{"message", message}});
}

constexpr std::string_view kUnknownControlRequest = "unknown request";
constexpr std::string_view kDeviceNotEnrolled = "this device is not enrolled";

// Bytes up to the read that brought a line feed, the device's finish, a failed read, or
// kMaxControlRequest; whatever came by then.
std::string read_control_request(korvo_p2p::RecvStream& recv) {
  std::string buffer;
  std::uint8_t chunk[kControlReadChunk];
  while (buffer.size() < kMaxControlRequest) {
    auto n = recv.read_some(chunk);
    if (!n || *n == 0) break;
    const std::string_view got(reinterpret_cast<const char*>(chunk), *n);
    buffer.append(got);
    if (got.find('\n') != std::string_view::npos) break;
  }
  return buffer;
}

std::span<const std::uint8_t> reply_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::expected<void, korvo_p2p::Error> Control::accept(
    std::shared_ptr<korvo_p2p::Connection> connection) {
  return serve_control(*connection, *this);
}

std::expected<void, korvo_p2p::Error> serve_control(korvo_p2p::Connection& connection,
                                                    const Control& control) {
  const std::string requester = connection.remote_id().to_string();
  while (auto stream = connection.accept_bi()) {
    const std::string text = korvo_client::internal::from_utf8_lossy(
        read_control_request(*stream->recv));
    // Two requests in one stream, a cut one, or no JSON at all: each is answered, as null.
    auto request = strict_json::parse(korvo_client::internal::trim_white_space(text));
    const std::string reply = control.dispatch(requester, request ? *request : Value{});
    if (!stream->send->write_all(reply_bytes(reply))) return {};
    (void)stream->send->write_all(reply_bytes("\n"));
    (void)stream->send->finish();
  }
  return {};
}

std::string Control::dispatch(std::string_view requester, const Value& request) const {
  const auto* members = request.as_object();
  const Value* type_value = members ? strict_json::find_last(*members, "type") : nullptr;
  const std::string* type = type_value ? type_value->as_string() : nullptr;
  if (!type) return control_error(kUnknownControlRequest);

  if (*type == "status") {
    if (auth_->is_strict() && !auth_->is_allowed(requester)) return control_error(kDeviceNotEnrolled);
    return typed_reply("status", {{"devices", auth_->device_count()}});
  }
  if (*type == "token") {
    const auto level = auth_->level_of(requester);
    if (!level) return control_error(kDeviceNotEnrolled);
    // The token drives terminals through the gateway, which knows nothing of levels.
    if (*level == Level::View) return control_error("a view device cannot use the gateway token");
    std::string token = auth_->token();
    if (token.empty()) return control_error("the host's Dasko gateway is not running yet");
    return typed_reply("token", {{"token", std::move(token)}});
  }
  if (*type == "devices") {
    if (!auth_->is_allowed(requester)) return control_error(kDeviceNotEnrolled);
    return typed_reply("devices", {{"devices", devices_json(auth_->devices())}});
  }
  if (*type == "revoke") return revoke_reply(requester, request);
  if (*type == "enroll") return enroll_reply(requester, request);
  return control_error(kUnknownControlRequest);
}

std::string Control::revoke_reply(std::string_view requester, const Value& request) const {
  if (!auth_->is_allowed(requester)) return control_error(kDeviceNotEnrolled);
  if (auth_->is_strict()) return control_error("revocation is disabled by --allow");
  const std::string_view id = text_member(request, "endpoint_id");
  auto outcome = auth_->revoke_listed(requester, id);
  if (!outcome) return control_error(outcome.error().message());
  switch (*outcome) {
    case RevokeOutcome::NotEnrolled:
      return control_error(kDeviceNotEnrolled);
    case RevokeOutcome::AboveLevel:
      return control_error("this device cannot revoke a device above its level");
    case RevokeOutcome::Removed:
    case RevokeOutcome::Absent:
      break;
  }
  return typed_reply("revoked",
                     {{"endpoint_id", id}, {"removed", *outcome == RevokeOutcome::Removed}});
}

std::string Control::enroll_reply(std::string_view requester, const Value& request) const {
  auto outcome =
      auth_->enroll(requester, text_member(request, "code"), text_member(request, "label"));
  if (!outcome) return control_error(outcome.error().message());
  switch (outcome->kind) {
    case EnrollOutcome::Kind::Disabled:
      return control_error("enrollment is disabled by --allow");
    case EnrollOutcome::Kind::InvalidCode:
      return control_error("the enrollment code is invalid or expired");
    case EnrollOutcome::Kind::Enrolled:
      break;
  }
  if (outcome->next && announce_) {
    fmt::print(stdout, "enroll:      {}\n", outcome->next->code);
    std::fflush(stdout);
    fmt::print(stderr, "korvo-agent: the enrollment code expires at unix {}\n",
               outcome->next->expires_at);
  }
  return typed_reply("enrolled", {{"endpoint_id", requester}});
}

}  // namespace korvo_agent::enroll
