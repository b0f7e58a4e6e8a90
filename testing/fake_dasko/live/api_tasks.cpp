// testing/fake_dasko/live/api_tasks.cpp — the task board's methods: list, add, start, change and
// remove tasks.
#include <fmt/format.h>

#include <algorithm>

#include "testing/fake_dasko/live/api.h"
#include "testing/fake_dasko/live/json_fields.h"
#include "testing/fake_dasko/live/live_session.h"

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::Json;

// The prompt, gate and mode keys appear in the reply just when they hold text, so a client must
// treat a missing key as unset. The agent recorded by task.start is not part of the reply.
Json task_reply(const TaskRecord& t) {
  Json j = json_object(
      {{"id", t.id},
       {"title", t.title},
       {"status", t.status},
       {"deps", t.deps},
       {"paths", t.paths},
       {"created", t.created},
       {"updated", t.updated},
       {"project", json_object({{"workspace_id", t.workspace_id}, {"root", t.root.string()}})}});
  if (!t.prompt.empty()) set_member(j, {"prompt", t.prompt});
  if (!t.gate.empty()) set_member(j, {"gate", t.gate});
  if (!t.mode.empty()) set_member(j, {"mode", t.mode});
  return j;
}

// Returns a pointer into state.tasks itself, so writes through it change the board. Use it before
// the list next grows or shrinks, and check for null, which means no task has this id.
TaskRecord* find_task(SessionState& state, std::string_view id) {
  auto it = std::ranges::find(state.tasks, id, &TaskRecord::id);
  return it == state.tasks.end() ? nullptr : &*it;
}

// A task method that changes one task's status (or removes it).
ApiHandler task_transition(std::string new_status) {
  // new_status is captured by value because the handler lives on in the method table after
  // task_transition has returned. The inner lambda borrows it, id and p by reference, so
  // on_session has to be finished with the lambda when it returns.
  return [new_status](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "id");
    if (!id) return std::unexpected(id.error());
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      TaskRecord* task = find_task(s.state(), *id);
      if (!task) return std::unexpected(not_found(fmt::format("no task {}", *id)));
      // An empty new_status selects removal. The erase leaves the task pointer dangling, so this
      // branch works from the request's id alone.
      if (new_status.empty()) {
        std::erase_if(s.state().tasks, [&](const TaskRecord& t) { return t.id == *id; });
        s.events().publish("task.deleted", json_object({{"id", *id}}));
      } else {
        task->status = new_status;
        task->updated = unix_now();
        // A queued task belongs to no agent: retry and release both drop the one that task.start
        // recorded.
        if (new_status == "queued") task->agent.clear();
        s.events().publish("task.updated", json_object({{"id", *id}, {"status", new_status}}));
      }
      s.changed_state();
      return ok();
    });
  };
}

}  // namespace

void add_task_methods(MethodTable& t) {
  // The unary plus turns the lambda into a plain function pointer, which works just as long as it
  // captures nothing. The handlers from task_transition capture their status and go into the table
  // without it.
  t["task.list"] = +[](DaemonLoop& loop, const Json&) {
    return on_session(loop, [](LiveSession& s) -> Outcome<Json> {
      Json tasks = Json::array();
      for (const auto& task : s.state().tasks) tasks.push_back(task_reply(task));
      return json_object({{"tasks", std::move(tasks)}});
    });
  };
  t["task.add"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto title = text_param(p, "title");
    auto workspace = text_param(p, "workspace_id");
    // Both fields are checked before the session is entered; when both are bad, the title's error
    // is the one reported.
    if (!title) return std::unexpected(title.error());
    if (!workspace) return std::unexpected(workspace.error());
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      const WorkspaceRecord* w = s.state().workspace(*workspace);
      // An unknown workspace is refused before fresh_id is called, so a failed add uses up no id
      // and leaves the board as it was.
      if (!w) return std::unexpected(not_found(fmt::format("no workspace {}", *workspace)));
      TaskRecord task;
      task.id = s.state().fresh_id("task-");
      task.title = *title;
      task.prompt = optional_text(p, "prompt").value_or("");
      task.paths = text_list(p, "paths");
      task.deps = text_list(p, "deps");
      task.gate = optional_text(p, "gate").value_or("");
      task.workspace_id = w->id;
      task.root = w->cwd;
      task.created = task.updated = unix_now();
      // The board gets a copy, which leaves the local task valid for the event and the reply
      // below.
      s.state().tasks.push_back(task);
      s.events().publish("task.added", json_object({{"id", task.id}}));
      s.changed_state();
      return json_object({{"task", task_reply(task)}});
    });
  };
  t["task.start"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "id");
    if (!id) return std::unexpected(id.error());
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      TaskRecord* task = find_task(s.state(), *id);
      if (!task) return std::unexpected(not_found(fmt::format("no task {}", *id)));
      task->status = "running";
      // An absent mode or agent keeps the task's present value, so starting a task again with just
      // its id changes neither.
      task->mode = optional_text(p, "mode").value_or(task->mode);
      task->agent = optional_text(p, "agent").value_or(task->agent);
      task->updated = unix_now();
      s.events().publish("task.updated", json_object({{"id", *id}, {"status", task->status}}));
      s.changed_state();
      return ok();
    });
  };
  t["task.done"] = task_transition("done");
  t["task.merge"] = task_transition("merged");
  t["task.retry"] = task_transition("queued");
  t["task.release"] = task_transition("queued");
  t["task.delete"] = task_transition("");
  t["task.update"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "id");
    if (!id) return std::unexpected(id.error());
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      TaskRecord* task = find_task(s.state(), *id);
      if (!task) return std::unexpected(not_found(fmt::format("no task {}", *id)));
      // The given list replaces the old one rather than adding to it: deps of a and b, updated
      // with c, become c alone. Without the key the deps stay, yet updated still moves and the
      // event still goes out.
      if (p.contains("deps")) task->deps = text_list(p, "deps");
      task->updated = unix_now();
      s.events().publish("task.updated", json_object({{"id", *id}}));
      s.changed_state();
      return ok();
    });
  };
}

}  // namespace korvo_testing::fake_dasko::live
