// testing/fake_dasko/live/session_state.cpp — the lookups of the session's records and the saved
// document, written and read back.
#include "testing/fake_dasko/live/session_state.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::Json;

// Reading the saved document: each helper names the member it failed on.
struct Reader {
  std::string error;

  template <class T>
  bool take(const Json& object, const char* key, T& out) {
    const auto it = object.find(key);
    if (it == object.end()) return true;  // every member has a default
    try {
      out = it->get<T>();
      return true;
    } catch (const Json::exception&) {
      if (error.empty()) error = fmt::format("state: member \"{}\" has the wrong type", key);
      return false;
    }
  }
  bool path(const Json& object, const char* key, std::filesystem::path& out) {
    std::string text = out.string();
    if (!take(object, key, text)) return false;
    out = text;
    return true;
  }
  const Json& list(const Json& object, const char* key) {
    static const Json kEmpty = Json::array();
    const auto it = object.find(key);
    if (it == object.end()) return kEmpty;
    if (!it->is_array()) {
      if (error.empty()) error = fmt::format("state: member \"{}\" is not a list", key);
      return kEmpty;
    }
    return *it;
  }
  bool fail(std::string why) {
    if (error.empty()) error = fmt::format("state: {}", why);
    return false;
  }
};

Json tab_json(const TabRecord& t) {
  return Json{{"id", t.id},         {"name", t.name},       {"kind", t.kind},
              {"layout", t.layout.to_json()}, {"focused", t.focused}, {"zoomed", t.zoomed}};
}

Json task_json(const TaskRecord& t) {
  return Json{{"id", t.id},           {"title", t.title},     {"prompt", t.prompt},
              {"status", t.status},   {"workspace_id", t.workspace_id},
              {"root", t.root.string()}, {"paths", t.paths}, {"deps", t.deps},
              {"gate", t.gate},       {"mode", t.mode},       {"agent", t.agent},
              {"created", t.created}, {"updated", t.updated}};
}

Json automation_json(const AutomationRecord& a) {
  Json runs = Json::array();
  for (const auto& r : a.runs) {
    Json run{{"id", r.id}, {"status", r.status}, {"scheduled_at", r.scheduled_at}};
    if (r.finished_at) run["finished_at"] = *r.finished_at;
    if (r.task_id) run["task_id"] = *r.task_id;
    runs.push_back(std::move(run));
  }
  return Json{{"id", a.id},       {"name", a.name},         {"enabled", a.enabled},
              {"every_seconds", a.every_seconds},           {"title", a.title},
              {"prompt", a.prompt}, {"agent_id", a.agent_id}, {"mode", a.mode},
              {"workspace_id", a.workspace_id},             {"runs", std::move(runs)}};
}

Json agent_json(const AgentRecord& a) {
  return Json{{"pane", a.pane},         {"kind", a.kind},  {"name", a.name},
              {"argv", a.argv},         {"workspace_id", a.workspace_id},
              {"cwd", a.cwd.string()},  {"started", a.started}};
}

bool read_agent(Reader& r, const Json& j, AgentRecord& a) {
  if (!j.is_object()) return r.fail("an agent is not an object");
  return r.take(j, "pane", a.pane) && r.take(j, "kind", a.kind) && r.take(j, "name", a.name) &&
         r.take(j, "argv", a.argv) && r.take(j, "workspace_id", a.workspace_id) &&
         r.path(j, "cwd", a.cwd) && r.take(j, "started", a.started);
}

Json note_json(const NoteRecord& n) {
  return Json{{"id", n.id},       {"workspace_id", n.workspace_id}, {"path", n.path},
              {"layer", n.layer}, {"side", n.side},   {"start_line", n.start_line},
              {"end_line", n.end_line}, {"kind", n.kind}, {"state", n.state},
              {"body", n.body},   {"deliveries", n.deliveries}};
}

