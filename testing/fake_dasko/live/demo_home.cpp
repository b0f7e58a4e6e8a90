// testing/fake_dasko/live/demo_home.cpp — putting the demo home together and writing the state
// the daemon starts from.
#include "testing/fake_dasko/live/demo_home.h"

#include <fmt/format.h>

#include <chrono>
#include <fstream>

#include "korvo_client/json.h"
#include "testing/fake_dasko/live/session_state.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;
using korvo_client::Json;

// Shell start-up files of the demo's HOME: a short prompt that names the folder, and no
// first-run questions from zsh.
constexpr std::string_view kBashrc = "PS1='demo:\\w\\$ '\n";
constexpr std::string_view kZshrc = "PROMPT='demo:%~%# '\n";

std::expected<void, std::string> write_text(const fs::path& file, std::string_view text) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) return std::unexpected(fmt::format("cannot write {}", file.string()));
  return {};
}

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
  agent.pane = app.tabs.back().focused;
  agent.kind = std::string(kDemoAgentKind);
  agent.name = "steady-falcon";
  agent.argv = {demo_agent.string()};
  agent.workspace_id = app.id;
  agent.cwd = demo.checkout();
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
  nightly.runs.push_back(AutomationRun{"run-demo-1", "succeeded", now - 20 * 3600,
                                       now - 20 * 3600 + 95, std::nullopt});
  s.automations.push_back(nightly);

  s.workspaces.push_back(std::move(app));
  s.workspaces.push_back(std::move(notes));
  s.config = Json{{"mission_budget", 25.0}};
  return s;
}

}  // namespace

std::expected<DemoHome, std::string> make_demo_home(const fs::path& root, std::string_view session,
                                                    const fs::path& demo_agent) {
  std::error_code ec;
  DemoHome demo{fs::absolute(root, ec)};
  if (ec) return std::unexpected(fmt::format("cannot find {}: {}", root.string(), ec.message()));
  // The agent table is written last: with it in place the home is whole.
  if (fs::exists(demo.agent_table(), ec)) return demo;
  for (const fs::path& dir : {demo.home(), demo.daemon_home(), demo.korvo_home(), demo.notes()}) {
    fs::create_directories(dir, ec);
    if (ec) return std::unexpected(fmt::format("cannot create {}: {}", dir.string(), ec.message()));
  }
  fs::permissions(demo.daemon_home(), fs::perms::owner_all, fs::perm_options::replace, ec);
  fs::permissions(demo.korvo_home(), fs::perms::owner_all, fs::perm_options::replace, ec);
  const auto now = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(
          std::chrono::system_clock::now().time_since_epoch())
          .count());
  for (const auto& [file, text] :
       {std::pair{demo.home() / ".bashrc", kBashrc}, std::pair{demo.home() / ".zshrc", kZshrc},
        std::pair{demo.notes() / "plan.md",
                  std::string_view("# This week\n\n- [x] parse the forecast\n- [ ] radar map\n")}}) {
    if (auto ok = write_text(file, text); !ok) return std::unexpected(ok.error());
  }
  if (auto ok = make_demo_checkout(demo.checkout()); !ok) return std::unexpected(ok.error());
  if (auto ok = write_transcripts(demo.home(), demo.checkout(), now); !ok) {
    return std::unexpected(ok.error());
  }
  const fs::path session_dir = demo.daemon_home() / "sessions" / std::string(session);
  fs::create_directories(session_dir, ec);
  if (ec) return std::unexpected(fmt::format("cannot create {}: {}", session_dir.string(), ec.message()));
  if (auto ok = write_text(session_dir / "live-state.json",
                           write_state(demo_state(demo, fs::absolute(demo_agent, ec), now)).dump(2) +
                               "\n");
      !ok) {
    return std::unexpected(ok.error());
  }
  const Json table{{std::string(kDemoAgentKind), fs::absolute(demo_agent, ec).string()}};
  if (auto ok = write_text(demo.agent_table(), table.dump(2) + "\n"); !ok) {
    return std::unexpected(ok.error());
  }
  return demo;
}

}  // namespace korvo_testing::fake_dasko::live
