// korvo_client/mission.h — the request-API calls behind mission control and the automations page:
// the whole mission picture in one snapshot, the automation detail panel assembled from its three
// requests, and the small commands on agents and automations. Replies are read leniently: a
// missing or mistyped member takes its default and rows without their required members are left
// out; only a failed request fails a call. Nothing is cached. All calls block: worker threads only.
//   auto snapshot = mission::mission_snapshot(client, true, std::nullopt);
//   auto detail = mission::automation_detail(client, "nightly-review");
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/control_fwd.h"
#include "korvo_client/json_fwd.h"

namespace korvo_client::mission {

using control::ControlClient;

// The records' members carry `{}` so that designated initializers may leave any of them out
// (-Wextra). Times and counts are the daemon's, passed on as they came.

// An agent's token usage.
struct MissionUsage {
  std::string model{};
  std::uint64_t tokens_in = 0;
  std::uint64_t tokens_out = 0;
  std::uint64_t cache_tokens = 0;
  std::optional<float> context{};
  std::optional<double> cost_usd{};

  friend bool operator==(const MissionUsage&, const MissionUsage&) = default;
};

// One agent known to mission control: a live agent in a pane, or a session that can be resumed.
struct MissionRow {
  std::string agent{};  // required
  std::string state = "unknown";
  std::optional<std::string> pane{};  // never set for a resumable session
  std::string workspace_id{};
  std::string workspace_name{};
  std::optional<std::uint16_t> tab{};  // the reply's decimal text; absent when unreadable
  std::string location{};
  std::optional<MissionUsage> usage{};

  friend bool operator==(const MissionRow&, const MissionRow&) = default;
};

// One automation of the snapshot's summary list.
struct AutomationRow {
  std::string state{};  // required
  std::string id{};     // required
  std::string name{};
  bool active = false;  // false only for the states "paused" and "completed"
  std::optional<std::uint64_t> next_run_at{};
  std::optional<std::string> latest_error{};
  std::string agent_id{};

  friend bool operator==(const AutomationRow&, const AutomationRow&) = default;
};

// The result of "mission.snapshot".
struct MissionSnapshot {
  bool refreshing = false;
  std::uint64_t tokens = 0;
  double cost_usd = 0.0;
  std::optional<double> burn_usd_per_hour{};
  std::uint32_t definitions = 0;  // automation counts
  std::uint32_t enabled = 0;
  std::uint32_t scheduled = 0;
  std::uint32_t running = 0;
  std::uint32_t review = 0;
  std::uint32_t failed = 0;
  std::optional<std::uint64_t> next_run_at{};
  std::vector<AutomationRow> automations{};
  std::vector<MissionRow> rows{};

  // The snapshot in `result`. Never fails: a value that is not an object gives every field at
  // its default.
  static MissionSnapshot from_json(const Json& result);

  friend bool operator==(const MissionSnapshot&, const MissionSnapshot&) = default;
};

// One past or pending run of an automation.
struct AutomationRun {
  std::string id{};  // required
  std::string status{};
  std::uint64_t scheduled_at = 0;
  std::optional<std::uint64_t> finished_at{};
  std::optional<std::string> task_id{};
  std::optional<std::string> error{};

  friend bool operator==(const AutomationRun&, const AutomationRun&) = default;
};

// Everything the automation detail panel shows.
struct AutomationDetail {
  std::string id{};
  std::string name{};
  bool enabled = false;
  std::string schedule{};  // e.g. "Weekly on Mon, Fri at 09:30 (UTC)", "Every 90m"
  std::string policy{};    // e.g. "Skip missed runs · Queue one overlap"
  std::string target{};    // "Active agent" or "New worker"
  std::string title{};
  std::string prompt{};
  std::string agent_id{};
  std::string mode{};
  std::string access{};
  std::vector<std::string> paths{};
  std::optional<std::string> gate{};
  std::vector<AutomationRun> runs{};      // newest first
  std::vector<std::uint64_t> upcoming{};  // at most 5

  friend bool operator==(const AutomationDetail&, const AutomationDetail&) = default;
};

// Every call below returns the failed request's Error unchanged.

// "agent.keys": sends the named keys to an agent; the reply is not read.
std::expected<void, Error> agent_keys(ControlClient& client, std::string_view target,
                                      const std::vector<std::string>& keys);
// "agent.fork": forks an agent without moving the focus to the fork.
std::expected<void, Error> fork_agent(ControlClient& client, std::string_view target);
// "agent.read": the last `lines` lines of an agent's screen; empty when the reply has no text.
std::expected<std::string, Error> read_agent(ControlClient& client, std::string_view target,
                                             std::uint16_t lines);
// "agent.resume": resumes an agent session.
std::expected<void, Error> resume_agent(ControlClient& client, std::string_view session_id);
// "config.get": the configured mission budget, absent when the daemon has none.
std::expected<std::optional<double>, Error> mission_budget(ControlClient& client);
// "automation.run": runs an automation now.
std::expected<void, Error> run_automation(ControlClient& client, std::string_view id);

// The params of "mission.snapshot" (and of "mission.refresh", which callers send themselves):
// `scope` "all" or "workspace", then `workspace_id` only when one is given.
Json snapshot_params(bool all, const std::optional<std::string>& workspace_id);
// "mission.snapshot" with snapshot_params(all, workspace_id).
std::expected<MissionSnapshot, Error> mission_snapshot(
    ControlClient& client, bool all, const std::optional<std::string>& workspace_id);

// The detail panel of one automation: "automation.get", then "automation.history" (the 20 latest
// runs), then "automation.preview" of its trigger when it has one. A failed get or history fails
// the call; a failed preview only leaves `upcoming` empty.
std::expected<AutomationDetail, Error> automation_detail(ControlClient& client,
                                                         std::string_view id);
// "automation.enable" or "automation.disable".
std::expected<void, Error> set_automation_enabled(ControlClient& client, std::string_view id,
                                                  bool enabled);

}  // namespace korvo_client::mission
