// korvo_client/mission.cpp — mission control's requests: params written member by member in
// their fixed order, and the snapshot's reply read with json_read. The automations page's
// requests are in automations.cpp.
#include "korvo_client/mission.h"

#include <limits>

#include "korvo_client/control.h"
#include "korvo_client/internal/json_read.h"

namespace korvo_client::mission {
namespace {

namespace json_read = internal::json_read;

using json_read::member_or_null;

// Integers count as numbers here, so a JSON 3 comes back as 3.0, while the string "3" comes back
// absent. Absence stays distinct from a reported 0.
std::optional<double> optional_double(const Json& obj, std::string_view key) {
  const Json* v = json_read::member(obj, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

// Narrowing a double beyond float's range is undefined; such a value is an infinity as a float.
std::optional<float> optional_float(const Json& obj, std::string_view key) {
  auto wide = optional_double(obj, key);
  if (!wide) return std::nullopt;
  constexpr double kMax = std::numeric_limits<float>::max();
  // Both range checks must come before the cast below. 1e300 turns into infinity, so the caller
  // still sees a value that was present but too large.
  if (*wide > kMax) return std::numeric_limits<float>::infinity();
  if (*wide < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(*wide);
}

// Folds a missing, negative or fractional member into 0. Fields that must tell "none" from 0, such
// as next_run_at, call unsigned_int directly instead.
std::uint64_t u64(const Json& obj, std::string_view key) {
  return json_read::unsigned_int<std::uint64_t>(obj, key).value_or(0);
}

// A value that does not fit becomes 0 and is neither truncated nor clamped: 4294967295 is kept,
// 4294967296 reads as 0.
std::uint32_t u32(const Json& obj, std::string_view key) {
  return json_read::unsigned_int<std::uint32_t>(obj, key).value_or(0);
}

// Returning nullopt makes object_rows leave the item out of the list. Only `agent` can cause that;
// any other unreadable member takes its default and the row stays.
std::optional<MissionRow> read_mission_row(const Json& item) {
  auto agent = json_read::optional_text(item, "agent");
  if (!agent) return std::nullopt;
  MissionRow row;
  row.agent = std::move(*agent);
  row.state = json_read::text(item, "state", "unknown");
  // A resumable session has no pane even when the daemon names the one it last ran in.
  if (json_read::text(item, "kind") != "resumable")
    row.pane = json_read::optional_text(item, "pane");
  row.workspace_id = json_read::text(item, "workspace_id");
  row.workspace_name = json_read::text(item, "workspace_name");
  // The tab is expected as text: "3" and "+3" give 3, while "70000" exceeds 16 bits and the JSON
  // number 3 is no text, so both leave it absent.
  if (auto tab = json_read::optional_text(item, "tab")) row.tab = json_read::decimal_u16(*tab);
  row.location = json_read::text(item, "location");
  const Json& usage = member_or_null(item, "usage");
  // An empty object still yields a MissionUsage with default fields, whereas a missing or
  // non-object `usage` leaves the optional unset.
  if (usage.is_object()) {
    row.usage = MissionUsage{
        .model = json_read::text(usage, "model"),
        .tokens_in = u64(usage, "tokens_in"),
        .tokens_out = u64(usage, "tokens_out"),
        .cache_tokens = u64(usage, "cache_tokens"),
        .context = optional_float(usage, "context"),
        .cost_usd = optional_double(usage, "cost_usd"),
    };
  }
  return row;
}

// Both required members are checked for being text, not for having content, so a row with empty
// `state` and `id` is kept.
std::optional<AutomationRow> read_automation_row(const Json& item) {
  auto state = json_read::optional_text(item, "state");
  if (!state) return std::nullopt;
  auto id = json_read::optional_text(item, "id");
  if (!id) return std::nullopt;
  AutomationRow row;
  // Must run before `state` is moved from on the next line. The match is exact, so "Paused" counts
  // as active.
  row.active = *state != "paused" && *state != "completed";
  row.state = std::move(*state);
  row.id = std::move(*id);
  row.name = json_read::text(item, "name");
  row.next_run_at = json_read::unsigned_int<std::uint64_t>(item, "next_run_at");
  row.latest_error = json_read::optional_text(item, "latest_error");
  row.agent_id = json_read::text(item, "agent_id");
  return row;
}

// Callers append their own members afterwards, which keeps `target` first in the request line.
Json target_params(std::string_view target) {
  Json params = Json::object();
  params["target"] = target;
  return params;
}

}  // namespace

// Two different objects are called "summary": the top-level one holds tokens and costs, the one
// inside `automation` holds the counts. A lookup that finds nothing yields null, on which the next
// lookup also finds nothing, so a reply of any shape ends in defaults without separate checks.
MissionSnapshot MissionSnapshot::from_json(const Json& result) {
  const Json& summary = member_or_null(result, "summary");
  const Json& automation = member_or_null(result, "automation");
  const Json& counts = member_or_null(automation, "summary");
  return MissionSnapshot{
      .refreshing = json_read::boolean(result, "refreshing"),
      .tokens = u64(summary, "tokens"),
      .cost_usd = optional_double(summary, "cost_usd").value_or(0.0),
      .burn_usd_per_hour = optional_double(summary, "burn_usd_per_hour"),
      .definitions = u32(counts, "definitions"),
      .enabled = u32(counts, "enabled"),
      .scheduled = u32(counts, "scheduled"),
      .running = u32(counts, "running"),
      .review = u32(counts, "review"),
      .failed = u32(counts, "failed"),
      .next_run_at = json_read::unsigned_int<std::uint64_t>(counts, "next_run_at"),
      .automations = json_read::object_rows(automation, "rows", read_automation_row),
      .rows = json_read::object_rows(result, "rows", read_mission_row),
  };
}

std::expected<void, Error> agent_keys(ControlClient& client, std::string_view target,
                                      const std::vector<std::string>& keys) {
  Json params = target_params(target);
  // Starting from an explicit array makes an empty `keys` go out as []; a default-constructed Json
  // would go out as null.
  Json names = Json::array();
  for (const auto& key : keys) names.push_back(key);
  params["keys"] = std::move(names);
  return client.call("agent.keys", params);
}

std::expected<void, Error> fork_agent(ControlClient& client, std::string_view target) {
  Json params = target_params(target);
  params["focus"] = false;
  return client.call("agent.fork", params);
}

// Uses `request` because the reply is needed, where the commands use `call`. An empty string is a
// success and may mean either a blank screen or a reply without text.
std::expected<std::string, Error> read_agent(ControlClient& client, std::string_view target,
                                             std::uint16_t lines) {
  Json params = target_params(target);
  params["lines"] = lines;
  auto result = client.request("agent.read", params);
  if (!result) return std::unexpected(std::move(result.error()));
  return json_read::text(*result, "text");
}

std::expected<void, Error> resume_agent(ControlClient& client, std::string_view session_id) {
  Json params = Json::object();
  params["session_id"] = session_id;
  return client.call("agent.resume", params);
}

// The two layers mean different things: an Error says the request failed, an empty optional says
// the daemon answered without a numeric budget. Callers have to check both.
std::expected<std::optional<double>, Error> mission_budget(ControlClient& client) {
  auto result = client.request("config.get", Json::object());
  if (!result) return std::unexpected(std::move(result.error()));
  return optional_double(member_or_null(*result, "config"), "mission_budget");
}

// The two arguments are independent. An id is sent even with scope "all", and scope "workspace" is
// sent even without an id.
Json snapshot_params(bool all, const std::optional<std::string>& workspace_id) {
  Json params = Json::object();
  params["scope"] = all ? "all" : "workspace";
  if (workspace_id) params["workspace_id"] = *workspace_id;
  return params;
}

std::expected<MissionSnapshot, Error> mission_snapshot(
    ControlClient& client, bool all, const std::optional<std::string>& workspace_id) {
  auto result = client.request("mission.snapshot", snapshot_params(all, workspace_id));
  if (!result) return std::unexpected(std::move(result.error()));
  return MissionSnapshot::from_json(*result);
}

}  // namespace korvo_client::mission
