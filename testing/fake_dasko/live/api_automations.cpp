// testing/fake_dasko/live/api_automations.cpp — the automations with their runs and schedule
// preview, and mission control's snapshot of the agents and the automations.
#include <fmt/format.h>

#include <algorithm>

#include "testing/fake_dasko/live/api.h"
#include "testing/fake_dasko/live/json_fields.h"
#include "testing/fake_dasko/live/live_session.h"

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::Json;

// How many runs "automation.history" gives when the request names no limit, and how many future
// times "automation.preview" lists.
constexpr std::uint64_t kHistoryDefault = 20;
// The preview always lists this many times; unlike the history limit, a request cannot change it.
constexpr int kPreviewCount = 5;

// Hands back a pointer to the record in place, so a caller such as set_enabled edits the session
// state directly, or null when no automation has the id. Use it before anything adds or removes
// automations.
AutomationRecord* find_automation(SessionState& state, std::string_view id) {
  auto it = std::ranges::find(state.automations, id, &AutomationRecord::id);
  return it == state.automations.end() ? nullptr : &*it;
}

// The next run of an interval automation: a whole interval after its last, or after now.
std::uint64_t next_run(const AutomationRecord& a) {
  // The clock is read once, so the starting point and the loop below judge by the same moment.
  const std::uint64_t now = unix_now();
  // With runs on record the times stay on the grid of the last one, and intervals already past are
  // skipped, not made up. With an interval of 60, a last run at 100 and now at 250, `next` goes
  // 160, 220, 280, and 280 is returned. The floor of 1 in the step keeps the loop moving when the
  // interval is 0, which then gives now + 1.
  std::uint64_t next =
      a.runs.empty() ? now + a.every_seconds : a.runs.back().scheduled_at + a.every_seconds;
  while (next <= now) next += std::max<std::uint64_t>(a.every_seconds, 1);
  return next;
}

// The order of the tests matters: a paused automation reads "paused" even when its last run
// failed. Only the latest run counts, so a later success clears "failed".
std::string automation_state(const AutomationRecord& a) {
  if (!a.enabled) return "paused";
  if (!a.runs.empty() && a.runs.back().status == "failed") return "failed";
  return "scheduled";
}

// Both `enabled` and `disabled` are sent and are always opposites. The trigger kind, policy,
// target, access and paths are fixed here, as the record holds no value for them in this reply.
Json automation_reply(const AutomationRecord& a) {
  return json_object(
      {{"id", a.id},
       {"name", a.name},
       {"enabled", a.enabled},
       {"disabled", !a.enabled},
       {"trigger", json_object({{"kind", "interval"}, {"every_seconds", a.every_seconds}})},
       {"policy", json_object({{"misfire", "skip"}, {"overlap", "skip"}})},
       {"target", json_object({{"kind", "new_worker"}})},
       {"task", json_object({{"title", a.title},
                             {"prompt", a.prompt},
                             {"agent_id", a.agent_id},
                             {"mode", a.mode},
                             {"access", "workspace"},
                             {"paths", Json::array()}})},
       {"workspace_id", a.workspace_id}});
}

// An unset finish time or task is left out of the reply, not sent as null.
Json run_reply(const AutomationRun& r) {
  Json j = json_object({{"id", r.id}, {"status", r.status}, {"scheduled_at", r.scheduled_at}});
  if (r.finished_at) set_member(j, {"finished_at", *r.finished_at});
  if (r.task_id) set_member(j, {"task_id", *r.task_id});
  return j;
}

Json mission_snapshot(LiveSession& s) {
  SessionState& state = s.state();
  Json rows = Json::array();
  for (const auto& a : state.agents) {
    auto [workspace, tab] = state.tab_of(a.pane);
    // The tab is sent as text and counted from 1: its distance from the start of the workspace's
    // tabs, plus one, so the third tab gives "3". "0" stands for a pane with no tab found. The
    // subtraction needs `tab` to point into that same workspace's list.
    rows.push_back(
        json_object({{"agent", a.kind},
                     {"name", a.name},
                     {"kind", "live"},
                     {"state", a.status},
                     {"pane", a.pane},
                     {"workspace_id", a.workspace_id},
                     {"workspace_name", workspace ? workspace->name : std::string()},
                     {"tab", tab ? std::to_string(tab - workspace->tabs.data() + 1) : "0"},
                     {"location", a.cwd.string()}}));
  }
  std::uint32_t enabled = 0, failed = 0;
  // Stays empty while no automation is enabled, and the summary then has no `next_run_at` at all.
  std::optional<std::uint64_t> soonest;
  Json automation_rows = Json::array();
  for (const auto& a : state.automations) {
    const std::string st = automation_state(a);
    Json row =
        json_object({{"state", st}, {"id", a.id}, {"name", a.name}, {"agent_id", a.agent_id}});
    // Only enabled automations get a next run and count towards the soonest one; a paused row has
    // no `next_run_at`.
    if (a.enabled) {
      ++enabled;
      const std::uint64_t next = next_run(a);
      set_member(row, {"next_run_at", next});
      soonest = soonest ? std::min(*soonest, next) : next;
    }
    // A paused automation never has this state, so `failed` counts enabled ones only and is part
    // of `enabled`, not an addition to it.
    if (st == "failed") ++failed;
    automation_rows.push_back(std::move(row));
  }
  Json summary = json_object({{"definitions", state.automations.size()},
                              {"enabled", enabled},
                              {"scheduled", enabled},
                              {"running", 0},
                              {"review", 0},
                              {"failed", failed}});
  if (soonest) set_member(summary, {"next_run_at", *soonest});
  return json_object(
      {{"refreshing", false},
       {"summary", json_object({{"tokens", 0}, {"cost_usd", 0.0}})},
       {"automation", json_object({{"summary", summary}, {"rows", automation_rows}})},
       {"rows", rows}});
}

