// korvo_client/agent_exchanges.cpp — the exchanges with the running agent over its admin socket,
// each with its lenient reply reader: a missing or mistyped member reads as empty.
#include <cstdint>
#include <string>

#include "korvo_client/agent_service.h"
#include "korvo_client/internal/agent_replies.h"
#include "korvo_client/internal/json_read.h"
#include "korvo_client/json.h"

namespace korvo_client::agent_service {
namespace {

namespace json_read = internal::json_read;
using internal::agent_connector_error;
using internal::agent_refusal;

// Each exchange builds a JSON object whose type names the operation, passes it to request() and
// turns the reply into a typed value. status() folds its failures into an empty optional, while
// the others hand on request()'s error; new_code() and revoke() also check the reply's shape and
// report a mismatch as a connector error. No state is kept here between calls.
AgentDevice read_device(const Json& row) {
  AgentDevice d;
  d.endpoint_id = json_read::text(row, "endpoint_id");
  d.label = json_read::text(row, "label");
  d.enrolled_at = json_read::unsigned_int<std::uint64_t>(row, "enrolled_at").value_or(0);
  const Json* level = json_read::member(row, "level");
  // Level does not fall back to empty: a row without the member reads as Control, and one that has
  // it goes through read_level.
  d.level = level ? read_level(*level) : Level::Control;
  return d;
}

}  // namespace

std::optional<AgentStatus> status() {
  auto reply = request(Json{{"type", "status"}});
  // The type is compared as an optional, so a reply without one fails the test just as one of
  // another type does.
  if (!reply || !reply->is_object() || json_read::optional_text(*reply, "type") != "status") {
    return std::nullopt;
  }
  AgentStatus s;
  s.label = json_read::text(*reply, "label");
  s.endpoint_id = json_read::text(*reply, "endpoint_id");
  s.ticket = json_read::text(*reply, "ticket");
  // Without a gateway object, up and error keep the defaults of AgentStatus.
  if (const Json* gateway = json_read::member(*reply, "gateway"); gateway && gateway->is_object()) {
    s.up = json_read::boolean(*gateway, "up");
    s.error = json_read::optional_text(*gateway, "error");
  }
  if (const Json* devices = json_read::array(*reply, "devices")) {
    for (const Json& row : *devices) s.devices.push_back(read_device(row));
  }
  s.strict = json_read::boolean(*reply, "strict");
  s.restart_needed = json_read::boolean(*reply, "restart_needed");
  // Stays optional, so that a reply that leaves linger out can be told from one that says false.
  s.linger = json_read::optional_boolean(*reply, "linger");
  return s;
}

std::expected<NewCode, Error> new_code(Level level) {
  Json req = Json::object();
  req["type"] = "new_code";
  req["level"] = level_word(level);
  auto reply = request(req);
  if (!reply) return std::unexpected(reply.error());
  // Checked before any member is read: a reply that is no object has no refusal to quote, so the
  // fixed text is used.
  if (!reply->is_object())
    return std::unexpected(agent_connector_error(std::string(internal::kAgentRefused)));
  if (json_read::optional_text(*reply, "type") != "code") {
    return std::unexpected(agent_connector_error(agent_refusal(*reply)));
  }
  NewCode code;
  // From here on the reply counts as a success, even when code or link is missing and reads as
  // empty.
  code.code = json_read::text(*reply, "code");
  code.link = json_read::text(*reply, "link");
  code.expires_at = json_read::unsigned_int<std::uint64_t>(*reply, "expires_at").value_or(0);
  const Json* word = json_read::member(*reply, "level");
  code.level = word ? read_level(*word) : Level::Control;
  return code;
}

std::expected<bool, Error> revoke(std::string_view endpoint_id) {
  Json req = Json::object();
  req["type"] = "revoke";
  req["endpoint_id"] = endpoint_id;
  auto reply = request(req);
  if (!reply) return std::unexpected(reply.error());
  // The test is for the member's presence, not its value: "removed": false is a successful answer
  // of false, and only a reply without the boolean is an error.
  if (auto removed = json_read::optional_boolean(*reply, "removed")) return *removed;
  return std::unexpected(agent_connector_error("unexpected reply to revoke"));
}

std::expected<void, Error> lower_level(std::string_view endpoint_id, Level level) {
  Json req = Json::object();
  req["type"] = "set_level";
  req["endpoint_id"] = endpoint_id;
  req["level"] = level_word(level);
  auto reply = request(req);
  if (!reply) return std::unexpected(reply.error());
  return {};
}

std::expected<void, Error> retry() {
  auto reply = request(Json{{"type", "retry"}});
  if (!reply) return std::unexpected(reply.error());
  return {};
}

}  // namespace korvo_client::agent_service