bool read_tab(Reader& r, const Json& j, TabRecord& t) {
  if (!j.is_object()) return r.fail("a tab is not an object");
  if (!r.take(j, "id", t.id) || !r.take(j, "name", t.name) || !r.take(j, "kind", t.kind) ||
      !r.take(j, "focused", t.focused) || !r.take(j, "zoomed", t.zoomed)) {
    return false;
  }
  const auto layout = j.find("layout");
  auto parsed = layout == j.end() ? std::nullopt : PaneLayout::from_json(*layout);
  if (!parsed) return r.fail(fmt::format("tab {} has no readable layout", t.id));
  t.layout = std::move(*parsed);
  if (!t.layout.contains(t.focused)) t.focused = t.layout.panes().front();
  return true;
}

bool read_workspace(Reader& r, const Json& j, WorkspaceRecord& w) {
  if (!j.is_object()) return r.fail("a workspace is not an object");
  if (!r.take(j, "id", w.id) || !r.take(j, "index", w.index) || !r.take(j, "name", w.name) ||
      !r.path(j, "cwd", w.cwd) || !r.take(j, "active_tab", w.active_tab)) {
    return false;
  }
  for (const Json& tab : r.list(j, "tabs")) {
    if (!read_tab(r, tab, w.tabs.emplace_back())) return false;
  }
  if (w.active_tab >= w.tabs.size()) w.active_tab = 0;
  return r.error.empty();
}

bool read_task(Reader& r, const Json& j, TaskRecord& t) {
  if (!j.is_object()) return r.fail("a task is not an object");
  return r.take(j, "id", t.id) && r.take(j, "title", t.title) && r.take(j, "prompt", t.prompt) &&
         r.take(j, "status", t.status) && r.take(j, "workspace_id", t.workspace_id) &&
         r.path(j, "root", t.root) && r.take(j, "paths", t.paths) && r.take(j, "deps", t.deps) &&
         r.take(j, "gate", t.gate) && r.take(j, "mode", t.mode) && r.take(j, "agent", t.agent) &&
         r.take(j, "created", t.created) && r.take(j, "updated", t.updated);
}

bool read_automation(Reader& r, const Json& j, AutomationRecord& a) {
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
    std::uint64_t finished = 0;
    std::string task;
    if (!r.take(run, "id", out.id) || !r.take(run, "status", out.status) ||
        !r.take(run, "scheduled_at", out.scheduled_at) || !r.take(run, "finished_at", finished) ||
        !r.take(run, "task_id", task)) {
      return false;
    }
    if (run.contains("finished_at")) out.finished_at = finished;
    if (run.contains("task_id")) out.task_id = task;
  }
  return r.error.empty();
}

bool read_note(Reader& r, const Json& j, NoteRecord& n) {
  if (!j.is_object()) return r.fail("a note is not an object");
  return r.take(j, "id", n.id) && r.take(j, "workspace_id", n.workspace_id) &&
         r.take(j, "path", n.path) && r.take(j, "layer", n.layer) && r.take(j, "side", n.side) &&
         r.take(j, "start_line", n.start_line) && r.take(j, "end_line", n.end_line) &&
         r.take(j, "kind", n.kind) && r.take(j, "state", n.state) && r.take(j, "body", n.body) &&
         r.take(j, "deliveries", n.deliveries);
}

}  // namespace

WorkspaceRecord* SessionState::workspace(std::string_view id) {
  auto it = std::ranges::find(workspaces, id, &WorkspaceRecord::id);
  return it == workspaces.end() ? nullptr : &*it;
}

WorkspaceRecord* SessionState::active() { return workspace(active_workspace); }

PaneRecord* SessionState::pane(std::string_view id) {
  auto it = std::ranges::find(panes, id, &PaneRecord::id);
  return it == panes.end() ? nullptr : &*it;
}

AgentRecord* SessionState::agent_in(std::string_view pane) {
  auto it = std::ranges::find(agents, pane, &AgentRecord::pane);
  return it == agents.end() ? nullptr : &*it;
}

std::pair<WorkspaceRecord*, TabRecord*> SessionState::tab_of(std::string_view pane) {
  for (auto& w : workspaces) {
    for (auto& t : w.tabs) {
      if (t.layout.contains(pane)) return {&w, &t};
    }
  }
  return {nullptr, nullptr};
}

std::string SessionState::fresh_id(std::string_view prefix) {
  return fmt::format("{}{}", prefix, next_id++);
}

