// testing/fake_dasko/live/state_read_records.cpp — the saved agents, tasks, automations and
// notes read back, and the reader's own helpers. Declared in state_reader.h.
#include <fmt/format.h>

#include "testing/fake_dasko/live/state_reader.h"

namespace korvo_testing::fake_dasko::live {

using korvo_client::Json;

// The text starts as the current value of `out`, because `take` succeeds without touching it when
// the member is absent. Starting from an empty string would wipe the caller's default path.
bool StateReader::path(const Json& object, const char* key, std::filesystem::path& out) {
  std::string text = out.string();
  if (!take(object, key, text)) return false;
  out = text;
  return true;
}

const Json& StateReader::list(const Json& object, const char* key) {
  // Static because the function returns a reference: a local array would be gone before the
  // caller's loop reads it.
  static const Json kEmpty = Json::array();
  const Json* items = member(object, key);
  if (!items) return kEmpty;
  if (!items->is_array()) {
    // There is no bool to return here, so the fault shows only in `error`. Callers must check it
    // after their loop, as an empty result alone can also mean an absent or empty list.
    if (error.empty()) error = fmt::format("state: member \"{}\" is not a list", key);
    return kEmpty;
  }
  return *items;
}

// Returns false in every case, so a reader can record the fault and leave in one statement. A
// later fault never replaces the first, which is why reading on after an error does no harm.
bool StateReader::fail(std::string why) {
  if (error.empty()) error = fmt::format("state: {}", why);
  return false;
}

bool StateReader::wrong_type(const char* key) {
  if (error.empty()) error = fmt::format("state: member \"{}\" has the wrong type", key);
  return false;
}

// The chain stops at the first member of a wrong type and leaves the later fields at their
// defaults. The same holds for tasks and notes.
bool read_agent(StateReader& r, const Json& j, AgentRecord& a) {
  if (!j.is_object()) return r.fail("an agent is not an object");
  return r.take(j, "pane", a.pane) && r.take(j, "kind", a.kind) && r.take(j, "name", a.name) &&
         r.take(j, "argv", a.argv) && r.take(j, "workspace_id", a.workspace_id) &&
         r.path(j, "cwd", a.cwd) && r.take(j, "started", a.started);
}

bool read_task(StateReader& r, const Json& j, TaskRecord& t) {
  if (!j.is_object()) return r.fail("a task is not an object");
  return r.take(j, "id", t.id) && r.take(j, "title", t.title) && r.take(j, "prompt", t.prompt) &&
         r.take(j, "status", t.status) && r.take(j, "workspace_id", t.workspace_id) &&
         r.path(j, "root", t.root) && r.take(j, "paths", t.paths) && r.take(j, "deps", t.deps) &&
         r.take(j, "gate", t.gate) && r.take(j, "mode", t.mode) && r.take(j, "agent", t.agent) &&
         r.take(j, "created", t.created) && r.take(j, "updated", t.updated);
}

// Reads the plain members first and the runs last; on failure the record keeps what was read so
// far, and the caller drops it with the rest.
bool read_automation(StateReader& r, const Json& j, AutomationRecord& a) {
  if (!j.is_object()) return r.fail("an automation is not an object");
  if (!r.take(j, "id", a.id) || !r.take(j, "name", a.name) || !r.take(j, "enabled", a.enabled) ||
      !r.take(j, "every_seconds", a.every_seconds) || !r.take(j, "title", a.title) ||
      !r.take(j, "prompt", a.prompt) || !r.take(j, "agent_id", a.agent_id) ||
      !r.take(j, "mode", a.mode) || !r.take(j, "workspace_id", a.workspace_id)) {
    return false;
  }
  for (const Json& run : r.list(j, "runs")) {
    if (!run.is_object()) return r.fail("a run is not an object");
    AutomationRun& out = a.runs.emplace_back();
    // Both members are optional in the record, so they are read into plain locals first and copied
    // over only when the document has them.
    std::uint64_t finished = 0;
    std::string task;
    if (!r.take(run, "id", out.id) || !r.take(run, "status", out.status) ||
        !r.take(run, "scheduled_at", out.scheduled_at) || !r.take(run, "finished_at", finished) ||
        !r.take(run, "task_id", task)) {
      return false;
    }
    // `take` also succeeds on an absent member and leaves 0 here. Without this test an unfinished
    // run would come back as one finished at 0.
    if (run.contains("finished_at")) out.finished_at = finished;
    if (run.contains("task_id")) out.task_id = task;
  }
  // Catches a "runs" member that is no list, for which the loop above simply does not run.
  return r.error.empty();
}

// Member names must match those in `note_json`. An absent member is no error, so a name changed on
// one side only would silently read back as the default.
bool read_note(StateReader& r, const Json& j, NoteRecord& n) {
  if (!j.is_object()) return r.fail("a note is not an object");
  return r.take(j, "id", n.id) && r.take(j, "workspace_id", n.workspace_id) &&
         r.take(j, "path", n.path) && r.take(j, "layer", n.layer) && r.take(j, "side", n.side) &&
         r.take(j, "start_line", n.start_line) && r.take(j, "end_line", n.end_line) &&
         r.take(j, "kind", n.kind) && r.take(j, "state", n.state) && r.take(j, "body", n.body) &&
         r.take(j, "deliveries", n.deliveries);
}

}  // namespace korvo_testing::fake_dasko::live
