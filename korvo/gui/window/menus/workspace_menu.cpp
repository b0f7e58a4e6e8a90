// korvo/gui/window/menus/workspace_menu.cpp — context menus and the workspace worktree prefetch.
#include "korvo/gui/window/menus/workspace_menu.h"

#include <memory>
#include <utility>

#include "korvo/gui/github_repos.h"
#include "korvo/gui/jobs/pane_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/dialogs/menu_prompt_drop.h"
#include "korvo/gui/window/menus/menu_command.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/tab_bar/pinned_workspaces.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/sidebar_state.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui {
namespace {

// One lookup per workspace for the window's life: a later menu reads what the first found.
void prefetch_worktrees(KorvoView& v, korvo_ui::Context& cx, const WorkspaceTarget& target) {
  // The endpoint is part of the key, so workspaces with the same id on two machines get separate
  // lookups.
  WorktreeKey key{target.endpoint, target.workspace_id};
  // A stored result counts even when it holds no worktree, so an empty answer is not asked for
  // again.
  if (v.core.worktree_status.contains(key) || v.core.worktree_pending.contains(key)) return;
  jobs::ControlTarget control = control_target(v, endpoint_from_key(target.endpoint));
  // Leaving before the key is marked pending lets a later menu try again, once there is a control
  // target and a branch.
  if (!control || !target.branch) return;
  std::string path = expand_path(v, target.endpoint, target.path);
  v.core.worktree_pending.insert(key);
  // The job owns copies of all it needs and touches no view state on the worker. It is mutable
  // because it moves those captures out, so it can run only once.
  auto job = [control = std::move(control), key, index = target.index,
              path = std::move(path)]() mutable {
    return jobs::workspace_worktrees(std::move(control), std::move(key), index, std::move(path));
  };
  // If the job did not start, no result will come to clear the key. Left pending, it would block
  // every later lookup for this workspace.
  if (!started_or_toast(v, cx, jobs::start_job(v.results->panes.tx, std::move(job)))) {
    v.core.worktree_pending.erase(key);
  }
}

bool in_worktree(const KorvoView& v, const MenuTarget& target) {
  const auto* workspace = std::get_if<WorkspaceTarget>(&target);
  if (workspace == nullptr) return false;
  auto it = v.core.worktree_status.find(WorktreeKey{workspace->endpoint, workspace->workspace_id});
  // The map has three states: no entry means no answer yet, an entry without a value means no
  // worktree was found, and a value is the worktree's path. Only the last counts.
  return it != v.core.worktree_status.end() && it->second.has_value();
}

// Shows `request`'s menu as the window's open one; the pick runs the command on its target.
// The pick keeps its own copy of the target, shared, so that copying the callback copies no
// variant (each copy or move of the target's variant expands to every alternative's).
void show_menu(KorvoView& v, MenuRequest request) {
  // The window keeps the request while the menu is open, so store_worktree_lookup can find it and
  // change it.
  v.open_menu = std::make_unique<MenuRequest>(std::move(request));
  v.overlays.context_menu_open = true;
  // Numbers each menu so that its close callback can recognise it. If menu 5 closes after menu 6
  // was shown, it compares 6 with 5 and leaves menu 6's request and open flag in place.
  const std::uint64_t shown = ++v.core.menus_shown;
  // The target is copied from v.open_menu because request has been moved from by now. With its own
  // copy, a pick still works if the close callback has already reset open_menu. Once the view is
  // gone, upgrade fails and the pick does nothing.
  auto on_pick = [self = v.self,
                  target = std::make_shared<const MenuTarget>(v.open_menu->target)](MenuPick pick) {
    if (auto view = self.upgrade()) {
      view->update([&](KorvoView& v, korvo_ui::Context& cx) {
        v.shell.parts().run_menu_command(v, cx, *target, pick);
      });
    }
  };
  // A menu that closes after a newer one was asked for leaves the newer one's state alone.
  auto on_close = [self = v.self, shown] {
    if (auto view = self.upgrade()) {
      view->update([shown](KorvoView& v, korvo_ui::Context& cx) {
        if (v.core.menus_shown != shown) return;
        v.open_menu.reset();
        v.overlays.context_menu_open = false;
        cx.notify();
      });
    }
  };
  v.shell.ports().context_menus->show_context_menu(v.window, *v.open_menu, std::move(on_pick),
                                                   std::move(on_close));
}

void show_in_window_look(KorvoView& v, korvo_ui::Context& cx, MenuRequest request) {
  // Overwrites whatever the caller put in dark; the window's theme decides.
  request.dark = !style::is_light_theme(v.theme);
  show_menu(v, std::move(request));
  cx.notify();
}

}  // namespace

