// korvo_client/control_layout.h — the request-API methods that steer the daemon's layout:
// terminal panes, tabs, workspaces and git worktrees, plus the tab strip's join of three replies
// into one record per tab and the test of a terminal title for a running command. Params are
// written in a fixed member order; tab numbers of the `tab` and `to` keys travel as JSON strings
// of decimal digits, the `workspace` key and the `tab` of "pane.move" as JSON integers. Replies
// are read leniently. All calls block: worker threads only.
//   auto tabs = control::tabs(client);
//   control::move_pane(client, "%3", PaneDestination::new_tab());
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/control_fwd.h"
#include "korvo_client/json_fwd.h"

namespace korvo_client::control {

// One tab of the current session, as the tab strip shows it (see tabs()).
struct Tab {
  std::uint16_t index = 0;  // the tab's number
  std::string tab_id;
  bool active = false;
  std::string name;
  std::string kind = "panes";  // "git", "orch", "mission" or another kind, passed through
  std::string cwd;             // the terminal pane's folder, else the workspace's
  std::string agent;           // the agent of the terminal pane
  std::string title;           // the terminal pane's title, trimmed
  std::optional<std::string> focused_pane;
  std::uint16_t panes = 0;  // panes in the tab, capped at 65535

  // The caption: `name` when not empty; else "Git", "Board" or "Mission" for the kinds "git",
  // "orch" and "mission"; else the tab number in decimal.
  std::string label() const;

  friend bool operator==(const Tab&, const Tab&) = default;
};

// One row of "worktree.list"; rows without a text `path` are dropped.
struct WorktreeInfo {
  std::string path;
  bool main = false;  // the repository's main checkout

  friend bool operator==(const WorktreeInfo&, const WorktreeInfo&) = default;
};

// One row of "pane.list": a pane with the tab, workspace and folder it is in.
struct PaneRow {
  std::string pane;
  std::string workspace_id;  // empty when the row has none
  std::string cwd;
  std::uint16_t tab = 0;

  friend bool operator==(const PaneRow&, const PaneRow&) = default;
};

// Where "pane.move" puts a pane: an existing tab, or a new one.
struct PaneDestination {
  std::optional<std::uint16_t> tab;  // nullopt: a new tab

  static PaneDestination existing(std::uint16_t tab) { return PaneDestination{tab}; }
  static PaneDestination new_tab() { return PaneDestination{std::nullopt}; }
};

// Every method below returns the exchange's Error unchanged when a request fails (daemon errors
// as Control "<code>: <message>"); a method without a result ignores the reply's result.

// "pane.focus" {pane}.
std::expected<void, Error> focus_pane(ControlClient& client, std::string_view pane);
// "pane.close" {pane}.
std::expected<void, Error> close_pane(ControlClient& client, std::string_view pane);
// "pane.split" {direction}: the direction is passed through as the window gives it.
std::expected<void, Error> split_pane(ControlClient& client, std::string_view direction);
// "pane.zoom" {pane}: the zoom state the reply reports in its boolean `enabled`; Control
// "pane.zoom: no zoom state in reply" without one.
std::expected<bool, Error> zoom_pane(ControlClient& client, std::string_view pane);
// "pane.move" {pane, tab} with the tab as a JSON integer, or {pane, new_tab: true}.
std::expected<void, Error> move_pane(ControlClient& client, std::string_view pane,
                                     PaneDestination destination);
// "pane.current": the result's text `pane`; Control "pane.current: no focused pane" without one.
std::expected<std::string, Error> focused_pane(ControlClient& client);
// "pane.send_input" {pane, text}: types `text` into the pane.
std::expected<void, Error> send_input(ControlClient& client, std::string_view pane,
                                      std::string_view text);
// "pane.list" {}: the rows of the result's `panes` in the reply's order; a row is kept only with
// a text `pane`, a text `cwd` and a `tab` given as decimal text (a JSON number is skipped).
std::expected<std::vector<PaneRow>, Error> panes(ControlClient& client);
// The focused pane when nothing runs in it: none when "pane.current" names no pane, when an agent
// of "agent.list" runs in it, or when its terminal title shows a running command. Fails when
// either of the first two requests fails; a failed "terminal.backend.inventory" counts as idle.
std::expected<std::optional<std::string>, Error> idle_pane(ControlClient& client);

// The session's tabs: the rows of "tab.list" (reply order; rows without a readable decimal `tab`
// text dropped), filled in from the active workspace of "session.snapshot" and the terminal
// titles of "terminal.backend.inventory". Fails when either of the first two requests fails; a
// failed inventory only leaves the titles empty.
std::expected<std::vector<Tab>, Error> tabs(ControlClient& client);
// "tab.focus" {tab}.
std::expected<void, Error> focus_tab(ControlClient& client, std::uint16_t tab);
// "tab.close" {tab}.
std::expected<void, Error> close_tab(ControlClient& client, std::uint16_t tab);
// "tab.rename" {tab, name}.
std::expected<void, Error> rename_tab(ControlClient& client, std::uint16_t tab,
                                      std::string_view name);
// "tab.move" {tab, to}.
std::expected<void, Error> move_tab(ControlClient& client, std::uint16_t tab, std::uint16_t to);

// "workspace.open" {path}.
std::expected<void, Error> open_workspace(ControlClient& client, std::string_view path);
// "workspace.close" {workspace_id}.
std::expected<void, Error> close_workspace(ControlClient& client, std::string_view workspace_id);
// "workspace.rename" {workspace_id, name}.
std::expected<void, Error> rename_workspace(ControlClient& client, std::string_view workspace_id,
                                            std::string_view name);

// "worktree.create" {branch}.
std::expected<void, Error> create_worktree(ControlClient& client, std::string_view branch);
// "worktree.create" {workspace, branch}.
std::expected<void, Error> create_worktree_for(ControlClient& client, std::uint16_t workspace,
                                               std::string_view branch);
// "worktree.remove" {path, force}. A refusal because the worktree is in use is explained by
// worktree_blockers().
std::expected<void, Error> remove_worktree(ControlClient& client, std::string_view path,
                                           bool force);
// "worktree.list" {workspace}: the rows of the result's `worktrees`, in the reply's order.
std::expected<std::vector<WorktreeInfo>, Error> worktrees(ControlClient& client,
                                                          std::uint16_t workspace);

// Why the daemon refused to remove a worktree: for a Control error whose text begins with
// "worktree_in_use", the rest after any colons, trimmed ("it is still in use" when nothing is
// left), which is the daemon's message for that code. nullopt for every other error.
std::optional<std::string> worktree_blockers(const Error& error);

// The terminal titles of a "terminal.backend.inventory" result's `terminals` array: pane id to
// title trimmed of white space. Items without a text `pane_id` or with a blank or non-text
// `terminal_title` are skipped; a later item for a pane replaces an earlier one.
std::map<std::string, std::string> terminal_titles(const Json& terminals);

// The title, trimmed, when it shows a running command; nullopt for a blank title, a bare folder
// path ("~/src", "/tmp") or a plain shell ("sh", "nu", "zsh", "bash", "fish", "elvish") alone or
// followed only by a folder path.
std::optional<std::string> running_command(std::string_view title);

}  // namespace korvo_client::control
