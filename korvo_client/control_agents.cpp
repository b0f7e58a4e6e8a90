// korvo_client/control_agents.cpp — the agent methods of the request API: params written member
// by member in their fixed order, results read with json_read. The theme and status-bar methods
// are in control_chrome.cpp, the task and automation methods in control_tasks.cpp.
#include "korvo_client/control_agents.h"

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
  info.title = json_read::optional_text(row, "title");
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

}  // namespace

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

}  // namespace korvo_client::control
