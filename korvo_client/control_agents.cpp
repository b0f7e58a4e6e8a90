// korvo_client/control_agents.cpp — the agent, task, theme and status-bar methods of the request
// API: params written member by member in their fixed order, results read with json_read.
#include "korvo_client/control_agents.h"

#include <algorithm>
#include <array>
#include <limits>

#include "korvo_client/control.h"
#include "korvo_client/internal/json_read.h"
#include "korvo_client/internal/utf8.h"

namespace korvo_client::control {
namespace {

namespace json_read = internal::json_read;


Json string_array(const std::vector<std::string>& items) {
  Json array = Json::array();
  for (const auto& item : items) array.push_back(item);
  return array;
}

// Counts of a reply's list, which a hostile daemon could make longer than 32 bits can count.
std::uint32_t saturated_count(std::size_t n) {
  return static_cast<std::uint32_t>(
      std::min<std::size_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

std::optional<AgentInfo> read_agent(const Json& row) {
  auto pane = json_read::optional_text(row, "pane");
  auto agent = json_read::optional_text(row, "agent");
  if (!pane || !agent) return std::nullopt;
  AgentInfo info;
  info.pane = std::move(*pane);
  if (auto tab = json_read::optional_text(row, "tab")) {
    info.tab = json_read::decimal_u16(*tab).value_or(0);
  }
  info.agent = std::move(*agent);
  info.name = json_read::text(row, "name");
  info.status = json_read::text(row, "status", "idle");
  info.workspace_id = json_read::text(row, "workspace_id");
  info.workspace_name = json_read::text(row, "workspace_name");
  info.cwd = json_read::text(row, "cwd");
  info.branch = json_read::optional_text(row, "branch");
  info.focused = json_read::boolean(row, "focused");
  info.session = json_read::non_empty_text(row, "session");
  if (auto title = json_read::optional_text(row, "agent_session_title")) {
    std::string_view trimmed = internal::trim_white_space(*title);
    if (!trimmed.empty()) info.agent_session_title = std::string(trimmed);
  }
  return info;
}

std::optional<AgentSession> read_agent_session(const Json& row) {
  auto agent = json_read::optional_text(row, "agent");
  auto session_id = json_read::optional_text(row, "session_id");
  if (!agent || !session_id) return std::nullopt;
  return AgentSession{std::move(*agent), json_read::text(row, "cwd"), std::move(*session_id)};
}

std::optional<ThemeInfo> read_theme(const Json& row) {
  auto id = json_read::optional_text(row, "id");
  if (!id) return std::nullopt;
  ThemeInfo theme;
  theme.id = std::move(*id);
  theme.display_name = json_read::text(row, "display_name");
  theme.description = json_read::text(row, "description");
  theme.author = json_read::text(row, "author");
  theme.appearance = json_read::text(row, "appearance", "dark");
  theme.source = json_read::text(row, "source");
  theme.active = json_read::boolean(row, "active");
  return theme;
}

BarSegment read_segment(const Json& item) {
  BarSegment segment;
  if (!item.is_object()) return segment;
  segment.tone = json_read::text(item, "tone", "normal");
  const Json* type = json_read::member(item, "type");
  if (type != nullptr && type->is_string() && type->get_ref<const std::string&>() == "separator") {
    segment.separator = true;
  } else {
    segment.text = json_read::text(item, "text");
  }
  return segment;
}

std::optional<BarWidget> read_widget(const Json& row) {
  const Json* content = json_read::array(row, "content");
  if (content == nullptr) return std::nullopt;
  BarWidget widget;
  widget.key = json_read::text(row, "key");
  widget.region = json_read::text(row, "region");
  widget.content.reserve(content->size());
  for (const Json& item : *content) widget.content.push_back(read_segment(item));
  return widget;
}

bool is_finished(const Json& task) {
  static constexpr std::array<std::string_view, 7> kFinished = {
      "done", "merged", "complete", "completed", "canceled", "cancelled", "archived"};
  auto status = json_read::optional_text(task, "status");
  return status && std::find(kFinished.begin(), kFinished.end(), *status) != kFinished.end();
}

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

std::expected<std::vector<AgentInfo>, Error> agents(ControlClient& client) {
  auto result = client.request("agent.list", Json::object());
  if (!result) return std::unexpected(result.error());
  return json_read::object_rows(*result, "agents", read_agent);
}

std::expected<std::vector<AgentSession>, Error> agent_sessions(ControlClient& client) {
  auto result = client.request("agent.sessions", Json::object());
  if (!result) return std::unexpected(result.error());
  return json_read::object_rows(*result, "sessions", read_agent_session);
}

std::expected<void, Error> start_agent(ControlClient& client, std::string_view name,
                                       std::string_view kind, const std::vector<std::string>& args,
                                       std::optional<std::string_view> pane) {
  Json params = Json::object();
  params["name"] = name;
  params["kind"] = kind;
  params["args"] = string_array(args);
  if (pane) params["pane"] = *pane;
  return client.call("agent.start", params);
}

std::expected<void, Error> prompt_agent(ControlClient& client, std::string_view target,
                                        std::string_view text) {
  Json params = Json::object();
  params["target"] = target;
  params["text"] = text;
  return client.call("agent.prompt", params);
}

std::expected<void, Error> interrupt_agent(ControlClient& client, std::string_view target) {
  Json params = Json::object();
  params["target"] = target;
  params["keys"] = Json::array({"escape"});
  return client.call("agent.keys", params);
}

std::expected<void, Error> name_agent(ControlClient& client, std::string_view pane,
                                      std::string_view name) {
  Json params = Json::object();
  params["pane"] = pane;
  params["name"] = name;
  return client.call("agent.name", params);
}

std::expected<void, Error> clear_agent_name(ControlClient& client, std::string_view pane) {
  Json params = Json::object();
  params["pane"] = pane;
  params["clear"] = true;
  return client.call("agent.name", params);
}

std::expected<Appearance, Error> appearance(ControlClient& client) {
  auto result = client.request("theme.list", Json::object());
  if (!result) return std::unexpected(result.error());
  Appearance out;
  out.themes = json_read::object_rows(*result, "themes", read_theme);
  auto active = std::find_if(out.themes.begin(), out.themes.end(),
                             [](const ThemeInfo& theme) { return theme.active; });
  if (active != out.themes.end()) out.current = active->id;
  return out;
}

std::expected<void, Error> select_theme(ControlClient& client, std::string_view id) {
  Json params = Json::object();
  params["id"] = id;
  return client.call("theme.use", params);
}

std::expected<std::vector<BarWidget>, Error> bar_widgets(ControlClient& client) {
  auto result = client.request("ui.bar.list", Json::object());
  if (!result) return std::unexpected(result.error());
  return json_read::object_rows(*result, "widgets", read_widget);
}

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

std::expected<std::optional<tasks::Task>, Error> add_task(ControlClient& client,
                                                          const TaskDraft& draft,
                                                          std::string_view workspace_id) {
  Json params = Json::object();
  params["title"] = draft.title;
  params["workspace_id"] = workspace_id;
  if (!draft.prompt.empty()) params["prompt"] = draft.prompt;
  if (!draft.paths.empty()) params["paths"] = string_array(draft.paths);
  if (!draft.deps.empty()) params["deps"] = string_array(draft.deps);
  if (!draft.gate.empty()) params["gate"] = draft.gate;
  auto result = client.request("task.add", params);
  if (!result) return std::unexpected(result.error());
  const Json* task = json_read::member(*result, "task");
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
  params["deps"] = string_array(deps);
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
