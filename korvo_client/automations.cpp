// korvo_client/automations.cpp — the automations page's requests: run now, enable or disable,
// and the detail panel, whose schedule and policy texts are written here from the daemon's
// trigger and policy objects.
#include "korvo_client/mission.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "korvo_client/control.h"
#include "korvo_client/internal/json_read.h"

namespace korvo_client::mission {
namespace {

namespace json_read = internal::json_read;
using json_read::member_or_null;

// How many upcoming runs the detail panel lists, and how many past runs it asks for.
constexpr std::size_t kUpcomingRuns = 5;
constexpr std::uint64_t kHistoryLimit = 20;

std::uint64_t u64_or_zero(const Json& obj, std::string_view key) {
  return json_read::unsigned_int<std::uint64_t>(obj, key).value_or(0);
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

std::optional<AutomationRun> read_run(const Json& item) {
  auto id = json_read::optional_text(item, "id");
  if (!id) return std::nullopt;
  return AutomationRun{
      .id = std::move(*id),
      .status = json_read::text(item, "status"),
      .scheduled_at = u64_or_zero(item, "scheduled_at"),
      .finished_at = json_read::unsigned_int<std::uint64_t>(item, "finished_at"),
      .task_id = json_read::optional_text(item, "task_id"),
      .error = json_read::optional_text(item, "error"),
  };
}

// "HH:MM" from seconds since midnight; hours do not wrap, so a day-crossing value shows as such.
std::string time_of_day(const Json& trigger) {
  const std::uint64_t seconds = u64_or_zero(trigger, "second_of_day");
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
  const std::uint64_t every = u64_or_zero(trigger, "every_seconds");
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
  const Json& task = member_or_null(automation, "task");
  const std::string target_kind = json_read::text(member_or_null(automation, "target"), "kind");
  AutomationDetail detail{
      .id = json_read::text(automation, "id"),
      .name = json_read::text(automation, "name"),
      .enabled = json_read::boolean(automation, "enabled"),
      .schedule = schedule_text(member_or_null(automation, "trigger")),
      .policy = policy_text(member_or_null(automation, "policy")),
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

}  // namespace

std::expected<void, Error> run_automation(ControlClient& client, std::string_view id) {
  return client.call("automation.run", id_params(id));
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
