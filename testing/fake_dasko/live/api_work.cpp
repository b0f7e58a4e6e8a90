// testing/fake_dasko/live/api_work.cpp — the work pages' methods: the task board, the
// automations with their runs and schedule preview, and mission control's snapshot.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "testing/fake_dasko/live/api.h"

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::Json;

// How many runs "automation.history" gives when the request names no limit, and how many future
// times "automation.preview" lists.
constexpr std::uint64_t kHistoryDefault = 20;
constexpr int kPreviewCount = 5;

// Whole seconds since the Unix epoch, with the fraction dropped. Interval arithmetic adds
// every_seconds straight to this value, so both have to stay in seconds.
std::uint64_t now_seconds() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(
          std::chrono::system_clock::now().time_since_epoch())
          .count());
}

// Optional texts are left out when empty instead of being sent as empty strings. The workspace id
// and root are nested under project, though the record holds them side by side.
Json task_reply(const TaskRecord& t) {
  Json j{{"id", t.id},         {"title", t.title},     {"status", t.status},
         {"deps", t.deps},     {"paths", t.paths},     {"created", t.created},
         {"updated", t.updated}, {"project", Json{{"workspace_id", t.workspace_id},
                                                  {"root", t.root.string()}}}};
  if (!t.prompt.empty()) j["prompt"] = t.prompt;
  if (!t.gate.empty()) j["gate"] = t.gate;
  if (!t.mode.empty()) j["mode"] = t.mode;
  return j;
}

// The result points into the live list and is null when no id matches. Adding or removing tasks
// can invalidate it, so finish with it first.
TaskRecord* find_task(SessionState& state, std::string_view id) {
  auto it = std::ranges::find(state.tasks, id, &TaskRecord::id);
  return it == state.tasks.end() ? nullptr : &*it;
}

// Works like find_task, on the automations. The handlers here append to an automation's runs but
// do not add or remove automations, so the pointer holds throughout a handler.
AutomationRecord* find_automation(SessionState& state, std::string_view id) {
  auto it = std::ranges::find(state.automations, id, &AutomationRecord::id);
  return it == state.automations.end() ? nullptr : &*it;
}

// The next run of an interval automation: a whole interval after its last, or after now.
std::uint64_t next_run(const AutomationRecord& a) {
  // The clock is read once, so that the starting point and the comparison in the loop below use
  // the same moment.
  const std::uint64_t now = now_seconds();
  // Counting from the last scheduled time keeps the rhythm, and intervals already past are
  // skipped. With a last run at 100, an interval of 60 and now at 250, next goes 160, 220, 280 and
  // stops there. An interval of 0 would never get past now, so the loop steps by at least 1.
  std::uint64_t next = a.runs.empty() ? now + a.every_seconds
                                      : a.runs.back().scheduled_at + a.every_seconds;
  while (next <= now) next += std::max<std::uint64_t>(a.every_seconds, 1);
  return next;
}

// The order of the tests matters: a paused automation reports "paused" even if its last run
// failed. Just the latest run counts, so a later success clears "failed".
std::string automation_state(const AutomationRecord& a) {
  if (!a.enabled) return "paused";
  if (!a.runs.empty() && a.runs.back().status == "failed") return "failed";
  return "scheduled";
}

// The record stores an interval and a few task fields; the trigger kind, policy, target, access
// and empty paths are constants filled in for the reply. Enabled and disabled are one flag sent
// both ways, so they cannot disagree.
Json automation_reply(const AutomationRecord& a) {
  return Json{{"id", a.id},
              {"name", a.name},
              {"enabled", a.enabled},
              {"disabled", !a.enabled},
              {"trigger", Json{{"kind", "interval"}, {"every_seconds", a.every_seconds}}},
              {"policy", Json{{"misfire", "skip"}, {"overlap", "skip"}}},
              {"target", Json{{"kind", "new_worker"}}},
              {"task", Json{{"title", a.title},
                            {"prompt", a.prompt},
                            {"agent_id", a.agent_id},
                            {"mode", a.mode},
                            {"access", "workspace"},
                            {"paths", Json::array()}}},
              {"workspace_id", a.workspace_id}};
}

// A run without a finish time or a task omits that key, rather than sending null or zero.
Json run_reply(const AutomationRun& r) {
  Json j{{"id", r.id}, {"status", r.status}, {"scheduled_at", r.scheduled_at}};
  if (r.finished_at) j["finished_at"] = *r.finished_at;
  if (r.task_id) j["task_id"] = *r.task_id;
  return j;
}

