// korvo_client/control_layout.cpp — the pane, workspace and worktree methods of the request API.
// The tab methods, the tab strip's join and the running-command test of terminal titles are in
// control_tabs.cpp.
#include "korvo_client/control_layout.h"

#include <algorithm>
#include <string>
#include <utility>

#include "korvo_client/control.h"
#include "korvo_client/error.h"
#include "korvo_client/internal/json_read.h"
#include "korvo_client/internal/utf8.h"

namespace korvo_client::control {
namespace {

namespace json_read = internal::json_read;

std::optional<PaneRow> read_pane_row(const Json& row) {
  auto pane = json_read::optional_text(row, "pane");
  auto number = json_read::optional_text(row, "tab");
  auto cwd = json_read::optional_text(row, "cwd");
  if (!pane || !number || !cwd) return std::nullopt;
  const auto tab = json_read::decimal_u16(*number);
  if (!tab) return std::nullopt;
  return PaneRow{std::move(*pane), json_read::text(row, "workspace_id"), std::move(*cwd), *tab};
}

std::optional<WorktreeInfo> read_worktree(const Json& row) {
  auto path = json_read::optional_text(row, "path");
  if (!path) return std::nullopt;
  return WorktreeInfo{std::move(*path), json_read::boolean(row, "main")};
}

constexpr std::string_view kWorktreeInUse = "worktree_in_use";

}  // namespace

std::expected<void, Error> focus_pane(ControlClient& client, std::string_view pane) {
  Json params = Json::object();
  params["pane"] = pane;
  return client.call("pane.focus", params);
}

std::expected<void, Error> close_pane(ControlClient& client, std::string_view pane) {
  Json params = Json::object();
  params["pane"] = pane;
  return client.call("pane.close", params);
}

std::expected<void, Error> split_pane(ControlClient& client, std::string_view direction) {
  Json params = Json::object();
  params["direction"] = direction;
  return client.call("pane.split", params);
}

std::expected<bool, Error> zoom_pane(ControlClient& client, std::string_view pane) {
  Json params = Json::object();
  params["pane"] = pane;
  auto result = client.request("pane.zoom", params);
  if (!result) return std::unexpected(result.error());
  auto enabled = json_read::optional_boolean(*result, "enabled");
  if (!enabled) return std::unexpected(Error(error::Control{"pane.zoom: no zoom state in reply"}));
  return *enabled;
}

std::expected<void, Error> move_pane(ControlClient& client, std::string_view pane,
                                     PaneDestination destination) {
  Json params = Json::object();
  params["pane"] = pane;
  if (destination.tab) {
    params["tab"] = *destination.tab;
  } else {
    params["new_tab"] = true;
  }
  return client.call("pane.move", params);
}

std::expected<std::string, Error> focused_pane(ControlClient& client) {
  auto result = client.request("pane.current", Json::object());
  if (!result) return std::unexpected(result.error());
  auto pane = json_read::optional_text(*result, "pane");
  if (!pane) return std::unexpected(Error(error::Control{"pane.current: no focused pane"}));
  return std::move(*pane);
}

std::expected<void, Error> send_input(ControlClient& client, std::string_view pane,
                                      std::string_view text) {
  Json params = Json::object();
  params["pane"] = pane;
  params["text"] = text;
  return client.call("pane.send_input", params);
}

std::expected<std::vector<PaneRow>, Error> panes(ControlClient& client) {
  auto list = client.request("pane.list", Json::object());
  if (!list) return std::unexpected(list.error());
  return json_read::object_rows(*list, "panes", read_pane_row);
}

std::expected<void, Error> open_workspace(ControlClient& client, std::string_view path) {
  Json params = Json::object();
  params["path"] = path;
  return client.call("workspace.open", params);
}

std::expected<void, Error> close_workspace(ControlClient& client, std::string_view workspace_id) {
  Json params = Json::object();
  params["workspace_id"] = workspace_id;
  return client.call("workspace.close", params);
}

std::expected<void, Error> rename_workspace(ControlClient& client, std::string_view workspace_id,
                                            std::string_view name) {
  Json params = Json::object();
  params["workspace_id"] = workspace_id;
  params["name"] = name;
  return client.call("workspace.rename", params);
}

std::expected<void, Error> create_worktree(ControlClient& client, std::string_view branch) {
  Json params = Json::object();
  params["branch"] = branch;
  return client.call("worktree.create", params);
}

std::expected<void, Error> create_worktree_for(ControlClient& client, std::uint16_t workspace,
                                               std::string_view branch) {
  Json params = Json::object();
  params["workspace"] = workspace;
  params["branch"] = branch;
  return client.call("worktree.create", params);
}

std::expected<void, Error> remove_worktree(ControlClient& client, std::string_view path,
                                           bool force) {
  Json params = Json::object();
  params["path"] = path;
  params["force"] = force;
  return client.call("worktree.remove", params);
}

std::expected<std::vector<WorktreeInfo>, Error> worktrees(ControlClient& client,
                                                          std::uint16_t workspace) {
  Json params = Json::object();
  params["workspace"] = workspace;
  auto result = client.request("worktree.list", params);
  if (!result) return std::unexpected(result.error());
  return json_read::object_rows(*result, "worktrees", read_worktree);
}

std::optional<std::string> worktree_blockers(const Error& error) {
  const auto* control = error.get_if<error::Control>();
  if (control == nullptr) return std::nullopt;
  std::string_view rest = control->text;
  if (!rest.starts_with(kWorktreeInUse)) return std::nullopt;
  rest.remove_prefix(kWorktreeInUse.size());
  rest.remove_prefix(std::min(rest.find_first_not_of(':'), rest.size()));
  rest = internal::trim_white_space(rest);
  if (rest.empty()) return std::string("it is still in use");
  return std::string(rest);
}

}  // namespace korvo_client::control
