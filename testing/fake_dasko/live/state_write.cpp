// testing/fake_dasko/live/state_write.cpp — the session's state as the document saved in the
// daemon's home. Declared in session_state.h.
#include "testing/fake_dasko/live/json_fields.h"
#include "testing/fake_dasko/live/session_state.h"

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::Json;

// The counterpart of `read_tab`. The layout is the one member that must be present on the way
// back: without it the whole document is refused, while the others fall back to defaults.
Json tab_json(const TabRecord& t) {
  return json_object({{"id", t.id},
                      {"name", t.name},
                      {"kind", t.kind},
                      {"layout", t.layout.to_json()},
                      {"focused", t.focused},
                      {"zoomed", t.zoomed}});
}

// The root goes out as a string because `StateReader::path` reads it back as one. A field added to
// the record needs a line both here and in `read_task`, or it is lost on the next load without any
// error.
Json task_json(const TaskRecord& t) {
  return json_object({{"id", t.id},
                      {"title", t.title},
                      {"prompt", t.prompt},
                      {"status", t.status},
                      {"workspace_id", t.workspace_id},
                      {"root", t.root.string()},
                      {"paths", t.paths},
                      {"deps", t.deps},
                      {"gate", t.gate},
                      {"mode", t.mode},
                      {"agent", t.agent},
                      {"created", t.created},
                      {"updated", t.updated}});
}

Json automation_json(const AutomationRecord& a) {
  Json runs = Json::array();
  for (const auto& r : a.runs) {
    Json run = json_object({{"id", r.id}, {"status", r.status}, {"scheduled_at", r.scheduled_at}});
    // Written only when set, since `read_automation` tells a missing value by the missing member.
    // Writing 0 or an empty string instead would read back as a real value. A run still going thus
    // has just id, status and scheduled_at.
    if (r.finished_at) set_member(run, {"finished_at", *r.finished_at});
    if (r.task_id) set_member(run, {"task_id", *r.task_id});
    runs.push_back(std::move(run));
  }
  return json_object({{"id", a.id},
                      {"name", a.name},
                      {"enabled", a.enabled},
                      {"every_seconds", a.every_seconds},
                      {"title", a.title},
                      {"prompt", a.prompt},
                      {"agent_id", a.agent_id},
                      {"mode", a.mode},
                      {"workspace_id", a.workspace_id},
                      {"runs", std::move(runs)}});
}

// Agents are written as they stand, but not all come back: `read_state` drops one whose argv is
// empty or whose pane is in no layout.
Json agent_json(const AgentRecord& a) {
  return json_object({{"pane", a.pane},
                      {"kind", a.kind},
                      {"name", a.name},
                      {"argv", a.argv},
                      {"workspace_id", a.workspace_id},
                      {"cwd", a.cwd.string()},
                      {"started", a.started}});
}

// All members are written, defaults too, so the document does not depend on the reader's defaults
// staying the same.
Json note_json(const NoteRecord& n) {
  return json_object({{"id", n.id},
                      {"workspace_id", n.workspace_id},
                      {"path", n.path},
                      {"layer", n.layer},
                      {"side", n.side},
                      {"start_line", n.start_line},
                      {"end_line", n.end_line},
                      {"kind", n.kind},
                      {"state", n.state},
                      {"body", n.body},
                      {"deliveries", n.deliveries}});
}

}  // namespace

// Builds each list in the order of the state's own containers and then moves them into one object.
// `read_state` takes the same member names, and the order in which the members stand makes no
// difference to it.
Json write_state(const SessionState& s) {
  Json workspaces = Json::array();
  for (const auto& w : s.workspaces) {
    // A fresh array for each workspace, as it is moved into the workspace's object below. The
    // order of tabs must be kept: active_tab is a position in this list, whereas active_workspace
    // is an id.
    Json tabs = Json::array();
    for (const auto& t : w.tabs) tabs.push_back(tab_json(t));
    workspaces.push_back(json_object({{"id", w.id},
                                      {"index", w.index},
                                      {"name", w.name},
                                      {"cwd", w.cwd.string()},
                                      {"tabs", std::move(tabs)},
                                      {"active_tab", w.active_tab}}));
  }
  // Layouts name their panes; this separate list carries each pane's directory. A pane left out
  // here would come back with its workspace's directory instead of its own.
  Json panes = Json::array();
  for (const auto& p : s.panes)
    panes.push_back(json_object({{"id", p.id}, {"cwd", p.cwd.string()}}));
  Json agents = Json::array();
  for (const auto& a : s.agents) agents.push_back(agent_json(a));
  Json tasks = Json::array();
  for (const auto& t : s.tasks) tasks.push_back(task_json(t));
  Json automations = Json::array();
  for (const auto& a : s.automations) automations.push_back(automation_json(a));
  Json notes = Json::array();
  for (const auto& n : s.notes) notes.push_back(note_json(n));
  // The lists are moved, not copied, so they must not be used after this. Config goes in as it is,
  // and only an object is taken back; sidebars is nested as an object for the same reason.
  return json_object({{"workspaces", std::move(workspaces)},
                      {"active_workspace", s.active_workspace},
                      {"panes", std::move(panes)},
                      {"agents", std::move(agents)},
                      {"tasks", std::move(tasks)},
                      {"automations", std::move(automations)},
                      {"notes", std::move(notes)},
                      {"theme", s.theme},
                      {"config", s.config},
                      {"sidebars", json_object({{"revision", s.sidebars.revision},
                                                {"left_visible", s.sidebars.left_visible},
                                                {"left_width", s.sidebars.left_width}})},
                      {"next_id", s.next_id}});
}

}  // namespace korvo_testing::fake_dasko::live