// Builds the whole page from the session's state on each call and stores nothing, so it must run
// where that state may be read; its handler gets there through on_work.
Json mission_snapshot(LiveSession& s) {
  SessionState& state = s.state();
  Json rows = Json::array();
  for (const auto& a : state.agents) {
    // Either pointer may be null, and the row then carries an empty workspace name or tab "0".
    // Otherwise the tab's number is its offset in the workspace's tabs plus one, so the first tab
    // shows as "1".
    auto [workspace, tab] = state.tab_of(a.pane);
    rows.push_back(Json{{"agent", a.kind},
                        {"name", a.name},
                        {"kind", "live"},
                        {"state", a.status},
                        {"pane", a.pane},
                        {"workspace_id", a.workspace_id},
                        {"workspace_name", workspace ? workspace->name : std::string()},
                        {"tab", tab ? std::to_string(tab - workspace->tabs.data() + 1) : "0"},
                        {"location", a.cwd.string()}});
  }
  std::uint32_t enabled = 0, failed = 0;
  // Stays unset while no enabled automation has been seen, which keeps "nothing is due" apart from
  // a time of zero.
  std::optional<std::uint64_t> soonest;
  Json automation_rows = Json::array();
  for (const auto& a : state.automations) {
    const std::string st = automation_state(a);
    Json row{{"state", st}, {"id", a.id}, {"name", a.name}, {"agent_id", a.agent_id}};
    // A paused automation gets no next_run_at and has no part in the soonest time, although its
    // row is still listed.
    if (a.enabled) {
      ++enabled;
      const std::uint64_t next = next_run(a);
      row["next_run_at"] = next;
      soonest = soonest ? std::min(*soonest, next) : next;
    }
    // Since automation_state puts paused first, this counts enabled automations whose last run
    // failed.
    if (st == "failed") ++failed;
    automation_rows.push_back(std::move(row));
  }
  // Scheduled repeats the enabled count, failed ones included. With one paused automation and two
  // enabled, one of which last failed, the summary gives definitions 3, enabled 2, scheduled 2 and
  // failed 1.
  Json summary{{"definitions", state.automations.size()},
               {"enabled", enabled},
               {"scheduled", enabled},
               {"running", 0},
               {"review", 0},
               {"failed", failed}};
  if (soonest) summary["next_run_at"] = *soonest;
  return Json{{"refreshing", false},
              {"summary", Json{{"tokens", 0}, {"cost_usd", 0.0}}},
              {"automation", Json{{"summary", summary}, {"rows", automation_rows}}},
              {"rows", rows}};
}

// Gives the handlers one way into the session: the work runs inside loop.call and its outcome,
// value or error, is passed back unchanged. The work is captured by reference, so it must have run
// by the time loop.call returns.
template <class F>
Outcome<Json> on_work(DaemonLoop& loop, F work) {
  return loop.call([&work](LiveSession& s) -> Outcome<Json> { return work(s); });
}

// A task method that changes one task's status (or removes it).
ApiHandler task_transition(std::string new_status) {
  // The status is copied into the handler, which outlives this call. The id is checked before the
  // loop is entered, so a malformed request does not reach the session.
  return [new_status](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "id");
    if (!id) return std::unexpected(id.error());
    return on_work(loop, [&](LiveSession& s) -> Outcome<Json> {
      TaskRecord* task = find_task(s.state(), *id);
      if (!task) return std::unexpected(not_found(fmt::format("no task {}", *id)));
      // Removal and status change publish different events. After the erase the task pointer is no
      // longer valid, which is why the event is built from the id.
      if (new_status.empty()) {
        std::erase_if(s.state().tasks, [&](const TaskRecord& t) { return t.id == *id; });
        s.events().publish("task.deleted", Json{{"id", *id}});
      } else {
        task->status = new_status;
        task->updated = now_seconds();
        // Sending a task back to the queue releases its agent; the other statuses keep it on
        // record.
        if (new_status == "queued") task->agent.clear();
        s.events().publish("task.updated", Json{{"id", *id}, {"status", new_status}});
      }
      s.changed_state();
      return ok();
    });
  };
}

