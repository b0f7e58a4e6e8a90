// testing/fake_dasko/live/live_api_readers.h — the table of live_api_readers_test.cpp: rows that
// each call a few of the live daemon's methods through the client library's readers and check
// what they read, in an order that builds on the state the rows before left. The rows are kept
// in three files by the part of the window that asks for them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/control.h"
#include "korvo_client/control_agents.h"
#include "korvo_client/control_layout.h"
#include "testing/fake_dasko/live/demo_home.h"

namespace korvo_testing::fake_dasko::live {

// What the rows share: the client, the demo's folders, and names learnt on the way.
struct Walk {
  korvo_client::control::ControlClient client;
  const DemoHome& demo;
  std::filesystem::path api;
  std::string agent = "brisk-heron";
  std::string agent_pane{};
  std::string split_pane{};
  std::string task{};
  std::string note{};
};

struct ReaderRow {
  std::vector<std::string_view> methods;
  std::function<void(Walk&)> check;
};

// Panes, tabs, workspaces and worktrees (live_api_readers_layout.cpp).
std::vector<ReaderRow> layout_rows();
// Agents, the mission view, the look, tasks and automations (live_api_readers_agents.cpp).
std::vector<ReaderRow> agent_rows();
// Git, diffs, diff notes and the file tree (live_api_readers_changes.cpp).
std::vector<ReaderRow> change_rows();

// What the rows read most: the tab strip, one agent's row, the focused pane.
std::vector<korvo_client::control::Tab> tabs_of(Walk& w);
korvo_client::control::AgentInfo agent_named(Walk& w, std::string_view name);
std::string focused(Walk& w);

}  // namespace korvo_testing::fake_dasko::live
