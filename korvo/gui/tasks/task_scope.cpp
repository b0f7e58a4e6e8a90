/*
 * Resolves the picked machine and workspace against what the window shows now, then reads tasks
 * from the window's own list or from a cache entry kept per endpoint. The readers all start from
 * task_scope_endpoint, so when a picked machine goes they fall back to the current endpoint
 * together. refresh_endpoint_tasks creates an entry and stamps its last fetch,
 * scope_tasks_refresh_due turns that stamp into the next wake time, and mark_scope_tasks_stale
 * clears it.
 */
#include "korvo/gui/tasks/task_scope.h"

#include <algorithm>
#include <utility>

#include "korvo/gui/jobs/task_jobs.h"
#include "korvo/gui/jobs/task_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tasks/tasks_window_state.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/agent_feed.h"

namespace korvo::gui::tasks {
namespace {

using korvo_client::tasks::Task;

// Looks up without inserting: null means no fetch was ever started for the endpoint. The pointer
// leads into the page's cache, so use it before the cache changes.
const tasks::EndpointTasks* scope_entry(const KorvoView& v,
                                        const std::optional<std::string>& endpoint) {
  const auto& cache = v.pages.get<tasks::TasksPageState>().endpoint_tasks;
  auto it = cache.find(endpoint_key(endpoint));
  return it == cache.end() ? nullptr : &it->second;
}

}  // namespace

std::optional<std::string> task_scope_endpoint(const KorvoView& v) {
  const auto& picked = v.pages.get<tasks::TasksPageState>().scope_machine;
  // A pick that is no longer visible is passed over, not cleared, so it counts again once its
  // machine is back.
  if (picked) {
    const auto visible = visible_endpoints(v);
    if (std::ranges::find(visible, *picked) != visible.end()) return *picked;
  }
  return v.endpoint;
}

std::optional<std::string> task_scope_workspace(const KorvoView& v) {
  const auto& wanted = v.pages.get<tasks::TasksPageState>().scope_workspace;
  if (!wanted) return std::nullopt;
  // The id is checked against the scope endpoint's workspaces, so one picked on another machine
  // does not filter this list down to nothing.
  const EndpointLists lists = endpoint_lists(v, task_scope_endpoint(v));
  if (lists.workspaces == nullptr) return std::nullopt;
  const bool known = std::ranges::any_of(
      *lists.workspaces, [&](const korvo_client::ShellWorkspace& w) { return w.id == *wanted; });
  return known ? wanted : std::nullopt;
}

std::span<const Task> scope_task_list(const KorvoView& v) {
  const std::optional<std::string> scope = task_scope_endpoint(v);
  if (scope == v.endpoint) return v.lists.tasks;
  const tasks::EndpointTasks* entry = scope_entry(v, scope);
  // Looks the same as a machine with no tasks; scope_tasks_loading tells the two apart.
  if (entry == nullptr) return {};
  return entry->tasks;
}

std::vector<Task> scoped_tasks(const KorvoView& v) {
  const std::span<const Task> all = scope_task_list(v);
  const std::optional<std::string> workspace = task_scope_workspace(v);
  std::vector<Task> out;
  for (const Task& task : all) {
    // With a workspace set, a task that has no workspace id never matches and is left out.
    if (!workspace || task.workspace_id == workspace) out.push_back(task);
  }
  return out;
}

bool scope_tasks_loading(const KorvoView& v) {
  const std::optional<std::string> scope = task_scope_endpoint(v);
  if (scope == v.endpoint) return false;
  const tasks::EndpointTasks* entry = scope_entry(v, scope);
  // An entry exists from the first fetch on, before any rows arrive, so finding one is not enough.
  return entry == nullptr || !entry->loaded;
}

bool task_list_pending(const KorvoView& v) {
  return !v.lists.tasks_received || scope_tasks_loading(v);
}

void refresh_endpoint_tasks(KorvoView& v, korvo_ui::Context& cx,
                            const std::optional<std::string>& endpoint,
                            std::chrono::seconds interval) {
  if (endpoint == v.endpoint) return;
  const std::string key = endpoint_key(endpoint);
  // Creates the entry on the first call for this endpoint.
  tasks::EndpointTasks& entry = v.pages.get<tasks::TasksPageState>().endpoint_tasks[key];
  if (entry.in_flight) return;
  const Instant now = cx.app().now();
  // Time counts from the start of the last fetch, not its reply: with 4 s and a start at 10 s, a
  // call at 13.9 s returns and one at 14 s goes on.
  if (entry.last_fetch && (now < *entry.last_fetch || now - *entry.last_fetch < interval)) return;
  entry.in_flight = true;
  entry.last_fetch = now;
  // The worker gets its own target and key and touches neither the view nor the entry. The key
  // travels with the rows to tell which endpoint they belong to.
  auto job = [target = control_target(v, endpoint), key]() mutable {
    jobs::TasksMessage message = jobs::task_rows(std::move(target));
    std::get<jobs::TaskRows>(message).endpoint = key;
    return message;
  };
  if (!started_or_toast(v, cx, jobs::start_job(v.results->tasks.tx, std::move(job)))) {
    // last_fetch stays set, so a refused thread is tried again after the interval and not on the
    // next call.
    entry.in_flight = false;
  }
}

std::optional<Instant> scope_tasks_refresh_due(const KorvoView& v, Instant now) {
  if (!v.pages.get<tasks::TasksWindow>().open) return std::nullopt;
  const std::optional<std::string> scope = task_scope_endpoint(v);
  if (scope == v.endpoint) return std::nullopt;
  const tasks::EndpointTasks* entry = scope_entry(v, scope);
  if (entry == nullptr || !entry->last_fetch) return now;
  // No wake time while a fetch runs, since refresh_endpoint_tasks would return without starting
  // another.
  if (entry->in_flight) return std::nullopt;
  return *entry->last_fetch + kScopeTaskRefresh;
}

void mark_scope_tasks_stale(KorvoView& v) {
  const std::optional<std::string> scope = task_scope_endpoint(v);
  if (scope == v.endpoint) {
    // The window's own list comes with the feed, which reads it again at once.
    if (v.agent_feed) v.agent_feed->queue(korvo_client::control::feed_command::Refresh{});
    return;
  }
  auto& cache = v.pages.get<tasks::TasksPageState>().endpoint_tasks;
  // Only the throttle is lifted: the cached rows stay on show until new ones come. Without an
  // entry there is no stamp to clear.
  if (auto it = cache.find(endpoint_key(scope)); it != cache.end()) it->second.last_fetch.reset();
}

std::optional<korvo_client::control::AgentInfo> assigned_agent(
    const KorvoView& v, std::optional<std::uint32_t> assignee) {
  if (!assignee) return std::nullopt;
  // Agents carry their pane as text, so assignee 7 is compared as "7".
  const std::string pane = std::to_string(*assignee);
  const EndpointLists lists = endpoint_lists(v, task_scope_endpoint(v));
  if (lists.agents == nullptr) return std::nullopt;
  auto it = std::ranges::find(*lists.agents, pane, &korvo_client::control::AgentInfo::pane);
  if (it == lists.agents->end()) return std::nullopt;
  return *it;
}

}  // namespace korvo::gui::tasks