Json write_state(const SessionState& s) {
  Json workspaces = Json::array();
  for (const auto& w : s.workspaces) {
    Json tabs = Json::array();
    for (const auto& t : w.tabs) tabs.push_back(tab_json(t));
    workspaces.push_back(Json{{"id", w.id},
                              {"index", w.index},
                              {"name", w.name},
                              {"cwd", w.cwd.string()},
                              {"tabs", std::move(tabs)},
                              {"active_tab", w.active_tab}});
  }
  Json panes = Json::array();
  for (const auto& p : s.panes) panes.push_back(Json{{"id", p.id}, {"cwd", p.cwd.string()}});
  Json agents = Json::array();
  for (const auto& a : s.agents) agents.push_back(agent_json(a));
  Json tasks = Json::array();
  for (const auto& t : s.tasks) tasks.push_back(task_json(t));
  Json automations = Json::array();
  for (const auto& a : s.automations) automations.push_back(automation_json(a));
  Json notes = Json::array();
  for (const auto& n : s.notes) notes.push_back(note_json(n));
  return Json{{"workspaces", std::move(workspaces)},
              {"active_workspace", s.active_workspace},
              {"panes", std::move(panes)},
              {"agents", std::move(agents)},
              {"tasks", std::move(tasks)},
              {"automations", std::move(automations)},
              {"notes", std::move(notes)},
              {"theme", s.theme},
              {"config", s.config},
              {"sidebars", Json{{"revision", s.sidebars.revision},
                                {"left_visible", s.sidebars.left_visible},
                                {"left_width", s.sidebars.left_width}}},
              {"next_id", s.next_id}};
}

std::expected<SessionState, std::string> read_state(const Json& json) {
  if (!json.is_object()) return std::unexpected(std::string("state: not a JSON object"));
  Reader r;
  SessionState s;
  r.take(json, "active_workspace", s.active_workspace);
  r.take(json, "theme", s.theme);
  if (const auto config = json.find("config"); config != json.end() && config->is_object()) {
    s.config = *config;
  }
  r.take(json, "next_id", s.next_id);
  if (const auto sidebars = json.find("sidebars"); sidebars != json.end() && sidebars->is_object()) {
    r.take(*sidebars, "revision", s.sidebars.revision);
    r.take(*sidebars, "left_visible", s.sidebars.left_visible);
    r.take(*sidebars, "left_width", s.sidebars.left_width);
  }
  for (const Json& w : r.list(json, "workspaces")) {
    if (!read_workspace(r, w, s.workspaces.emplace_back())) break;
  }
  for (const Json& p : r.list(json, "panes")) {
    if (!p.is_object()) {
      r.fail("a pane is not an object");
      break;
    }
    PaneRecord& pane = s.panes.emplace_back();
    if (!r.take(p, "id", pane.id) || !r.path(p, "cwd", pane.cwd)) break;
  }
  for (const Json& a : r.list(json, "agents")) {
    if (!read_agent(r, a, s.agents.emplace_back())) break;
  }
  for (const Json& t : r.list(json, "tasks")) {
    if (!read_task(r, t, s.tasks.emplace_back())) break;
  }
  for (const Json& a : r.list(json, "automations")) {
    if (!read_automation(r, a, s.automations.emplace_back())) break;
  }
  for (const Json& n : r.list(json, "notes")) {
    if (!read_note(r, n, s.notes.emplace_back())) break;
  }
  if (!r.error.empty()) return std::unexpected(r.error);

  // Every pane of a layout once, and each with its record.
  std::set<std::string> seen;
  for (const auto& w : s.workspaces) {
    for (const auto& t : w.tabs) {
      for (const auto& pane : t.layout.panes()) {
        if (!seen.insert(pane).second) {
          return std::unexpected(fmt::format("state: pane {} is in two places", pane));
        }
        if (!s.pane(pane)) s.panes.push_back(PaneRecord{pane, w.cwd});
      }
    }
  }
  std::erase_if(s.panes, [&](const PaneRecord& p) { return !seen.contains(p.id); });
  std::erase_if(s.agents, [&](const AgentRecord& a) { return !seen.contains(a.pane) || a.argv.empty(); });
  if (!s.active() && !s.workspaces.empty()) s.active_workspace = s.workspaces.front().id;
  return s;
}

}  // namespace korvo_testing::fake_dasko::live
