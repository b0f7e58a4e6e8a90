// testing/fake_dasko/live/api_layout.cpp — the layout methods above the panes: tabs, the session
// snapshot and terminal inventory the tab strip joins, and workspaces.
#include <fmt/format.h>

#include <algorithm>

#include "testing/fake_dasko/live/api.h"
#include "testing/fake_dasko/live/json_fields.h"
#include "testing/fake_dasko/live/live_session.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;
using korvo_client::Json;

// What the inventory says a pane shows: the title its program set, else the program's name.
std::string terminal_title(LiveSession& s, const std::string& pane) {
  // The sources are tried in order and an empty title counts as none, so a pane whose program set
  // no title falls through to its agent's program, then to the shell. With the shell option at
  // /bin/zsh and no agent, the title is "zsh".
  const Terminal* term = s.terminal(pane);
  if (term && !term->title().empty()) return term->title();
  if (const AgentRecord* agent = s.state().agent_in(pane)) return program_name(agent->argv);
  return fs::path(s.options().shell).filename().string();
}

// Covers the tabs of the active workspace alone. With no active workspace the answer is an empty
// list and not a failure, so a client can ask before anything is open.
Json tab_rows(SessionState& state) {
  Json rows = Json::array();
  const WorkspaceRecord* w = state.active();
  if (!w) return json_object({{"tabs", rows}});
  for (std::size_t i = 0; i < w->tabs.size(); ++i) {
    const TabRecord& t = w->tabs[i];
    // The tab number is the position counted from 1 and sent as text, the form tab_param reads
    // back: tabs[0] is "1". It shifts when tabs move or close, while tab_id goes with the record.
    rows.push_back(json_object({{"tab", std::to_string(i + 1)},
                                {"tab_id", t.id},
                                {"active", i == w->active_tab},
                                {"name", t.name},
                                {"kind", t.kind}}));
  }
  return json_object({{"tabs", rows}});
}

// Walks every workspace, tab and pane in stored order, filling each inner array before the object
// that holds it, so the arrays can be moved into place.
Json snapshot(LiveSession& s) {
  SessionState& state = s.state();
  Json workspaces = Json::array();
  for (const auto& w : state.workspaces) {
    Json tabs = Json::array();
    for (std::size_t i = 0; i < w.tabs.size(); ++i) {
      const TabRecord& t = w.tabs[i];
      Json panes = Json::array();
      for (const auto& pane : t.layout.panes()) {
        const AgentRecord* agent = state.agent_in(pane);
        // "focused" is judged against the pane's own tab, so a snapshot of several tabs can show
        // several focused panes. A pane without an agent keeps the "agent" member, as an empty
        // text.
        panes.push_back(json_object({{"pane_id", pane},
                                     {"kind", "terminal"},
                                     {"focused", pane == t.focused},
                                     {"cwd", s.folder_of(pane).string()},
                                     {"agent", agent ? agent->kind : std::string()}}));
      }
      // The index counts from 1 as in tab.list but goes out as a number here, not as text.
      tabs.push_back(json_object({{"index", i + 1},
                                  {"tab_id", t.id},
                                  {"name", t.name},
                                  {"zoomed", t.zoomed},
                                  {"panes", std::move(panes)}}));
    }
    workspaces.push_back(json_object({{"id", w.id},
                                      {"index", w.index},
                                      {"name", w.name},
                                      {"cwd", w.cwd.string()},
                                      {"active", w.id == state.active_workspace},
                                      {"tabs", std::move(tabs)}}));
  }
  return json_object({{"session", s.options().session}, {"workspaces", std::move(workspaces)}});
}

Json inventory(LiveSession& s) {
  Json terminals = Json::array();
  for (const auto& w : s.state().workspaces) {
    for (const auto& t : w.tabs) {
      for (const auto& pane : t.layout.panes()) {
        // The terminal id is the pane id without its first character, so a pane "p7" becomes
        // "term-7". An empty pane id would make substr(1) throw, so ids need at least one
        // character.
        terminals.push_back(
            json_object({{"terminal_id", fmt::format("term-{}", pane.substr(1))},
                         {"pane_id", pane},
                         {"terminal_title", terminal_title(s, pane)},
                         {"cwd", s.folder_of(pane).string()},
                         {"workspace", json_object({{"id", w.id}, {"name", w.name}})}}));
      }
    }
  }
  // The generation is the session's name and not a counter, so it does not tell one reply of a
  // session from the next.
  return json_object(
      {{"server_generation", s.options().session}, {"terminals", std::move(terminals)}});
}

Outcome<Json> rename_tab(LiveSession& s, std::uint16_t tab, std::string name) {
  WorkspaceRecord* w = s.state().active();
  // Zero has to be refused as well as numbers past the end: tab - 1u on 0 wraps to the largest
  // unsigned value and would index far outside the tabs.
  if (!w || tab == 0 || tab > w->tabs.size()) {
    return std::unexpected(not_found(fmt::format("no tab {}", tab)));
  }
  w->tabs[tab - 1u].name = std::move(name);
  s.events().publish("tab.renamed", json_object({{"tab", std::to_string(tab)}}));
  s.changed_state();
  return ok();
}