void show_workspace_menu(KorvoView& v, korvo_ui::Context& cx, std::string_view endpoint,
                         std::string_view path, std::string_view name) {
  // Looked up on each call, so the menu shows the pin state at the moment it opens.
  const bool pinned = pinned_workspace_index(v, endpoint, path).has_value();
  open_workspace_menu(
      v, cx,
      SavedWorkspaceTarget{std::string(endpoint), std::string(path), std::string(name), pinned});
}

void open_workspace_menu(KorvoView& v, korvo_ui::Context& cx, MenuTarget target) {
  drop_menu_prompt(v);
  if (const auto* workspace = std::get_if<WorkspaceTarget>(&target)) {
    // Must run before target is moved into the request below, as this pointer refers into it.
    prefetch_worktrees(v, cx, *workspace);
  }
  MenuRequest request{.target = std::move(target)};
  // A lookup started just above has not been stored yet, so the first menu for a workspace opens
  // with false; store_worktree_lookup can still add the entry while it is open.
  request.in_worktree = in_worktree(v, request.target);
  // Fetched anew from request.target, because the earlier pointer led into the moved-from variant.
  // Targets matching none of these branches keep the defaults.
  if (const auto* workspace = std::get_if<WorkspaceTarget>(&request.target)) {
    request.show_paths = v.settings.sidebar_workspace_paths;
    request.pinned = pinned_workspace_index(v, workspace->endpoint, workspace->path).has_value();
  } else if (std::holds_alternative<AgentTarget>(request.target)) {
    request.show_paths = v.settings.sidebar_agent_paths;
    request.workspace_only = v.sidebar.agents_workspace_only;
  } else if (std::holds_alternative<GitHubTarget>(request.target)) {
    request.repo_count = v.github.repositories.size();
  }
  show_in_window_look(v, cx, std::move(request));
}

void open_menu_request(KorvoView& v, korvo_ui::Context& cx, MenuRequest request) {
  drop_menu_prompt(v);
  show_in_window_look(v, cx, std::move(request));
}

void store_worktree_lookup(KorvoView& v, WorktreeKey key, std::optional<std::string> worktree) {
  v.core.worktree_pending.erase(key);
  const bool found = worktree.has_value();
  // An empty result is stored too, which is what stops prefetch_worktrees from asking again. The
  // key is copied, not moved, because the comparison below still needs it.
  v.core.worktree_status.insert_or_assign(key, std::move(worktree));
  // The workspace's menu may still be open: it gains "Delete Worktree" where it belongs.
  if (!found || !v.open_menu || v.open_menu->in_worktree) return;
  const auto* workspace = std::get_if<WorkspaceTarget>(&v.open_menu->target);
  // The user may have opened another menu meanwhile: a result for w1 must not add the entry to the
  // menu of w2.
  if (workspace == nullptr || WorktreeKey{workspace->endpoint, workspace->workspace_id} != key) {
    return;
  }
  // Set before insert_entry, which builds the entries anew from this request to find the new one's
  // position.
  v.open_menu->in_worktree = true;
  v.shell.ports().context_menus->insert_entry(v.window, *v.open_menu, MenuCommand::DeleteWorktree);
}

}  // namespace korvo::gui