// One body serves both enable and disable. The flag is written and the event published even if the
// automation is already in that state, so a repeated request succeeds.
ApiHandler set_enabled(bool enabled) {
  return [enabled](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "id");
    if (!id) return std::unexpected(id.error());
    return on_work(loop, [&](LiveSession& s) -> Outcome<Json> {
      AutomationRecord* a = find_automation(s.state(), *id);
      if (!a) return std::unexpected(not_found(fmt::format("no automation {}", *id)));
      // The runs are left alone, so after a long pause next_run still counts from the last run and
      // skips the intervals that went by.
      a->enabled = enabled;
      s.events().publish("automation.changed", Json{{"id", *id}, {"enabled", enabled}});
      s.changed_state();
      return ok();
    });
  };
}

}  // namespace

// Handlers that need the session's state go through on_work. The preview and refresh handlers
// ignore the loop, because they answer from the request or with a fixed reply.
void add_work_methods(MethodTable& t) {
  t["task.list"] = [](DaemonLoop& loop, const Json&) {
    return on_work(loop, [](LiveSession& s) -> Outcome<Json> {
      Json tasks = Json::array();
      for (const auto& task : s.state().tasks) tasks.push_back(task_reply(task));
      return Json{{"tasks", std::move(tasks)}};
    });
  };
  t["task.add"] = [](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto title = text_param(p, "title");
    auto workspace = text_param(p, "workspace_id");
    if (!title) return std::unexpected(title.error());
    if (!workspace) return std::unexpected(workspace.error());
    return on_work(loop, [&](LiveSession& s) -> Outcome<Json> {
      const WorkspaceRecord* w = s.state().workspace(*workspace);
      // Checked before the task is built, so a bad workspace id leaves no half-made task and takes
      // no fresh id.
      if (!w) return std::unexpected(not_found(fmt::format("no workspace {}", *workspace)));
      TaskRecord task;
      task.id = s.state().fresh_id("task-");
      task.title = *title;
      task.prompt = optional_text(p, "prompt").value_or("");
      task.paths = text_list(p, "paths");
      task.deps = text_list(p, "deps");
      task.gate = optional_text(p, "gate").value_or("");
      // The workspace's folder is copied into the task along with its id, so the reply can name
      // the root without looking the workspace up again.
      task.workspace_id = w->id;
      task.root = w->cwd;
      task.created = task.updated = now_seconds();
      // Stored by copy; the local task is still needed for the event and the reply.
      s.state().tasks.push_back(task);
      s.events().publish("task.added", Json{{"id", task.id}});
      s.changed_state();
      return Json{{"task", task_reply(task)}};
    });
  };
  t["task.start"] = [](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "id");
    if (!id) return std::unexpected(id.error());
    return on_work(loop, [&](LiveSession& s) -> Outcome<Json> {
      TaskRecord* task = find_task(s.state(), *id);
      if (!task) return std::unexpected(not_found(fmt::format("no task {}", *id)));
      // The earlier status is not looked at, so a task that is done or merged can be started
      // again.
      task->status = "running";
      // Mode and agent fall back to what the task already has, so a restart needs to name just
      // what differs.
      task->mode = optional_text(p, "mode").value_or(task->mode);
      task->agent = optional_text(p, "agent").value_or(task->agent);
      task->updated = now_seconds();
      s.events().publish("task.updated", Json{{"id", *id}, {"status", task->status}});
      s.changed_state();
      return ok();
    });
  };
  t["task.done"] = task_transition("done");
  t["task.merge"] = task_transition("merged");
  // Retry and release are two names for the same change: status "queued" and no agent.
  t["task.retry"] = task_transition("queued");
  t["task.release"] = task_transition("queued");
  t["task.delete"] = task_transition("");
  t["task.update"] = [](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "id");
    if (!id) return std::unexpected(id.error());
    return on_work(loop, [&](LiveSession& s) -> Outcome<Json> {
      TaskRecord* task = find_task(s.state(), *id);
      if (!task) return std::unexpected(not_found(fmt::format("no task {}", *id)));
      // The key's presence decides, so a request without deps does not wipe them. When present,
      // the list is replaced whole, not merged.
      if (p.contains("deps")) task->deps = text_list(p, "deps");
      task->updated = now_seconds();
      s.events().publish("task.updated", Json{{"id", *id}});
      s.changed_state();
      return ok();
    });
  };
  t["automation.list"] = [](DaemonLoop& loop, const Json&) {
    return on_work(loop, [](LiveSession& s) -> Outcome<Json> {
      Json rows = Json::array();
      for (const auto& a : s.state().automations) rows.push_back(automation_reply(a));
      return Json{{"automations", std::move(rows)}};
    });
  };
  t["automation.get"] = [](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "id");
    if (!id) return std::unexpected(id.error());
    return on_work(loop, [&](LiveSession& s) -> Outcome<Json> {
      const AutomationRecord* a = find_automation(s.state(), *id);
      if (!a) return std::unexpected(not_found(fmt::format("no automation {}", *id)));
      return Json{{"automation", automation_reply(*a)}};
    });
  };
  t["automation.history"] = [](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "id");
    if (!id) return std::unexpected(id.error());
    // Read before the work is queued, and held in a local that the lambda borrows.
    const std::uint64_t limit = count_param(p, "limit").value_or(kHistoryDefault);
    return on_work(loop, [&](LiveSession& s) -> Outcome<Json> {
      const AutomationRecord* a = find_automation(s.state(), *id);
      if (!a) return std::unexpected(not_found(fmt::format("no automation {}", *id)));
      Json runs = Json::array();
      // Runs are appended as they happen, so walking backwards gives the newest first. With runs
      // 1, 2 and 3 and a limit of 2 the reply holds 3 then 2; a limit of 0 gives an empty list.
      for (auto it = a->runs.rbegin(); it != a->runs.rend() && runs.size() < limit; ++it) {
        runs.push_back(run_reply(*it));
      }
      return Json{{"runs", std::move(runs)}};
    });
  };
  t["automation.preview"] = [](DaemonLoop&, const Json& p) -> Outcome<Json> {
    const auto trigger = p.find("trigger");
    // A trigger that is missing or not an object takes the same path as one without an interval,
    // so the single test below refuses them all.
    const auto every = trigger != p.end() && trigger->is_object()
                           ? count_param(*trigger, "every_seconds")
                           : std::nullopt;
    // A zero interval is refused too, as it would list the present moment over and over.
    if (!every || *every == 0) {
      return std::unexpected(ApiFailure{"bad_request", "only interval triggers can be previewed"});
    }
    Json times = Json::array();
    const std::uint64_t now = now_seconds();
    // Starts at 1 so that now itself is not listed: at 1000 with an interval of 60 the times are
    // 1060, 1120, 1180, 1240 and 1300. They count from the present, not from an automation's past
    // runs as next_run does.
    for (int i = 1; i <= kPreviewCount; ++i) times.push_back(now + *every * static_cast<std::uint64_t>(i));
    return Json{{"occurrences_utc", std::move(times)}};
  };
  // The enabled flag is not consulted, so a paused automation can be run by hand as well.
  t["automation.run"] = [](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "id");
    if (!id) return std::unexpected(id.error());
    return on_work(loop, [&](LiveSession& s) -> Outcome<Json> {
      AutomationRecord* a = find_automation(s.state(), *id);
      if (!a) return std::unexpected(not_found(fmt::format("no automation {}", *id)));
      // A run files its task on the board; the work itself is the agents'.
      TaskRecord task;
      task.id = s.state().fresh_id("task-");
      task.title = a->title;
      task.prompt = a->prompt;
      task.workspace_id = a->workspace_id;
      // Unlike task.add, a workspace that no longer exists does not stop the run; the task is
      // filed with its root left at the default.
      if (const WorkspaceRecord* w = s.state().workspace(a->workspace_id)) task.root = w->cwd;
      task.created = task.updated = now_seconds();
      s.state().tasks.push_back(task);
      AutomationRun run;
      run.id = s.state().fresh_id("run-");
      // The run is complete as soon as its task is filed, whatever becomes of that task. As the
      // latest run, it also clears a "failed" state.
      run.status = "succeeded";
      // emplace returns the value it has just stored, so both times come from one clock reading
      // and cannot differ.
      run.scheduled_at = run.finished_at.emplace(now_seconds());
      run.task_id = task.id;
      // This run is now the last one, so next_run counts from here: a manual run shifts the
      // following one to a full interval from now.
      a->runs.push_back(run);
      s.events().publish("automation.ran", Json{{"id", *id}, {"run", run.id}});
      s.events().publish("task.added", Json{{"id", task.id}});
      s.changed_state();
      return Json{{"run", run_reply(run)}};
    });
  };
  t["automation.enable"] = set_enabled(true);
  t["automation.disable"] = set_enabled(false);
  t["mission.snapshot"] = [](DaemonLoop& loop, const Json&) {
    return on_work(loop, [](LiveSession& s) -> Outcome<Json> { return mission_snapshot(s); });
  };
  // Just acknowledges the request: mission_snapshot is computed afresh each time, so there is no
  // cached page to renew.
  t["mission.refresh"] = [](DaemonLoop&, const Json&) -> Outcome<Json> { return ok(); };
}

}  // namespace korvo_testing::fake_dasko::live
