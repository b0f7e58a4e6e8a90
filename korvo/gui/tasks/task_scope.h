// korvo/gui/tasks/task_scope.h — which machine's tasks the tasks page shows and where they come
// from: the window's own list for its current endpoint, the page's per-endpoint cache for any
// other, refreshed by a throttled task.list worker whose rows the event pump stores. UI thread.
//   refresh_endpoint_tasks(view, cx, task_scope_endpoint(view), kScopeTaskRefresh);
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "korvo_client/control_agents.h"
#include "korvo_client/tasks.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::tasks {

// How often the pump fetches the scope machine's tasks while the page shows.
inline constexpr std::chrono::seconds kScopeTaskRefresh{4};

// The page machine when it is set and still visible, else the window's current endpoint (none:
// this computer).
std::optional<std::string> task_scope_endpoint(const KorvoView& view);
// The page workspace when a workspace of the scope endpoint has that id, else none.
std::optional<std::string> task_scope_workspace(const KorvoView& view);
// The scope endpoint's whole task list: the window's own for the current endpoint, else the
// cache's (empty without an entry). Valid until the lists change.
std::span<const korvo_client::tasks::Task> scope_task_list(const KorvoView& view);
// A copy of that list narrowed to the scope workspace when one is set.
std::vector<korvo_client::tasks::Task> scoped_tasks(const KorvoView& view);
// False for the current endpoint; else true while its cache entry is missing or not loaded.
bool scope_tasks_loading(const KorvoView& view);
// The skeleton shows: the window has no task list of its session yet, or the scope's is loading.
bool task_list_pending(const KorvoView& view);

// Starts a task.list worker for `endpoint` unless it is the current endpoint, one runs, or the
// last started less than `interval` ago. A thread the system refuses shows the spawn toast and
// leaves the entry idle.
void refresh_endpoint_tasks(KorvoView& view, korvo_ui::Context& cx,
                            const std::optional<std::string>& endpoint,
                            std::chrono::seconds interval);
// When the pump must fetch the scope machine's list again while the page shows: `now` when it has
// none, the last fetch + kScopeTaskRefresh, or none (the window's own endpoint, a fetch running).
std::optional<std::chrono::steady_clock::time_point> scope_tasks_refresh_due(
    const KorvoView& view, std::chrono::steady_clock::time_point now);
// The next fetch of the scope machine's list runs at once: a task operation changed it.
void mark_scope_tasks_stale(KorvoView& view);

// The agent of the scope machine whose pane id is `assignee` in decimal; none without one.
std::optional<korvo_client::control::AgentInfo> assigned_agent(
    const KorvoView& view, std::optional<std::uint32_t> assignee);

}  // namespace korvo::gui::tasks
