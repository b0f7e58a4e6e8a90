// testing/fake_dasko/live/demo_state.cpp — what the demo's daemon starts from: its saved state
// (the two workspaces' tabs, the stand-in agent at work, a task and an automation with a run),
// and its agent table. Declared in demo_home.h.
#include "testing/fake_dasko/live/demo_home.h"
#include "testing/fake_dasko/live/json_fields.h"
#include "testing/fake_dasko/live/session_state.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;

// Adds the pane to `s` but only returns the tab, which the caller must put into a workspace. The
// two are tied by the pane's id alone, which serves as both the tab's layout and its focus.
TabRecord shell_tab(SessionState& s, std::string name, const fs::path& cwd) {
  const std::string pane = s.fresh_id("%");
  s.panes.push_back(PaneRecord{pane, cwd});
  TabRecord tab;
  tab.id = s.fresh_id("tab-");
  tab.name = std::move(name);
  tab.layout = PaneLayout::single(pane);
  tab.focused = pane;
  return tab;
}

// Times are counted back from `now`, which is unsigned and so must be at least 72000, the oldest
// offset used, or they would wrap round.
SessionState demo_state(const DemoHome& demo, const fs::path& demo_agent, std::uint64_t now) {
  SessionState s;
  WorkspaceRecord app;
  app.id = s.fresh_id("ws-");
  app.index = 1;
  app.name = "weather-app";
  app.cwd = demo.checkout();
  app.tabs.push_back(shell_tab(s, "app", demo.checkout()));
  app.tabs.push_back(shell_tab(s, "tests", demo.checkout()));
  // An agent at work from the start, so that the sidebar and Mission Control show one.
  app.tabs.push_back(shell_tab(s, "agent", demo.checkout()));
  AgentRecord agent;
  // Takes the pane of the tab added last, so the agent's tab must be the newest one at this point.
  agent.pane = app.tabs.back().focused;
  agent.kind = std::string(kDemoAgentKind);
  agent.name = "steady-falcon";
  agent.argv = {demo_agent.string()};
  agent.workspace_id = app.id;
  agent.cwd = demo.checkout();
  // Ten minutes of running time at the start.
  agent.started = now - 600;
  s.agents.push_back(agent);
  WorkspaceRecord notes;
  notes.id = s.fresh_id("ws-");
  notes.index = 2;
  notes.name = "notes";
  notes.cwd = demo.notes();
  notes.tabs.push_back(shell_tab(s, "notes", demo.notes()));
  s.active_workspace = app.id;

  TaskRecord task;
  task.id = s.fresh_id("task-");
  task.title = "Show the radar map";
  task.prompt = "Turn radar.py's stub into a map of today's rain, drawn in the terminal.";
  task.workspace_id = app.id;
  task.root = app.cwd;
  task.paths = {"radar.py"};
  // Created and last updated at the same moment, three hours back.
  task.created = task.updated = now - 3 * 3600;
  s.tasks.push_back(task);

  AutomationRecord nightly;
  nightly.id = "nightly-deps";
  nightly.name = "Nightly dependency check";
  nightly.every_seconds = 86400;
  nightly.title = "Check for outdated dependencies";
  nightly.prompt = "List the app's dependencies that have newer releases, and what changed.";
  nightly.agent_id = std::string(kDemoAgentKind);
  nightly.workspace_id = app.id;
  // The run starts 72000 seconds before `now` and its second time is 95 seconds later.
  nightly.runs.push_back(AutomationRun{"run-demo-1", "succeeded", now - 20 * 3600,
                                       now - 20 * 3600 + 95, std::nullopt});
  s.automations.push_back(nightly);

  // The workspaces are moved in last, because the agent, the task and the automation above copy
  // the id or folder out of `app`, and a moved-from record could no longer supply them.
  s.workspaces.push_back(std::move(app));
  s.workspaces.push_back(std::move(notes));
  s.config = json_object({{"mission_budget", 25.0}});
  return s;
}

}  // namespace

std::string demo_state_text(const DemoHome& demo, const fs::path& demo_agent,
                            std::uint64_t now_unix) {
  return write_state(demo_state(demo, demo_agent, now_unix)).dump(2) + "\n";
}

std::string demo_agent_table_text(const fs::path& demo_agent) {
  // The key is the same constant that the agent record and the automation carry, so that all three
  // name one kind.
  return json_object({{kDemoAgentKind, demo_agent.string()}}).dump(2) + "\n";
}

}  // namespace korvo_testing::fake_dasko::live
