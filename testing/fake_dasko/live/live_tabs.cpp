// testing/fake_dasko/live/live_tabs.cpp — the layout commands: tabs, splits, focus, zoom, closing
// panes, and opening and closing workspaces. Each one that adds a pane starts its shell.
#include "testing/fake_dasko/live/json_fields.h"
#include "testing/fake_dasko/live/live_session.h"

#include <fmt/format.h>

#include <algorithm>

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;
using korvo_client::Json;

// Carries out layout commands on the records in state_, keeping the running programs in running_
// and the published events in step with them. A command checks its arguments and refuses with an
// ApiFailure before it edits records, then announces the change through events_, relayout and the
// changed_ calls. Adding a pane records it first and spawns its shell second, so a failed spawn is
// undone with forget_pane. Closing goes the other way: the program leaves running_ before its pane
// is forgotten. Callers number tabs from one, while active_tab counts from zero.
Outcome<> no_tab(std::uint16_t tab) {
  return std::unexpected(ApiFailure{"not_found", fmt::format("no tab {}", tab)});
}

// The daemon's words for a split, the window's among them.
std::optional<SplitAxis> split_axis(std::string_view direction) {
  // "left" shares an axis with "right", as "up" does with "down"; which side the new pane takes is
  // settled later, in split().
  if (direction == "right" || direction == "left" || direction == "vertical") {
    return SplitAxis::Columns;
  }
  if (direction == "down" || direction == "up" || direction == "horizontal") return SplitAxis::Rows;
  return std::nullopt;
}

}  // namespace

// The new shell starts in the folder of the focused pane. The workspace's own folder serves when
// active_tab points past the tabs, as it does when there are none.
Outcome<std::string> LiveSession::new_tab() {
  WorkspaceRecord* workspace = state_.active();
  if (!workspace) return std::unexpected(ApiFailure{"not_found", "no workspace is open"});
  const fs::path cwd = workspace->active_tab < workspace->tabs.size()
                           ? folder_of(workspace->tabs[workspace->active_tab].focused)
                           : workspace->cwd;
  const std::string pane = add_shell_tab(*workspace, cwd);
  if (auto spawned = spawn(pane, {options_.shell}, cwd); !spawned) {
    forget_pane(pane, std::nullopt);
    return std::unexpected(spawned.error());
  }
  // The new tab is the last one, so the count of tabs is also its number from one: the third tab
  // is announced as "3".
  events_.publish("tab.created", json_object({{"tab", std::to_string(workspace->tabs.size())},
                                              {"tab_id", workspace->tabs.back().id}}));
  relayout();
  changed_state();
  return pane;
}

Outcome<std::string> LiveSession::split(std::string_view direction) {
  const auto axis = split_axis(direction);
  if (!axis) {
    return std::unexpected(
        ApiFailure{"bad_request",
                   fmt::format("unknown split direction \"{}\": use right or down", direction)});
  }
  WorkspaceRecord* workspace = state_.active();
  if (!workspace || workspace->active_tab >= workspace->tabs.size()) {
    return std::unexpected(ApiFailure{"not_found", "no tab to split"});
  }
  TabRecord& tab = workspace->tabs[workspace->active_tab];
  const std::string pane = state_.fresh_id("%");
  // Looked up before the focus moves to the new pane, so the shell starts in the folder of the
  // pane being split.
  const fs::path cwd = folder_of(tab.focused);
  state_.panes.push_back(PaneRecord{pane, cwd});
  // The new half goes first for "left" and "up", as the words say.
  tab.layout.split(tab.focused, *axis, pane, direction == "left" || direction == "up");
  tab.focused = pane;
  tab.zoomed = false;
  if (auto spawned = spawn(pane, {options_.shell}, cwd); !spawned) {
    forget_pane(pane, std::nullopt);
    return std::unexpected(spawned.error());
  }
  events_.publish("pane.created", json_object({{"pane", pane}}));
  relayout();
  changed_state();
  return pane;
}

