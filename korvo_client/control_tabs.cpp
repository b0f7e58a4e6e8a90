// korvo_client/control_tabs.cpp — the tab methods of the request API, the tab strip's join of
// "tab.list", "session.snapshot" and "terminal.backend.inventory", and the running-command test
// of terminal titles with the idle pane it picks. Declared in control_layout.h.
#include "korvo_client/control_layout.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <utility>

#include "korvo_client/control.h"
#include "korvo_client/control_agents.h"
#include "korvo_client/internal/json_read.h"
#include "korvo_client/internal/utf8.h"

namespace korvo_client::control {
namespace {

namespace json_read = internal::json_read;

// Tab numbers of the `tab` and `to` keys travel as decimal text.
std::string tab_text(std::uint16_t tab) { return std::to_string(tab); }

std::optional<Tab> read_tab_row(const Json& row) {
  auto number = json_read::optional_text(row, "tab");
  if (!number) return std::nullopt;
  auto index = json_read::decimal_u16(*number);
  if (!index) return std::nullopt;
  Tab tab;
  tab.index = *index;
  tab.tab_id = json_read::text(row, "tab_id");
  tab.active = json_read::boolean(row, "active");
  tab.name = json_read::text(row, "name");
  tab.kind = json_read::text(row, "kind", "panes");
  return tab;
}

// The titles of an inventory request's result, or none when the request failed: a lost
// inventory only costs the captions their titles.
std::map<std::string, std::string> inventory_titles(ControlClient& client) {
  auto inventory = client.request("terminal.backend.inventory", Json::object());
  if (!inventory) return {};
  const Json* terminals = json_read::member(*inventory, "terminals");
  if (terminals == nullptr) return {};
  return terminal_titles(*terminals);
}

// The first object of the snapshot's `workspaces` whose `active` is true.
const Json* active_workspace(const Json& snapshot) {
  const Json* workspaces = json_read::array(snapshot, "workspaces");
  if (workspaces == nullptr) return nullptr;
  for (const Json& workspace : *workspaces) {
    if (json_read::boolean(workspace, "active")) return &workspace;
  }
  return nullptr;
}

// The first object of the workspace's tabs whose `index` is the integer `index`.
const Json* snapshot_tab(const Json& tabs, std::uint16_t index) {
  for (const Json& entry : tabs) {
    if (json_read::unsigned_int<std::uint64_t>(entry, "index") == std::uint64_t{index}) {
      return &entry;
    }
  }
  return nullptr;
}

bool is_terminal(const Json& pane) { return json_read::text(pane, "kind") == "terminal"; }

// The terminal pane a tab's folder, agent and title come from: the focused terminal, else the
// first terminal.
const Json* terminal_pane(const Json& panes) {
  const Json* first = nullptr;
  for (const Json& pane : panes) {
    if (!is_terminal(pane)) continue;
    if (json_read::boolean(pane, "focused")) return &pane;
    if (first == nullptr) first = &pane;
  }
  return first;
}

void fill_from_snapshot(Tab& tab, const Json& entry, const std::string& folder,
                        const std::map<std::string, std::string>& titles) {
  tab.cwd = folder;
  const Json* panes = json_read::array(entry, "panes");
  if (panes == nullptr) return;
  tab.panes = static_cast<std::uint16_t>(
      std::min<std::size_t>(panes->size(), std::numeric_limits<std::uint16_t>::max()));
  // Only the first focused pane counts, even when it has no readable id.
  auto focused = std::find_if(panes->begin(), panes->end(),
                              [](const Json& pane) { return json_read::boolean(pane, "focused"); });
  if (focused != panes->end()) tab.focused_pane = json_read::optional_text(*focused, "pane_id");
  const Json* terminal = terminal_pane(*panes);
  if (terminal == nullptr) return;
  tab.cwd = json_read::text(*terminal, "cwd", folder);
  tab.agent = json_read::text(*terminal, "agent");
  if (auto pane_id = json_read::optional_text(*terminal, "pane_id")) {
    if (auto title = titles.find(*pane_id); title != titles.end()) tab.title = title->second;
  }
}

std::vector<Tab> join_tabs(std::vector<Tab> rows, const Json& snapshot,
                           const std::map<std::string, std::string>& titles) {
  const Json* workspace = active_workspace(snapshot);
  if (workspace == nullptr) return rows;
  const std::string folder = json_read::text(*workspace, "cwd");
  const Json* workspace_tabs = json_read::array(*workspace, "tabs");
  if (workspace_tabs == nullptr) return rows;
  for (Tab& tab : rows) {
    const Json* entry = snapshot_tab(*workspace_tabs, tab.index);
    if (entry == nullptr) {
      tab.cwd = folder;
    } else {
      fill_from_snapshot(tab, *entry, folder, titles);
    }
  }
  return rows;
}

bool is_white_space_at(std::string_view text, std::size_t i, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if ((lead & 0xC0) == 0x80) return false;  // inside a sequence: no character starts here
  length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  length = std::min(length, text.size() - i);
  // Every White_Space character is well formed, and trimming removes exactly those: one rule
  // for white space across the library.
  return internal::trim_white_space(text.substr(i, length)).empty();
}

// Where the first Unicode white-space character of `text` starts, and its length in bytes.
std::optional<std::pair<std::size_t, std::size_t>> first_white_space(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t length = 0;
    if (is_white_space_at(text, i, length)) return std::pair{i, length};
  }
  return std::nullopt;
}

// "~/src" or "/tmp", as a shell that shows its folder titles its terminal.
bool is_bare_path(std::string_view text) {
  return (text.starts_with('~') || text.starts_with('/')) && !first_white_space(text);
}

bool is_plain_shell(std::string_view word) {
  static constexpr std::array<std::string_view, 6> kShells = {"sh",   "nu",   "zsh",
                                                              "bash", "fish", "elvish"};
  return std::find(kShells.begin(), kShells.end(), word) != kShells.end();
}

}  // namespace

