// testing/fake_dasko/live/state_read.cpp — the saved document read back into the session's
// state, refused with the first thing that is wrong. Declared in session_state.h.
#include <fmt/format.h>

#include <set>

#include "testing/fake_dasko/live/state_reader.h"

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::Json;

// Fills `t` in place, so a refused tab leaves a half-read record behind. That is harmless because
// `read_state` then returns the error and no state at all.
bool read_tab(StateReader& r, const Json& j, TabRecord& t) {
  if (!j.is_object()) return r.fail("a tab is not an object");
  if (!r.take(j, "id", t.id) || !r.take(j, "name", t.name) || !r.take(j, "kind", t.kind) ||
      !r.take(j, "focused", t.focused) || !r.take(j, "zoomed", t.zoomed)) {
    return false;
  }
  const auto layout = j.find("layout");
  // An absent layout and one that `from_json` refuses both become nullopt, so one message covers
  // them. The id is read first so that the message can name the tab.
  auto parsed = layout == j.end() ? std::nullopt : PaneLayout::from_json(*layout);
  if (!parsed) return r.fail(fmt::format("tab {} has no readable layout", t.id));
  t.layout = std::move(*parsed);
  // A focus outside the layout is repaired rather than refused. This includes the default left
  // when "focused" is absent.
  if (!t.layout.contains(t.focused)) t.focused = t.layout.panes().front();
  return true;
}

bool read_workspace(StateReader& r, const Json& j, WorkspaceRecord& w) {
  if (!j.is_object()) return r.fail("a workspace is not an object");
  if (!r.take(j, "id", w.id) || !r.take(j, "index", w.index) || !r.take(j, "name", w.name) ||
      !r.path(j, "cwd", w.cwd) || !r.take(j, "active_tab", w.active_tab)) {
    return false;
  }
  for (const Json& tab : r.list(j, "tabs")) {
    if (!read_tab(r, tab, w.tabs.emplace_back())) return false;
  }
  // An index past the end falls back to the first tab: with 2 tabs, a saved 2 becomes 0. A
  // workspace without tabs also gets 0, so 0 does not prove that a tab exists.
  if (w.active_tab >= w.tabs.size()) w.active_tab = 0;
  // A "tabs" member that is no list gives an empty loop and only sets `error`, so the loop ending
  // normally is not proof of success.
  return r.error.empty();
}

}  // namespace

// Results of the top-level `take` calls are ignored on purpose: the reader keeps the first fault,
// and one check after all the lists turns it into the returned error.
std::expected<SessionState, std::string> read_state(const Json& json) {
  if (!json.is_object()) return std::unexpected(std::string("state: not a JSON object"));
  StateReader r;
  SessionState s;
  r.take(json, "active_workspace", s.active_workspace);
  r.take(json, "theme", s.theme);
  // Unlike the members read with `take`, a config or sidebars of another type is passed over
  // without an error and the defaults stay.
  if (const auto config = json.find("config"); config != json.end() && config->is_object()) {
    s.config = *config;
  }
  r.take(json, "next_id", s.next_id);
  if (const auto sidebars = json.find("sidebars");
      sidebars != json.end() && sidebars->is_object()) {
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
  // Must come before the repairs below, which would otherwise work on half-read records.
  if (!r.error.empty()) return std::unexpected(r.error);

  // Every pane of a layout once, and each with its record.
  std::set<std::string> seen;
  for (const auto& w : s.workspaces) {
    for (const auto& t : w.tabs) {
      for (const auto& pane : t.layout.panes()) {
        if (!seen.insert(pane).second) {
          return std::unexpected(fmt::format("state: pane {} is in two places", pane));
        }
        // A layout's pane without a saved record gets one that starts in its workspace's
        // directory.
        if (!s.pane(pane)) s.panes.push_back(PaneRecord{pane, w.cwd});
      }
    }
  }
  // `seen` now holds the panes of all layouts, so records of panes shown nowhere go, and with them
  // agents whose pane is gone or that have no command to run.
  std::erase_if(s.panes, [&](const PaneRecord& p) { return !seen.contains(p.id); });
  std::erase_if(s.agents,
                [&](const AgentRecord& a) { return !seen.contains(a.pane) || a.argv.empty(); });
  // An active id that matches no workspace moves to the first one; with no workspaces it stays as
  // read.
  if (!s.active() && !s.workspaces.empty()) s.active_workspace = s.workspaces.front().id;
  return s;
}

}  // namespace korvo_testing::fake_dasko::live