Outcome<> LiveSession::close_pane(std::string_view pane) {
  if (!state_.tab_of(pane).second) {
    return std::unexpected(ApiFailure{"not_found", fmt::format("no pane {}", pane)});
  }
  // A copy, because the caller's view may point into the very records that forget_pane changes.
  const std::string id(pane);
  running_.erase(id);  // hangs the program up and reaps it
  forget_pane(id, std::nullopt);
  return {};
}

Outcome<> LiveSession::focus_pane(std::string_view pane) {
  auto [workspace, tab] = state_.tab_of(pane);
  if (!tab) return std::unexpected(ApiFailure{"not_found", fmt::format("no pane {}", pane)});
  // Has to be worked out before the next line makes the two ids equal.
  const bool other_workspace = workspace->id != state_.active_workspace;
  state_.active_workspace = workspace->id;
  // tab points into the workspace's own vector, so the distance from its start is the index: the
  // third tab gives 2.
  workspace->active_tab = static_cast<std::size_t>(tab - workspace->tabs.data());
  // Focusing the zoomed pane again keeps the zoom; moving to another pane of the tab ends it.
  if (tab->zoomed && tab->focused != pane) tab->zoomed = false;
  tab->focused = std::string(pane);
  events_.publish("pane.focused", json_object({{"pane", std::string(pane)}}));
  if (other_workspace) changed_workspaces();
  relayout();
  changed_state();
  return {};
}

// The zoom flag belongs to the tab and not to a pane, so the focus is set along with it. The
// result is the state after the flip.
Outcome<bool> LiveSession::toggle_zoom(std::string_view pane) {
  auto [workspace, tab] = state_.tab_of(pane);
  if (!tab) return std::unexpected(ApiFailure{"not_found", fmt::format("no pane {}", pane)});
  tab->focused = std::string(pane);
  tab->zoomed = !tab->zoomed;
  events_.publish("pane.zoomed",
                  json_object({{"pane", std::string(pane)}, {"enabled", tab->zoomed}}));
  relayout();
  changed_state();
  return tab->zoomed;
}

// Moves a pane within its own workspace, to the tab with the given number or, without one, to a
// new tab at the end. running_ is not touched, so the program carries on through the move.
Outcome<> LiveSession::move_pane(std::string_view pane, std::optional<std::uint16_t> tab) {
  auto [workspace, from] = state_.tab_of(pane);
  if (!from) return std::unexpected(ApiFailure{"not_found", fmt::format("no pane {}", pane)});
  // Checked before the pane is taken out, so a refused move leaves the layout whole.
  if (tab && (*tab == 0 || *tab > workspace->tabs.size())) return no_tab(*tab);
  const std::string id(pane);
  // By id: taking the pane out may close its tab and move the others.
  const std::string target = tab ? workspace->tabs[*tab - 1u].id : std::string();
  if (target == from->id) return {};
  // remove() answers false when the pane is the tab's only one; the tab itself is then erased, and
  // from must not be used after that.
  if (from->layout.remove(id)) {
    // The focus has to name a pane that is still in the layout.
    if (from->focused == id) from->focused = from->layout.panes().front();
    from->zoomed = false;
  } else {
    workspace->tabs.erase(workspace->tabs.begin() + (from - workspace->tabs.data()));
  }
  if (tab) {
    // This finds the tab: its number was checked, and it is not the one that may have been erased.
    // Moving the only pane of tab 1 to tab 3 leaves the target at index 1, which active_tab then
    // gets.
    const auto to = std::ranges::find(workspace->tabs, target, &TabRecord::id);
    to->layout.split(to->focused, SplitAxis::Columns, id);
    to->focused = id;
    to->zoomed = false;
    workspace->active_tab = static_cast<std::size_t>(to - workspace->tabs.begin());
  } else {
    TabRecord fresh;
    fresh.id = state_.fresh_id("tab-");
    fresh.layout = PaneLayout::single(id);
    fresh.focused = id;
    workspace->tabs.push_back(std::move(fresh));
    workspace->active_tab = workspace->tabs.size() - 1;
  }
  events_.publish("pane.moved", json_object({{"pane", id}}));
  relayout();
  changed_state();
  return {};
}

