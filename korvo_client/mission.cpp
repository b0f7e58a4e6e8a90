// korvo_client/mission.cpp — mission control's and the automations page's requests: params
// written member by member in their fixed order, replies read with json_read, and the schedule
// and policy texts of the automation detail panel.
#include "korvo_client/mission.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "korvo_client/control.h"
#include "korvo_client/internal/json_read.h"

namespace korvo_client::mission {
namespace {

namespace json_read = internal::json_read;

// How many upcoming runs the detail panel lists, and how many past runs it asks for.
constexpr std::size_t kUpcomingRuns = 5;
constexpr std::uint64_t kHistoryLimit = 20;

// The member `key` when it is there, else null: absent nested objects read as all defaults.
const Json& nested(const Json& obj, std::string_view key) {
  static const Json kNull = nullptr;
  const Json* v = json_read::member(obj, key);
  return v == nullptr ? kNull : *v;
}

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
  if (*wide > kMax) return std::numeric_limits<float>::infinity();
  if (*wide < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(*wide);
}

std::uint64_t u64(const Json& obj, std::string_view key) {
  return json_read::unsigned_int<std::uint64_t>(obj, key).value_or(0);
}

std::uint32_t u32(const Json& obj, std::string_view key) {
  return json_read::unsigned_int<std::uint32_t>(obj, key).value_or(0);
}

// An unsigned 64-bit decimal written as text: one optional "+", then digits only, at least one,
// without overflow.
std::optional<std::uint64_t> decimal_u64(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (n > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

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
  if (auto tab = json_read::optional_text(item, "tab")) row.tab = json_read::decimal_u16(*tab);
  row.location = json_read::text(item, "location");
  const Json& usage = nested(item, "usage");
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

std::optional<AutomationRow> read_automation_row(const Json& item) {
  auto state = json_read::optional_text(item, "state");
  if (!state) return std::nullopt;
  auto id = json_read::optional_text(item, "id");
  if (!id) return std::nullopt;
  AutomationRow row;
  row.active = *state != "paused" && *state != "completed";
  row.state = std::move(*state);
  row.id = std::move(*id);
  row.name = json_read::text(item, "name");
  row.next_run_at = json_read::unsigned_int<std::uint64_t>(item, "next_run_at");
  row.latest_error = json_read::optional_text(item, "latest_error");
  row.agent_id = json_read::text(item, "agent_id");
  return row;
}

std::optional<AutomationRun> read_run(const Json& item) {
  auto id = json_read::optional_text(item, "id");
  if (!id) return std::nullopt;
  return AutomationRun{
      .id = std::move(*id),
      .status = json_read::text(item, "status"),
      .scheduled_at = u64(item, "scheduled_at"),
      .finished_at = json_read::unsigned_int<std::uint64_t>(item, "finished_at"),
      .task_id = json_read::optional_text(item, "task_id"),
      .error = json_read::optional_text(item, "error"),
  };
}

// "HH:MM" from seconds since midnight; hours do not wrap, so a day-crossing value shows as such.
std::string time_of_day(const Json& trigger) {
  const std::uint64_t seconds = u64(trigger, "second_of_day");
  return fmt::format("{:02}:{:02}", seconds / 3600, seconds % 3600 / 60);
}

std::string zone_suffix(const Json& trigger) {
  auto zone = json_read::optional_text(trigger, "timezone");
  return zone ? fmt::format(" ({})", *zone) : std::string();
}

std::string day_list(const Json& trigger) {
  static constexpr std::string_view kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  std::string days;
  const Json* items = json_read::array(trigger, "weekdays");
  if (items == nullptr) return days;
  for (const Json& item : *items) {
    auto day = json_read::unsigned_value<std::uint64_t>(item);
    if (!day || *day < 1 || *day > 7) continue;
    if (!days.empty()) days += ", ";
    days += kDays[*day - 1];
  }
  return days;
}

std::string interval_text(const Json& trigger) {
  const std::uint64_t every = u64(trigger, "every_seconds");
  if (every == 3600) return "Hourly";
  if (every != 0 && every % 3600 == 0) return fmt::format("Every {}h", every / 3600);
  if (every != 0 && every % 60 == 0) return fmt::format("Every {}m", every / 60);
  return fmt::format("Every {}s", every);
}

std::string schedule_text(const Json& trigger) {
  auto kind = json_read::optional_text(trigger, "kind");
  if (!kind) return "Unknown schedule";
  if (*kind == "once") return "Once";
  if (*kind == "daily") return "Daily at " + time_of_day(trigger) + zone_suffix(trigger);
  if (*kind == "weekly") {
    return "Weekly on " + day_list(trigger) + " at " + time_of_day(trigger) + zone_suffix(trigger);
  }
  if (*kind == "interval") return interval_text(trigger);
  return "Unknown schedule";
}

std::string policy_text(const Json& policy) {
  const bool run_latest = json_read::text(policy, "misfire") == "run_latest";
  const bool queue_one = json_read::text(policy, "overlap") == "queue_one";
  return fmt::format("{} \u00b7 {}", run_latest ? "Run latest missed" : "Skip missed runs",
                     queue_one ? "Queue one overlap" : "Skip overlapping");
}

std::vector<std::uint64_t> upcoming_runs(const Json& preview) {
  std::vector<std::uint64_t> upcoming;
  const Json* items = json_read::array(preview, "occurrences_utc");
  if (items == nullptr) return upcoming;
  for (const Json& item : *items) {
    if (upcoming.size() == kUpcomingRuns) break;
    std::optional<std::uint64_t> at = item.is_string()
                                          ? decimal_u64(item.get_ref<const std::string&>())
                                          : json_read::unsigned_value<std::uint64_t>(item);
    if (at) upcoming.push_back(*at);
  }
  return upcoming;
}

AutomationDetail read_detail(const Json& automation, const Json& history, const Json& preview) {
  const Json& task = nested(automation, "task");
  const std::string target_kind = json_read::text(nested(automation, "target"), "kind");
  AutomationDetail detail{
      .id = json_read::text(automation, "id"),
      .name = json_read::text(automation, "name"),
      .enabled = json_read::boolean(automation, "enabled"),
      .schedule = schedule_text(nested(automation, "trigger")),
      .policy = policy_text(nested(automation, "policy")),
      .target = target_kind == "existing_agent" || target_kind == "active_agent" ? "Active agent"
                                                                                 : "New worker",
      .title = json_read::text(task, "title"),
      .prompt = json_read::text(task, "prompt"),
      .agent_id = json_read::text(task, "agent_id"),
      .mode = json_read::text(task, "mode"),
      .access = json_read::text(task, "access"),
      .paths = json_read::strings(task, "paths"),
      .gate = json_read::optional_text(task, "gate"),
      .runs = json_read::object_rows(history, "runs", read_run),
      .upcoming = upcoming_runs(preview),
  };
  // Newest first; runs of equal time, those without one among them, keep the reply's order.
  std::ranges::stable_sort(detail.runs, std::ranges::greater{}, &AutomationRun::scheduled_at);
  return detail;
}

Json id_params(std::string_view id) {
  Json params = Json::object();
  params["id"] = id;
  return params;
}

Json target_params(std::string_view target) {
  Json params = Json::object();
  params["target"] = target;
  return params;
}

}  // namespace

MissionSnapshot MissionSnapshot::from_json(const Json& result) {
  const Json& summary = nested(result, "summary");
  const Json& automation = nested(result, "automation");
  const Json& counts = nested(automation, "summary");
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

std::expected<std::optional<double>, Error> mission_budget(ControlClient& client) {
  auto result = client.request("config.get", Json::object());
  if (!result) return std::unexpected(std::move(result.error()));
  return optional_double(nested(*result, "config"), "mission_budget");
}

std::expected<void, Error> run_automation(ControlClient& client, std::string_view id) {
  return client.call("automation.run", id_params(id));
}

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

std::expected<AutomationDetail, Error> automation_detail(ControlClient& client,
                                                         std::string_view id) {
  auto got = client.request("automation.get", id_params(id));
  if (!got) return std::unexpected(std::move(got.error()));
  // Daemons wrap the automation in an `automation` member or send it bare.
  const Json* wrapped = json_read::member(*got, "automation");
  const Json& automation = wrapped != nullptr ? *wrapped : *got;

  Json history_params = id_params(id);
  history_params["limit"] = kHistoryLimit;
  auto history = client.request("automation.history", history_params);
  if (!history) return std::unexpected(std::move(history.error()));

  // Upcoming runs are a courtesy of the panel: a failed preview leaves them empty.
  Json preview = nullptr;
  if (const Json* trigger = json_read::member(automation, "trigger")) {
    Json preview_params = Json::object();
    preview_params["trigger"] = *trigger;
    if (auto previewed = client.request("automation.preview", preview_params)) {
      preview = std::move(*previewed);
    }
  }
  return read_detail(automation, *history, preview);
}

std::expected<void, Error> set_automation_enabled(ControlClient& client, std::string_view id,
                                                  bool enabled) {
  return client.call(enabled ? "automation.enable" : "automation.disable", id_params(id));
}

}  // namespace korvo_client::mission
