/*
 * Carries out pane, workspace and worktree commands against the daemon and turns each result into
 * a message for the window. Jobs either get the pane or workspace from the caller or go through
 * on_focused, which first asks the daemon which pane has the focus. They hold no state, and a
 * missing daemon or a failed request becomes text in the outcome. Folder listing and the local
 * terminal differ: they use a host or a given client instead of a control target.
 */
#include "korvo/gui/jobs/pane_jobs.h"

#include <fmt/format.h>

#include <utility>

#include "korvo/gui/worktree_lookup.h"
#include "korvo_client/control_agents.h"
#include "korvo_client/json.h"
#include "korvo_client/mission.h"

namespace korvo::gui::jobs {
namespace {

namespace control = korvo_client::control;

PaneOutcome no_daemon_pane() { return pane_failed(std::string(kNoDaemon)); }

// Only an error is worth reporting.
PaneOutcome outcome_of(const std::expected<void, korvo_client::Error>& done) {
  return done ? PaneOutcome{} : pane_failed(done.error().message());
}

// The focused pane, then `command` on it; the first step's failure is the command's failure.
template <class F>
PaneOutcome on_focused(ControlTarget& target, F command) {
  // The pane is looked up once and its id handed to `command`, so the command acts on that pane by
  // id. `command` runs before this returns and is not called at all when the lookup fails.
  if (!target) return no_daemon_pane();
  auto pane = control::focused_pane(*target);
  if (!pane) return pane_failed(pane.error().message());
  return command(*target, *pane);
}

std::expected<void, korvo_client::Error> set_alias(control::ControlClient& client,
                                                   std::string_view pane, std::string_view alias) {
  // An empty alias means removing the name, not setting an empty one.
  return alias.empty() ? control::clear_agent_name(client, pane)
                       : control::name_agent(client, pane, alias);
}

}  // namespace

PaneMessage close_pane(ControlTarget target, std::string pane, std::string label) {
  if (!target) return no_daemon_pane();
  // The qualifier matters: the client's functions share their names with several jobs here.
  auto done = control::close_pane(*target, pane);
  if (!done) return pane_failed(done.error().message());
  // Unlike the focused variant below, this reports its success, using the caller's label since the
  // daemon's reply carries no name.
  return PaneOutcome{{}, fmt::format("closed {}", label), {}};
}

PaneMessage close_focused_pane(ControlTarget target) {
  return on_focused(target, [](control::ControlClient& c, const std::string& pane) {
    return outcome_of(control::close_pane(c, pane));
  });
}

PaneMessage zoom_focused_pane(ControlTarget target) {
  return on_focused(target, [](control::ControlClient& c, const std::string& pane) {
    // Checked in place, because outcome_of accepts only a result without a value.
    auto zoomed = control::zoom_pane(c, pane);
    return zoomed ? PaneOutcome{} : pane_failed(zoomed.error().message());
  });
}

PaneMessage fork_focused_agent(ControlTarget target) {
  return on_focused(target, [](control::ControlClient& c, const std::string& pane) {
    return outcome_of(korvo_client::mission::fork_agent(c, pane));
  });
}

PaneMessage move_focused_pane(ControlTarget target, control::PaneDestination to) {
  return on_focused(target, [to](control::ControlClient& c, const std::string& pane) {
    return outcome_of(control::move_pane(c, pane, to));
  });
}

PaneMessage name_focused_agent(ControlTarget target, std::string alias) {
  // Capturing by reference is fine only because on_focused calls the lambda before it returns; a
  // deferred call would outlive `alias`.
  return on_focused(target, [&alias](control::ControlClient& c, const std::string& pane) {
    auto done = set_alias(c, pane, alias);
    if (!done) return pane_failed(done.error().message());
    // Success shows no text but hands back the alias, which is empty when the name was cleared.
    return PaneOutcome{{}, {}, alias};
  });
}

PaneMessage rename_pane_alias(ControlTarget target, std::string pane, std::string alias) {
  if (!target) return no_daemon_pane();
  auto done = set_alias(*target, pane, alias);
  if (!done) return pane_failed(done.error().message());
  return PaneOutcome{{}, fmt::format("renamed to {}", alias), alias};
}

PaneMessage rename_workspace(ControlTarget target, std::string workspace_id, std::string name) {
  if (!target) return no_daemon_pane();
  auto done = control::rename_workspace(*target, workspace_id, name);
  if (!done) return pane_failed(done.error().message());
  // The name is moved into the outcome only after the request has used it.
  return PaneOutcome{{}, {}, std::move(name)};
}

PaneMessage close_workspace(ControlTarget target, std::string workspace_id, std::string label) {
  if (!target) return no_daemon_pane();
  auto done = control::close_workspace(*target, workspace_id);
  if (!done) return pane_failed(done.error().message());
  return PaneOutcome{{}, fmt::format("closed {}", label), {}};
}

PaneMessage new_worktree(ControlTarget target, std::uint16_t workspace, std::string branch) {
  if (!target) return no_daemon_pane();
  // The worktree is made for the given workspace; create_worktree further down passes only a
  // branch.
  auto done = control::create_worktree_for(*target, workspace, branch);
  if (!done) return pane_failed(done.error().message());
  return PaneOutcome{{}, fmt::format("created a new worktree {}", branch), {}};
}

PaneMessage workspace_worktrees(ControlTarget target, WorktreeKey key, std::uint16_t workspace,
                                std::string path) {
  if (!target) {
    // All three results return the key, so the receiver can tell which request an answer or an
    // error belongs to.
    return WorktreeListOutcome{std::move(key), std::unexpected(std::string(kNoDaemon)), {}};
  }
  auto rows = control::worktrees(*target, workspace);
  if (!rows) {
    return WorktreeListOutcome{std::move(key), std::unexpected(rows.error().message()), {}};
  }
  // Has to run before the rows are moved into the outcome on the next line. No worktree for `path`
  // is not an error: the list is still returned.
  std::optional<std::string> tree = worktree_for_path(*rows, path);
  return WorktreeListOutcome{std::move(key), std::move(*rows), std::move(tree)};
}

WorkspaceStartMessage open_workspace(ControlTarget target, std::string path) {
  if (!target) return OpenWorkspaceOutcome{std::string(kNoDaemon)};
  auto done = control::open_workspace(*target, path);
  // The optional holds the error, so none means the workspace was opened.
  return OpenWorkspaceOutcome{done ? std::nullopt : std::optional(done.error().message())};
}

WorkspaceStartMessage create_worktree(ControlTarget target, std::string branch) {
  if (!target) return CreateWorktreeOutcome{std::string(kNoDaemon)};
  auto done = control::create_worktree(*target, branch);
  return CreateWorktreeOutcome{done ? std::nullopt : std::optional(done.error().message())};
}

WorkspaceStartMessage new_local_terminal(korvo_client::ControlClient session_socket) {
  // Takes a client, not an optional target, hence no check for a missing daemon; the request has
  // no parameters.
  auto done = session_socket.call("tab.new", korvo_client::Json::object());
  return NewTabOutcome{done ? std::nullopt : std::optional(done.error().message())};
}

WorkspaceStartMessage folder_rows(HostTarget host, std::string path) {
  auto rows = host ? korvo_client::folders::list_remote(*host, path)
                   : korvo_client::folders::list_local(path);
  // A failed listing is not handled here but passed on inside `rows`, together with the path that
  // was asked for. The path is moved last, after the listing has read it.
  return FolderRows{std::move(rows), std::nullopt, std::move(path)};
}

}  // namespace korvo::gui::jobs