Outcome<> LiveSession::focus_tab(std::uint16_t tab) {
  WorkspaceRecord* workspace = state_.active();
  // Zero has to be refused here, as tab - 1u would wrap round to a huge index.
  if (!workspace || tab == 0 || tab > workspace->tabs.size()) return no_tab(tab);
  workspace->active_tab = tab - 1u;
  events_.publish("tab.changed", json_object({{"tab", std::to_string(tab)}}));
  changed_screen();
  changed_state();
  return {};
}

Outcome<> LiveSession::close_tab(std::uint16_t tab) {
  WorkspaceRecord* workspace = state_.active();
  if (!workspace || tab == 0 || tab > workspace->tabs.size()) return no_tab(tab);
  // panes() returns its own list of ids, so the loop is not disturbed when forget_pane changes the
  // layout or the tabs.
  for (const auto& pane : workspace->tabs[tab - 1u].layout.panes()) {
    running_.erase(pane);
    forget_pane(pane, std::nullopt);
  }
  return {};
}

Outcome<std::string> LiveSession::open_workspace(const fs::path& folder) {
  std::error_code ec;
  // Links and dots are resolved first, so that /srv/app and /srv/./app find the same workspace in
  // the search by folder below.
  const fs::path path = fs::weakly_canonical(folder, ec);
  if (ec || !fs::is_directory(path, ec)) {
    return std::unexpected(
        ApiFailure{"not_found", fmt::format("{} is not a folder", folder.string())});
  }
  const auto same = std::ranges::find(state_.workspaces, path, &WorkspaceRecord::cwd);
  if (same != state_.workspaces.end()) {
    state_.active_workspace = same->id;
    // A workspace that is already open is only brought forward, but one left without tabs gets a
    // shell again.
    if (same->tabs.empty()) {
      const std::string pane = add_shell_tab(*same, path);
      (void)spawn(pane, {options_.shell}, path);
    }
    changed_workspaces();
    relayout();
    return same->id;
  }
  WorkspaceRecord workspace;
  workspace.id = state_.fresh_id("ws-");
  std::uint16_t index = 1;
  // One above the highest index in use, so gaps are not filled: with 1 and 3 open the next is 4.
  // The first workspace gets 1.
  for (const auto& w : state_.workspaces) index = std::max<std::uint16_t>(index, w.index + 1u);
  workspace.index = index;
  workspace.name = path == options_.home ? "~" : path.filename().string();
  workspace.cwd = path;
  const std::string pane = add_shell_tab(workspace, path);
  state_.workspaces.push_back(std::move(workspace));
  // Read from the list, because the local record has been moved from.
  state_.active_workspace = state_.workspaces.back().id;
  if (auto spawned = spawn(pane, {options_.shell}, path); !spawned) {
    forget_pane(pane, std::nullopt);
    return std::unexpected(spawned.error());
  }
  events_.publish("workspace.opened", json_object({{"workspace_id", state_.active_workspace},
                                                   {"path", path.string()}}));
  changed_workspaces();
  relayout();
  return state_.active_workspace;
}

Outcome<> LiveSession::close_workspace(std::string_view id) {
  WorkspaceRecord* workspace = state_.workspace(id);
  if (!workspace)
    return std::unexpected(ApiFailure{"not_found", fmt::format("no workspace {}", id)});
  // The ids are gathered before anything closes, since forget_pane may change the tabs this loop
  // walks over.
  std::vector<std::string> panes;
  for (const auto& tab : workspace->tabs) {
    for (auto& pane : tab.layout.panes()) panes.push_back(std::move(pane));
  }
  for (const auto& pane : panes) {
    running_.erase(pane);
    forget_pane(pane, std::nullopt);
  }
  std::erase_if(state_.workspaces, [&](const WorkspaceRecord& w) { return w.id == id; });
  // The active id must not go on naming a closed workspace: the first one left takes over, or none
  // when the list is empty.
  if (state_.active_workspace == id) {
    state_.active_workspace =
        state_.workspaces.empty() ? std::string() : state_.workspaces.front().id;
  }
  events_.publish("workspace.closed", json_object({{"workspace_id", std::string(id)}}));
  changed_workspaces();
  relayout();
  return {};
}

}  // namespace korvo_testing::fake_dasko::live
