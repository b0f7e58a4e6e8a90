// korvo_client/control_agents.h — the request-API methods for the daemon's agents (the coding
// agents running in panes), its task board, its themes and its status bar. Each one writes its
// params in a fixed member order, makes one request and decodes the result leniently: decoders
// never fail, mistyped members take defaults and rows without their required members are dropped.
// All calls block: worker threads only.
//   auto agents = control::agents(client);
//   auto added = control::add_task(client, TaskDraft{.title = "Fix the build"}, "ws-1");
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/control_fwd.h"
#include "korvo_client/tasks.h"

namespace korvo_client::control {

// The records' members carry `{}` so that designated initializers may leave any of them out
// (-Wextra).

// One row of "agent.list"; rows without `pane` or `agent` are dropped.
struct AgentInfo {
  std::string pane{};     // the pane the agent runs in
  std::uint16_t tab = 0;  // 0 when the row's decimal text is missing or unreadable
  std::string agent{};    // the agent's kind
  std::string name{};
  std::string status = "idle";
  std::string workspace_id{};
  std::string workspace_name{};
  std::string cwd{};
  std::optional<std::string> branch{};  // an empty branch stays present
  bool focused = false;
  std::optional<std::string> session{};              // never empty
  std::optional<std::string> agent_session_title{};  // trimmed, never empty
  std::optional<std::string> title{};                // the terminal's title, as sent

  friend bool operator==(const AgentInfo&, const AgentInfo&) = default;
};

// A resumable session of an agent: one row of "agent.sessions".
struct AgentSession {
  std::string agent{};  // required
  std::string cwd{};
  std::string session_id{};  // required

  friend bool operator==(const AgentSession&, const AgentSession&) = default;
};

// One row of "theme.list"; rows without `id` are dropped.
struct ThemeInfo {
  std::string id{};
  std::string display_name{};
  std::string description{};
  std::string author{};
  std::string appearance = "dark";
  std::string source{};
  bool active = false;

  friend bool operator==(const ThemeInfo&, const ThemeInfo&) = default;
};

struct Appearance {
  std::vector<ThemeInfo> themes{};
  std::string current{};  // the id of the first active theme; empty when none is active

  friend bool operator==(const Appearance&, const Appearance&) = default;
};

// One piece of a status-bar widget's content.
struct BarSegment {
  std::string text{};  // empty for a separator
  std::string tone = "normal";
  bool separator = false;

  friend bool operator==(const BarSegment&, const BarSegment&) = default;
};

// One widget of the daemon's status bar: a row of "ui.bar.list". A row whose `content` is not an
// array is dropped; every item of the array becomes a segment.
struct BarWidget {
  std::string key{};
  std::string region{};
  std::vector<BarSegment> content{};

  friend bool operator==(const BarWidget&, const BarWidget&) = default;
};

struct TaskSummary {
  std::vector<tasks::Task> tasks{};  // the readable tasks; may be fewer than `total`
  std::uint32_t open = 0;            // tasks not finished
  std::uint32_t total = 0;           // every item of the reply's task list

  friend bool operator==(const TaskSummary&, const TaskSummary&) = default;
};

struct AutomationSummary {
  std::uint32_t enabled = 0;
  std::uint32_t total = 0;

  friend bool operator==(const AutomationSummary&, const AutomationSummary&) = default;
};

// What can be done to a task; each value is one JSON method (task_action_method).
enum class TaskAction { Done, Merge, Retry, Release, Delete };

// "task.done", "task.merge", "task.retry", "task.release" or "task.delete".
std::string_view task_action_method(TaskAction action);

// A new task as composed in the window.
struct TaskDraft {
  std::string title{};
  std::string prompt{};
  std::vector<std::string> paths{};
  std::vector<std::string> deps{};  // ids of the tasks it waits for
  std::string gate{};
};

// Every method below returns the exchange's Error unchanged when the request fails (daemon errors
// as Control "<code>: <message>"); a method without a result ignores the reply's result.

// "agent.list": the rows of the result's `agents`, in the reply's order.
std::expected<std::vector<AgentInfo>, Error> agents(ControlClient& client);
// "agent.sessions": the rows of the result's `sessions`, in the reply's order.
std::expected<std::vector<AgentSession>, Error> agent_sessions(ControlClient& client);
// "agent.start" {name, kind, args[, pane]}: `pane` only when one is given.
std::expected<void, Error> start_agent(ControlClient& client, std::string_view name,
                                       std::string_view kind, const std::vector<std::string>& args,
                                       std::optional<std::string_view> pane = std::nullopt);
// "agent.prompt" {target, text}.
std::expected<void, Error> prompt_agent(ControlClient& client, std::string_view target,
                                        std::string_view text);
// "agent.keys" {target, keys: ["escape"]}: interrupts the agent in the target pane.
std::expected<void, Error> interrupt_agent(ControlClient& client, std::string_view target);
// "agent.name" {pane, name}.
std::expected<void, Error> name_agent(ControlClient& client, std::string_view pane,
                                      std::string_view name);
// "agent.name" {pane, clear: true}.
std::expected<void, Error> clear_agent_name(ControlClient& client, std::string_view pane);

// "theme.list": the themes of the result's `themes` and the first active one's id.
std::expected<Appearance, Error> appearance(ControlClient& client);
// "theme.use" {id}.
std::expected<void, Error> select_theme(ControlClient& client, std::string_view id);

// "ui.bar.list": the widgets of the result's `widgets`, in the reply's order.
std::expected<std::vector<BarWidget>, Error> bar_widgets(ControlClient& client);

// "task.list": the result's `tasks`, counted and read. An item is finished when it is an object
// whose `status` is exactly "done", "merged", "complete", "completed", "canceled", "cancelled" or
// "archived"; every other item counts as open. A result without a task array gives zeros.
std::expected<TaskSummary, Error> task_summary(ControlClient& client);
// "task.add" {title, workspace_id[, prompt][, paths][, deps][, gate]}: the optional members only
// when not empty. The added task is read from the result's `task` member when the result is an
// object that has one, else from the whole result; nullopt when that holds no readable task.
std::expected<std::optional<tasks::Task>, Error> add_task(ControlClient& client,
                                                          const TaskDraft& draft,
                                                          std::string_view workspace_id);
// "task.start" {id, mode, focus: false, workspace_id[, agent]}: `agent` only when one is given.
std::expected<void, Error> start_task(ControlClient& client, std::string_view id,
                                      std::optional<std::string_view> agent, std::string_view mode,
                                      std::string_view workspace_id);
// The action's method {id}.
std::expected<void, Error> task_action(ControlClient& client, TaskAction action,
                                       std::string_view id);
// "task.update" {id, deps}: replaces the task's dependencies.
std::expected<void, Error> set_task_deps(ControlClient& client, std::string_view id,
                                         const std::vector<std::string>& deps);

// "automation.list": `total` is the length of the result's `automations`; an item counts as
// enabled unless it is an object whose boolean `disabled` is true or, lacking a boolean
// `disabled`, whose boolean `enabled` is false.
std::expected<AutomationSummary, Error> automation_summary(ControlClient& client);

}  // namespace korvo_client::control