std::string Tab::label() const {
  if (!name.empty()) return name;
  if (kind == "git") return "Git";
  if (kind == "orch") return "Board";
  if (kind == "mission") return "Mission";
  return std::to_string(index);
}

std::expected<std::optional<std::string>, Error> idle_pane(ControlClient& client) {
  auto current = client.request("pane.current", Json::object());
  if (!current) return std::unexpected(current.error());
  auto pane = json_read::optional_text(*current, "pane");
  if (!pane) return std::nullopt;
  auto running = agents(client);
  if (!running) return std::unexpected(running.error());
  if (std::any_of(running->begin(), running->end(),
                  [&](const AgentInfo& agent) { return agent.pane == *pane; })) {
    return std::nullopt;
  }
  const auto titles = inventory_titles(client);
  if (auto title = titles.find(*pane); title != titles.end() && running_command(title->second)) {
    return std::nullopt;
  }
  return pane;
}

std::expected<std::vector<Tab>, Error> tabs(ControlClient& client) {
  auto list = client.request("tab.list", Json::object());
  if (!list) return std::unexpected(list.error());
  std::vector<Tab> rows = json_read::object_rows(*list, "tabs", read_tab_row);
  auto snapshot = client.request("session.snapshot", Json::object());
  if (!snapshot) return std::unexpected(snapshot.error());
  const auto titles = inventory_titles(client);
  return join_tabs(std::move(rows), *snapshot, titles);
}

std::expected<void, Error> focus_tab(ControlClient& client, std::uint16_t tab) {
  Json params = Json::object();
  params["tab"] = tab_text(tab);
  return client.call("tab.focus", params);
}

std::expected<void, Error> close_tab(ControlClient& client, std::uint16_t tab) {
  Json params = Json::object();
  params["tab"] = tab_text(tab);
  return client.call("tab.close", params);
}

std::expected<void, Error> rename_tab(ControlClient& client, std::uint16_t tab,
                                      std::string_view name) {
  Json params = Json::object();
  params["tab"] = tab_text(tab);
  params["name"] = name;
  return client.call("tab.rename", params);
}

std::expected<void, Error> move_tab(ControlClient& client, std::uint16_t tab, std::uint16_t to) {
  Json params = Json::object();
  params["tab"] = tab_text(tab);
  params["to"] = tab_text(to);
  return client.call("tab.move", params);
}

std::map<std::string, std::string> terminal_titles(const Json& terminals) {
  std::map<std::string, std::string> titles;
  if (!terminals.is_array()) return titles;
  for (const Json& terminal : terminals) {
    auto pane_id = json_read::optional_text(terminal, "pane_id");
    auto title = json_read::optional_text(terminal, "terminal_title");
    if (!pane_id || !title) continue;
    std::string_view trimmed = internal::trim_white_space(*title);
    if (trimmed.empty()) continue;
    titles.insert_or_assign(std::move(*pane_id), std::string(trimmed));
  }
  return titles;
}

std::optional<std::string> running_command(std::string_view title) {
  const std::string_view trimmed = internal::trim_white_space(title);
  if (trimmed.empty() || is_bare_path(trimmed)) return std::nullopt;
  const auto split = first_white_space(trimmed);
  const std::string_view word = split ? trimmed.substr(0, split->first) : trimmed;
  const std::string_view rest =
      split ? internal::trim_white_space(trimmed.substr(split->first + split->second)) : "";
  // A shell alone, or one showing its folder, waits at its prompt.
  if (is_plain_shell(word) && (rest.empty() || is_bare_path(rest))) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace korvo_client::control
