// korvo_client/control_tasks.cpp — the task and automation methods of the request API: params
// written member by member in their fixed order, results read with json_read. Declared in
// control_agents.h.
#include "korvo_client/control_agents.h"

#include <algorithm>
#include <array>
#include <limits>

#include "korvo_client/control.h"
#include "korvo_client/internal/json_read.h"

namespace korvo_client::control {
namespace {

namespace json_read = internal::json_read;

// Starting from Json::array() makes an empty list come out as [] and not as null, which
// set_task_deps() relies on when it is given no dependencies.
Json text_array(const std::vector<std::string>& items) {
  Json array = Json::array();
  for (const auto& item : items) array.push_back(item);
  return array;
}

// Counts of a reply's list, which a hostile daemon could make longer than 32 bits can count.
std::uint32_t saturated_count(std::size_t n) {
  // The limit is applied while the value is still a size_t. Narrowing first would turn 4294967296
  // into 0 where this gives 4294967295.
  return static_cast<std::uint32_t>(
      std::min<std::size_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

// The match is exact and case-sensitive. A task whose status is missing, not text or not in the
// list, such as "Done", counts as open.
bool is_finished(const Json& task) {
  static constexpr std::array<std::string_view, 7> kFinished = {
      "done", "merged", "complete", "completed", "canceled", "cancelled", "archived"};
  auto status = json_read::optional_text(task, "status");
  return status && std::find(kFinished.begin(), kFinished.end(), *status) != kFinished.end();
}

// `disabled` is looked at first and decides alone when it is a boolean:
// {"disabled":false,"enabled":false} counts as enabled. An automation with neither flag readable
// counts as enabled too.
bool counts_as_enabled(const Json& automation) {
  if (auto disabled = json_read::optional_boolean(automation, "disabled")) return !*disabled;
  if (auto enabled = json_read::optional_boolean(automation, "enabled")) return *enabled;
  return true;
}

}  // namespace

std::string_view task_action_method(TaskAction action) {
  switch (action) {
    case TaskAction::Done:
      return "task.done";
    case TaskAction::Merge:
      return "task.merge";
    case TaskAction::Retry:
      return "task.retry";
    case TaskAction::Release:
      return "task.release";
    case TaskAction::Delete:
      return "task.delete";
  }
  return "task.done";  // unreachable: every value is handled above
}

// `total` and `open` count the raw items, while `tasks` holds only those that Task::from_json can
// read. Three items with one unreadable give a total of 3 and two tasks, so the counts must not be
// used as bounds for the list. A result without a `tasks` array is an empty summary, not an error.
std::expected<TaskSummary, Error> task_summary(ControlClient& client) {
  auto result = client.request("task.list", Json::object());
  if (!result) return std::unexpected(result.error());
  TaskSummary summary;
  const Json* items = json_read::array(*result, "tasks");
  if (items == nullptr) return summary;
  summary.total = saturated_count(items->size());
  std::size_t open = 0;
  for (const Json& item : *items) {
    if (!is_finished(item)) ++open;
    if (auto task = tasks::Task::from_json(item)) summary.tasks.push_back(std::move(*task));
  }
  summary.open = saturated_count(open);
  return summary;
}

// Empty optional parts of the draft are left out of the request, while title and workspace are
// sent even when empty. A success that holds nullopt means the daemon accepted the request but its
// reply had no readable task.
std::expected<std::optional<tasks::Task>, Error> add_task(ControlClient& client,
                                                          const TaskDraft& draft,
                                                          std::string_view workspace_id) {
  Json params = Json::object();
  params["title"] = draft.title;
  params["workspace_id"] = workspace_id;
  if (!draft.prompt.empty()) params["prompt"] = draft.prompt;
  if (!draft.paths.empty()) params["paths"] = text_array(draft.paths);
  if (!draft.deps.empty()) params["deps"] = text_array(draft.deps);
  if (!draft.gate.empty()) params["gate"] = draft.gate;
  auto result = client.request("task.add", params);
  if (!result) return std::unexpected(result.error());
  const Json* task = json_read::member(*result, "task");
  // The task may sit under `task` or be the result itself; both shapes are read.
  return tasks::Task::from_json(task != nullptr ? *task : *result);
}

std::expected<void, Error> start_task(ControlClient& client, std::string_view id,
                                      std::optional<std::string_view> agent, std::string_view mode,
                                      std::string_view workspace_id) {
  Json params = Json::object();
  params["id"] = id;
  params["mode"] = mode;
  params["focus"] = false;
  params["workspace_id"] = workspace_id;
  // nullopt leaves the member out, whereas an empty view is sent as an empty text.
  if (agent) params["agent"] = *agent;
  return client.call("task.start", params);
}

std::expected<void, Error> task_action(ControlClient& client, TaskAction action,
                                       std::string_view id) {
  Json params = Json::object();
  params["id"] = id;
  return client.call(task_action_method(action), params);
}

std::expected<void, Error> set_task_deps(ControlClient& client, std::string_view id,
                                         const std::vector<std::string>& deps) {
  Json params = Json::object();
  params["id"] = id;
  // Unlike in add_task(), an empty list is sent, so a caller can pass on that no dependencies
  // remain.
  params["deps"] = text_array(deps);
  return client.call("task.update", params);
}

std::expected<AutomationSummary, Error> automation_summary(ControlClient& client) {
  auto result = client.request("automation.list", Json::object());
  if (!result) return std::unexpected(result.error());
  AutomationSummary summary;
  const Json* items = json_read::array(*result, "automations");
  if (items == nullptr) return summary;
  summary.total = saturated_count(items->size());
  summary.enabled = saturated_count(
      static_cast<std::size_t>(std::count_if(items->begin(), items->end(), counts_as_enabled)));
  return summary;
}

}  // namespace korvo_client::control