// `to` is the place the tab has once the move is done. Moving tab 1 to 3 in A B C D first leaves B
// C D, then inserts at index 2, giving B C A D.
Outcome<Json> move_tab(LiveSession& s, std::uint16_t tab, std::uint16_t to) {
  WorkspaceRecord* w = s.state().active();
  if (!w || tab == 0 || tab > w->tabs.size() || to == 0 || to > w->tabs.size()) {
    return std::unexpected(not_found(fmt::format("no tab {} or {}", tab, to)));
  }
  // The active tab is remembered by id because the erase and insert shift positions. It must be a
  // copy taken before the move below, since the active tab may be the very record that is moved
  // out.
  const std::string active_id = w->tabs[w->active_tab].id;
  TabRecord moved = std::move(w->tabs[tab - 1u]);
  w->tabs.erase(w->tabs.begin() + (tab - 1));
  // begin() is asked for again because the erase invalidated earlier iterators. The largest `to`
  // is still valid: with four tabs, to = 4 gives index 3, which is the end of the three left, so
  // the tab is appended.
  w->tabs.insert(w->tabs.begin() + (to - 1), std::move(moved));
  // The search finds its tab because the moved record is back in the list by now. In the A B C D
  // example with B active, active_tab goes from 1 to 0 and the same tab stays in front.
  w->active_tab = static_cast<std::size_t>(std::ranges::find(w->tabs, active_id, &TabRecord::id) -
                                           w->tabs.begin());
  s.events().publish("tab.moved",
                     json_object({{"tab", std::to_string(tab)}, {"to", std::to_string(to)}}));
  // Unlike a rename, a move reports a changed screen as well as changed state.
  s.changed_screen();
  s.changed_state();
  return ok();
}

// Looks the workspace up by id, so it need not be the active one. The id is taken by const
// reference and is still intact for the event, while the name is moved into the record.
Outcome<Json> rename_workspace(LiveSession& s, const std::string& id, std::string name) {
  WorkspaceRecord* w = s.state().workspace(id);
  if (!w) return std::unexpected(not_found(fmt::format("no workspace {}", id)));
  w->name = std::move(name);
  s.events().publish("workspace.renamed", json_object({{"workspace_id", id}}));
  s.changed_workspaces();
  return ok();
}

}  // namespace

// Handlers read their params first and go to the session only if those are good. The inner lambdas
// capture locals by reference, which holds because on_session returns after the work has run. The
// unary plus turns a lambda without captures into a plain function pointer.
void add_layout_methods(MethodTable& t) {
  t["tab.list"] = +[](DaemonLoop& loop, const Json&) {
    return on_session(loop, [](LiveSession& s) -> Outcome<Json> { return tab_rows(s.state()); });
  };
  t["session.snapshot"] = +[](DaemonLoop& loop, const Json&) {
    return on_session(loop, [](LiveSession& s) -> Outcome<Json> { return snapshot(s); });
  };
  t["terminal.backend.inventory"] = +[](DaemonLoop& loop, const Json&) {
    return on_session(loop, [](LiveSession& s) -> Outcome<Json> { return inventory(s); });
  };
  t["tab.focus"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto tab = tab_param(p, "tab");
    if (!tab) return std::unexpected(tab.error());
    return on_session(loop, [&](LiveSession& s) { return done_or(s.focus_tab(*tab)); });
  };
  t["tab.new"] = +[](DaemonLoop& loop, const Json&) {
    return on_session(loop, [](LiveSession& s) -> Outcome<Json> {
      auto pane = s.new_tab();
      if (!pane) return std::unexpected(pane.error());
      // The number is the count of tabs after the call, so it names the last tab of the active
      // workspace. active() is dereferenced untested, which relies on a successful new_tab leaving
      // a workspace active.
      return json_object(
          {{"pane", *pane}, {"tab", std::to_string(s.state().active()->tabs.size())}});
    });
  };
  t["tab.close"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto tab = tab_param(p, "tab");
    if (!tab) return std::unexpected(tab.error());
    return on_session(loop, [&](LiveSession& s) { return done_or(s.close_tab(*tab)); });
  };
  t["tab.rename"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto tab = tab_param(p, "tab");
    auto name = text_param(p, "name");
    // Both params are read before either is tested; when both are bad, the client hears about the
    // tab first.
    if (!tab) return std::unexpected(tab.error());
    if (!name) return std::unexpected(name.error());
    return on_session(loop, [&](LiveSession& s) { return rename_tab(s, *tab, *name); });
  };
  t["tab.move"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto tab = tab_param(p, "tab");
    auto to = tab_param(p, "to");
    if (!tab) return std::unexpected(tab.error());
    if (!to) return std::unexpected(to.error());
    return on_session(loop, [&](LiveSession& s) { return move_tab(s, *tab, *to); });
  };
  t["workspace.open"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto path = text_param(p, "path");
    if (!path) return std::unexpected(path.error());
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      auto id = s.open_workspace(*path);
      if (!id) return std::unexpected(id.error());
      return json_object({{"workspace_id", *id}});
    });
  };
  t["workspace.close"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "workspace_id");
    if (!id) return std::unexpected(id.error());
    return on_session(loop, [&](LiveSession& s) { return done_or(s.close_workspace(*id)); });
  };
  t["workspace.rename"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "workspace_id");
    auto name = text_param(p, "name");
    if (!id) return std::unexpected(id.error());
    if (!name) return std::unexpected(name.error());
    return on_session(loop, [&](LiveSession& s) { return rename_workspace(s, *id, *name); });
  };
}

}  // namespace korvo_testing::fake_dasko::live