// Builds the handler for both enabling and disabling. The flag is captured by value because the
// handler lives on in the method table after this call returns.
ApiHandler set_enabled(bool enabled) {
  return [enabled](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "id");
    if (!id) return std::unexpected(id.error());
    // The callback borrows `id` from this frame, so it has to finish before on_session returns.
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      AutomationRecord* a = find_automation(s.state(), *id);
      if (!a) return std::unexpected(not_found(fmt::format("no automation {}", *id)));
      // Setting the value it already has is no error: the event is still published and the state
      // still reported as changed.
      a->enabled = enabled;
      s.events().publish("automation.changed", json_object({{"id", *id}, {"enabled", enabled}}));
      s.changed_state();
      return ok();
    });
  };
}

}  // namespace

void add_automation_methods(MethodTable& t) {
  t["automation.list"] = +[](DaemonLoop& loop, const Json&) {
    return on_session(loop, [](LiveSession& s) -> Outcome<Json> {
      Json rows = Json::array();
      for (const auto& a : s.state().automations) rows.push_back(automation_reply(a));
      return json_object({{"automations", std::move(rows)}});
    });
  };
  t["automation.get"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "id");
    if (!id) return std::unexpected(id.error());
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      const AutomationRecord* a = find_automation(s.state(), *id);
      if (!a) return std::unexpected(not_found(fmt::format("no automation {}", *id)));
      return json_object({{"automation", automation_reply(*a)}});
    });
  };
  t["automation.history"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "id");
    if (!id) return std::unexpected(id.error());
    const std::uint64_t limit = count_param(p, "limit").value_or(kHistoryDefault);
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      const AutomationRecord* a = find_automation(s.state(), *id);
      if (!a) return std::unexpected(not_found(fmt::format("no automation {}", *id)));
      Json runs = Json::array();
      // New runs are appended, so walking backwards gives the newest first. Of three runs with a
      // limit of 2, the third and then the second are sent; a limit of 0 gives an empty list.
      for (auto it = a->runs.rbegin(); it != a->runs.rend() && runs.size() < limit; ++it) {
        runs.push_back(run_reply(*it));
      }
      return json_object({{"runs", std::move(runs)}});
    });
  };
  t["automation.preview"] = +[](DaemonLoop&, const Json& p) -> Outcome<Json> {
    const auto trigger = p.find("trigger");
    const auto every = trigger != p.end() && trigger->is_object()
                           ? count_param(*trigger, "every_seconds")
                           : std::nullopt;
    // A zero interval is refused because every listed time would be the same moment.
    if (!every || *every == 0) {
      return std::unexpected(ApiFailure{"bad_request", "only interval triggers can be previewed"});
    }
    Json times = Json::array();
    // The times count from now and need no stored automation. An interval of 60 at 1000 gives
    // 1060, 1120, 1180, 1240 and 1300. For an automation that has run, next_run counts from its
    // last run instead, so the two can differ.
    const std::uint64_t now = unix_now();
    for (int i = 1; i <= kPreviewCount; ++i)
      times.push_back(now + *every * static_cast<std::uint64_t>(i));
    return json_object({{"occurrences_utc", std::move(times)}});
  };
  t["automation.run"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "id");
    if (!id) return std::unexpected(id.error());
    // The `enabled` flag is not consulted, so a paused automation can be run by hand.
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      AutomationRecord* a = find_automation(s.state(), *id);
      if (!a) return std::unexpected(not_found(fmt::format("no automation {}", *id)));
      // A run files its task on the board; the work itself is the agents'.
      TaskRecord task;
      task.id = s.state().fresh_id("task-");
      task.title = a->title;
      task.prompt = a->prompt;
      task.workspace_id = a->workspace_id;
      // When the workspace is not found, the task is still filed and its root keeps its default.
      if (const WorkspaceRecord* w = s.state().workspace(a->workspace_id)) task.root = w->cwd;
      task.created = task.updated = unix_now();
      s.state().tasks.push_back(task);
      AutomationRun run;
      run.id = s.state().fresh_id("run-");
      run.status = "succeeded";
      // `emplace` returns the stored value, so one clock reading serves as both times and the run
      // starts and ends at the same moment.
      run.scheduled_at = run.finished_at.emplace(unix_now());
      run.task_id = task.id;
      // This run becomes the last one, so next_run now counts the schedule from it.
      a->runs.push_back(run);
      // Both records are stored before the events go out, so whoever reacts to an id can find it.
      s.events().publish("automation.ran", json_object({{"id", *id}, {"run", run.id}}));
      s.events().publish("task.added", json_object({{"id", task.id}}));
      s.changed_state();
      return json_object({{"run", run_reply(run)}});
    });
  };
  t["automation.enable"] = set_enabled(true);
  t["automation.disable"] = set_enabled(false);
  t["mission.snapshot"] = +[](DaemonLoop& loop, const Json&) {
    return on_session(loop, [](LiveSession& s) -> Outcome<Json> { return mission_snapshot(s); });
  };
  // Each snapshot is built from the session state when asked for, so there is nothing to refresh.
  t["mission.refresh"] = +[](DaemonLoop&, const Json&) -> Outcome<Json> { return ok(); };
}

}  // namespace korvo_testing::fake_dasko::live
