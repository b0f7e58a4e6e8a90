// testing/fake_dasko/live/live_api_readers_test.cpp — every answer of the live daemon, read back
// through the client library's own readers: the live daemon runs in the test on a demo home
// (with /bin/sh in its panes and the demo's stand-in agent), and one table walks the methods a
// window asks, in an order that builds on the state the rows before left. The table must name
// every method the daemon answers, so that a new one cannot go unread.
#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "korvo_client/control.h"
#include "korvo_client/control_agents.h"
#include "korvo_client/control_layout.h"
#include "korvo_client/diffs.h"
#include "korvo_client/files_tree.h"
#include "korvo_client/git_status.h"
#include "korvo_client/json.h"
#include "korvo_client/machines.h"
#include "korvo_client/mission.h"
#include "korvo_client/uhp.h"
#include "testing/fake_dasko/live/api.h"
#include "testing/fake_dasko/live/demo_home.h"
#include "testing/fake_dasko/live/live_test_support.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;
namespace control = korvo_client::control;
namespace diff = korvo_client::diff;
namespace files = korvo_client::files;
namespace mission = korvo_client::mission;
using korvo_client::Json;
using Clock = std::chrono::steady_clock;

// What the rows share: the client, the demo's folders, and names learnt on the way.
struct Walk {
  control::ControlClient client;
  const DemoHome& demo;
  fs::path api;
  std::string agent = "brisk-heron";
  std::string agent_pane{};
  std::string split_pane{};
  std::string task{};
  std::string note{};
};

struct Row {
  std::vector<std::string_view> methods;
  std::function<void(Walk&)> check;
};

std::vector<control::Tab> tabs_of(Walk& w) {
  auto tabs = control::tabs(w.client);
  EXPECT_TRUE(tabs) << tabs.error().message();
  return tabs ? *tabs : std::vector<control::Tab>{};
}

control::AgentInfo agent_named(Walk& w, std::string_view name) {
  const auto agents = control::agents(w.client).value_or(std::vector<control::AgentInfo>{});
  const auto it = std::ranges::find(agents, name, &control::AgentInfo::name);
  return it == agents.end() ? control::AgentInfo{} : *it;
}

std::string focused(Walk& w) {
  auto pane = control::focused_pane(w.client);
  EXPECT_TRUE(pane) << pane.error().message();
  return pane.value_or("");
}

const std::vector<Row>& rows() {
  static const std::vector<Row> kRows = {
      {{"tab.list", "session.snapshot", "terminal.backend.inventory"},
       [](Walk& w) {
         const auto tabs = tabs_of(w);
         ASSERT_EQ(tabs.size(), 3u);
         EXPECT_EQ(tabs[0].label(), "app");
         EXPECT_TRUE(tabs[0].active);
         EXPECT_EQ(tabs[1].label(), "tests");
         EXPECT_EQ(tabs[2].label(), "agent");
         EXPECT_EQ(tabs[2].agent, kDemoAgentKind) << "the demo's agent runs from the start";
         EXPECT_EQ(tabs[0].cwd, w.demo.checkout().string());
         EXPECT_EQ(tabs[0].panes, 1u);
         EXPECT_EQ(tabs[0].title, "sh");
         EXPECT_FALSE(control::running_command(tabs[0].title)) << "a plain shell runs nothing";
       }},
      {{"pane.current", "pane.list"},
       [](Walk& w) {
         const std::string pane = focused(w);
         auto panes = control::panes(w.client);
         ASSERT_TRUE(panes) << panes.error().message();
         ASSERT_EQ(panes->size(), 4u);
         EXPECT_EQ((*panes)[0].pane, pane);
         EXPECT_EQ((*panes)[0].tab, 1u);
         EXPECT_EQ((*panes)[3].cwd, w.demo.notes().string());
       }},
      {{"pane.split", "pane.focus", "pane.send_input"},
       [](Walk& w) {
         const std::string first = focused(w);
         ASSERT_TRUE(control::split_pane(w.client, "right"));
         w.split_pane = focused(w);
         EXPECT_NE(w.split_pane, first);
         EXPECT_EQ(tabs_of(w)[0].panes, 2u);
         ASSERT_TRUE(control::focus_pane(w.client, first));
         EXPECT_EQ(focused(w), first);
         ASSERT_TRUE(control::send_input(w.client, w.split_pane, "echo typed-$((40+2))\n"));
         EXPECT_FALSE(control::split_pane(w.client, "sideways"));
       }},
      {{"terminal.backend.observe"},
       [](Walk& w) {
         korvo_client::uhp::UhpClient uhp{std::nullopt, control::Endpoint(control::UnixEndpoint{w.api}), 0};
         auto inventory = uhp.inventory();
         ASSERT_TRUE(inventory) << inventory.error().message();
         const auto it = std::ranges::find(inventory->terminals, w.split_pane,
                                           &korvo_client::uhp::TerminalInfo::pane_id);
         ASSERT_NE(it, inventory->terminals.end());
         auto observer = uhp.observe(inventory->server_generation, *it, 20, false);
         ASSERT_TRUE(observer) << observer.error().message();
         bool seen = false;
         for (int i = 0; i < 50 && !seen; ++i) {
           auto frame = observer->next_frame();
           ASSERT_TRUE(frame && *frame);
           seen = (*frame)->text.find("typed-42") != std::string::npos;
         }
         EXPECT_TRUE(seen) << "the typed command ran in the pane";
         // A pane's folder is where its program is now.
         ASSERT_TRUE(control::send_input(w.client, w.split_pane, "cd docs\n"));
         EXPECT_TRUE(eventually([&] {
           const auto panes = control::panes(w.client).value_or(std::vector<control::PaneRow>{});
           const auto it = std::ranges::find(panes, w.split_pane, &control::PaneRow::pane);
           return it != panes.end() && it->cwd == (w.demo.checkout() / "docs").string();
         }));
       }},
      {{"pane.zoom", "pane.move", "pane.close"},
       [](Walk& w) {
         EXPECT_EQ(control::zoom_pane(w.client, w.split_pane), true);
         EXPECT_EQ(control::zoom_pane(w.client, w.split_pane), false);
         ASSERT_TRUE(control::move_pane(w.client, w.split_pane, control::PaneDestination::new_tab()));
         EXPECT_EQ(tabs_of(w).size(), 4u);
         ASSERT_TRUE(control::close_pane(w.client, w.split_pane));
         EXPECT_EQ(tabs_of(w).size(), 3u) << "the moved pane's tab closed with it";
         auto gone = control::close_pane(w.client, w.split_pane);
         ASSERT_FALSE(gone);
         EXPECT_EQ(gone.error().message(), "control API error: not_found: no pane " + w.split_pane);
       }},
      {{"tab.new", "tab.focus", "tab.rename", "tab.move", "tab.close"},
       [](Walk& w) {
         ASSERT_TRUE(w.client.call("tab.new", Json::object()));
         auto tabs = tabs_of(w);
         ASSERT_EQ(tabs.size(), 4u);
         EXPECT_TRUE(tabs[3].active);
         ASSERT_TRUE(control::rename_tab(w.client, 4, "logs"));
         ASSERT_TRUE(control::move_tab(w.client, 4, 1));
         ASSERT_TRUE(control::focus_tab(w.client, 2));
         tabs = tabs_of(w);
         EXPECT_EQ(tabs[0].label(), "logs");
         EXPECT_TRUE(tabs[1].active);
         ASSERT_TRUE(control::close_tab(w.client, 1));
         EXPECT_EQ(tabs_of(w).size(), 3u);
         EXPECT_FALSE(control::focus_tab(w.client, 9));
       }},
      {{"workspace.open", "workspace.rename", "workspace.close"},
       [](Walk& w) {
         const fs::path extra = w.demo.home() / "extra";
         fs::create_directories(extra);
         ASSERT_TRUE(control::open_workspace(w.client, extra.string()));
         EXPECT_EQ(tabs_of(w)[0].cwd, extra.string()) << "the new workspace is the active one";
         auto snapshot = w.client.request("session.snapshot", Json::object());
         ASSERT_TRUE(snapshot);
         const std::string id = (*snapshot)["workspaces"][2]["id"].get<std::string>();
         ASSERT_TRUE(control::rename_workspace(w.client, id, "scratch"));
         ASSERT_TRUE(control::close_workspace(w.client, id));
         EXPECT_FALSE(control::open_workspace(w.client, (w.demo.home() / "missing").string()));
         // Back to the checkout, as a window's workspace row does.
         ASSERT_TRUE(control::focus_pane(w.client, "%2"));
         EXPECT_EQ(tabs_of(w)[0].cwd, w.demo.checkout().string());
       }},
      {{"worktree.create", "worktree.list", "worktree.remove"},
       [](Walk& w) {
         ASSERT_TRUE(control::create_worktree_for(w.client, 1, "spike"));
         auto trees = control::worktrees(w.client, 1);
         ASSERT_TRUE(trees) << trees.error().message();
         ASSERT_EQ(trees->size(), 2u);
         EXPECT_TRUE((*trees)[0].main);
         const std::string spike = (*trees)[1].path;
         EXPECT_TRUE(spike.ends_with("weather-app-spike")) << spike;
         ASSERT_TRUE(control::remove_worktree(w.client, spike, false));
         auto refused = control::create_worktree(w.client, "bad..name");
         ASSERT_FALSE(refused);
         EXPECT_EQ(refused.error().message(), "control API error: bad_request: bad..name is not a branch name");
         ASSERT_TRUE(control::focus_pane(w.client, "%2"));
       }},
      {{"agent.start", "agent.list", "agent.status"},
       [](Walk& w) {
         ASSERT_TRUE(control::start_agent(w.client, w.agent, std::string(kDemoAgentKind), {"--effort", "high"}));
         auto missing = control::start_agent(w.client, "x", "no-such-agent", {});
         ASSERT_FALSE(missing);
         EXPECT_EQ(missing.error().message(),
                   "control API error: not_found: the agent no-such-agent is not installed: no program "
                   "no-such-agent on this machine's PATH");
         control::AgentInfo agent;
         EXPECT_TRUE(eventually([&] {
           agent = agent_named(w, w.agent);
           return agent.status == "blocked" && agent.agent_session_title == "demo agent";
         })) << "the stand-in reports that it waits, under the name it gives itself";
         w.agent_pane = agent.pane;
         EXPECT_EQ(agent.agent, kDemoAgentKind);
         EXPECT_EQ(agent.branch, "main");
         EXPECT_TRUE(agent.focused);
         EXPECT_EQ(agent.tab, 4u) << "in a new tab of the active workspace";
         EXPECT_EQ(control::agents(w.client)->size(), 2u) << "beside the demo's own";
         auto bad = w.client.request("agent.status", Json{{"pane", w.agent_pane}, {"status", "asleep"}});
         ASSERT_FALSE(bad);
         EXPECT_EQ(bad.error().message(), "control API error: bad_request: unknown status asleep");
       }},
      {{"agent.prompt", "agent.read", "agent.keys", "agent.name"},
       [](Walk& w) {
         ASSERT_TRUE(control::prompt_agent(w.client, w.agent, "hello there"));
         EXPECT_EQ(agent_named(w, w.agent).status, "working");
         EXPECT_TRUE(eventually([&] {
           return mission::read_agent(w.client, w.agent, 8).value_or("").find("you said: hello there") !=
                  std::string::npos;
         }));
         ASSERT_TRUE(control::interrupt_agent(w.client, w.agent_pane));
         EXPECT_FALSE(mission::agent_keys(w.client, w.agent, {"hyperspace"}));
         ASSERT_TRUE(control::name_agent(w.client, w.agent_pane, "renamed"));
         EXPECT_EQ(agent_named(w, "renamed").pane, w.agent_pane);
         ASSERT_TRUE(control::clear_agent_name(w.client, w.agent_pane));
         ASSERT_TRUE(control::name_agent(w.client, w.agent_pane, w.agent));
       }},
      {{"agent.sessions", "agent.fork", "agent.resume"},
       [](Walk& w) {
         EXPECT_EQ(control::agent_sessions(w.client).value(), std::vector<control::AgentSession>{});
         ASSERT_TRUE(mission::fork_agent(w.client, w.agent));
         EXPECT_EQ(control::agents(w.client).value().size(), 3u);
         auto resumed = mission::resume_agent(w.client, "s-1");
         ASSERT_FALSE(resumed);
         EXPECT_EQ(resumed.error().message(), "control API error: not_found: no agent session s-1");
       }},
      {{"mission.snapshot", "mission.refresh"},
       [](Walk& w) {
         ASSERT_TRUE(w.client.call("mission.refresh", mission::snapshot_params(true, std::nullopt)));
         auto snap = mission::mission_snapshot(w.client, true, std::nullopt);
         ASSERT_TRUE(snap) << snap.error().message();
         EXPECT_EQ(snap->definitions, 1u);
         EXPECT_EQ(snap->enabled, 1u);
         ASSERT_EQ(snap->automations.size(), 1u);
         EXPECT_TRUE(snap->automations[0].active);
         EXPECT_TRUE(snap->next_run_at);
         ASSERT_EQ(snap->rows.size(), 3u);
         const auto row = std::ranges::find(snap->rows, std::optional(w.agent_pane), &mission::MissionRow::pane);
         ASSERT_NE(row, snap->rows.end());
         EXPECT_EQ(row->workspace_name, "weather-app");
         EXPECT_EQ(row->tab, 4u);
       }},
      {{"theme.list", "theme.use", "ui.bar.list", "config.get", "config.patch", "ping"},
       [](Walk& w) {
         auto look = control::appearance(w.client);
         ASSERT_TRUE(look);
         EXPECT_EQ(look->themes.size(), 3u);
         EXPECT_EQ(look->current, "noir");
         ASSERT_TRUE(control::select_theme(w.client, "paper"));
         EXPECT_EQ(control::appearance(w.client)->current, "paper");
         EXPECT_FALSE(control::select_theme(w.client, "neon"));
         auto bar = control::bar_widgets(w.client);
         ASSERT_TRUE(bar);
         ASSERT_EQ(bar->size(), 3u);
         EXPECT_EQ((*bar)[0].content[0].text, kSession);
         EXPECT_TRUE((*bar)[1].content[1].separator);
         EXPECT_EQ((*bar)[1].content[2].text, "main");
         EXPECT_EQ(mission::mission_budget(w.client).value(), 25.0);
         ASSERT_TRUE(w.client.request("config.patch", Json{{"patch", Json{{"mission_budget", 40}}}}));
         EXPECT_EQ(mission::mission_budget(w.client).value(), 40.0);
         const auto status = korvo_client::machines::probe_local(w.demo.daemon_home(), std::string(kSession));
         EXPECT_TRUE(status.online);
         EXPECT_EQ(status.version, "fake-dasko-live");
       }},
      {{"task.list", "task.add", "task.start", "task.update", "task.done", "task.merge",
        "task.retry", "task.release", "task.delete"},
       [](Walk& w) {
         auto summary = control::task_summary(w.client);
         ASSERT_TRUE(summary);
         EXPECT_EQ(summary->total, 1u);
         EXPECT_EQ(summary->open, 1u);
         EXPECT_EQ(summary->tasks[0].title, "Show the radar map");
         auto added = control::add_task(w.client, control::TaskDraft{.title = "Hourly rain", .prompt = "p", .paths = {"rain.py"}}, "ws-1");
         ASSERT_TRUE(added && *added) << (added ? "no task" : added.error().message());
         w.task = (*added)->id;
         EXPECT_EQ((*added)->paths, std::vector<std::string>{"rain.py"});
         EXPECT_EQ((*added)->workspace_id, "ws-1");
         ASSERT_TRUE(control::start_task(w.client, w.task, std::string(kDemoAgentKind), "worktree", "ws-1"));
         ASSERT_TRUE(control::set_task_deps(w.client, w.task, {summary->tasks[0].id}));
         auto find = [&] {
           auto s = control::task_summary(w.client).value();
           return *std::ranges::find(s.tasks, w.task, &korvo_client::tasks::Task::id);
         };
         EXPECT_EQ(find().status, korvo_client::tasks::TaskStatus::Running);
         EXPECT_EQ(find().deps, std::vector<std::string>{summary->tasks[0].id});
         const std::pair<control::TaskAction, korvo_client::tasks::TaskStatus> kSteps[] = {
             {control::TaskAction::Done, korvo_client::tasks::TaskStatus::Done},
             {control::TaskAction::Merge, korvo_client::tasks::TaskStatus::Merged},
             {control::TaskAction::Retry, korvo_client::tasks::TaskStatus::Queued},
             {control::TaskAction::Release, korvo_client::tasks::TaskStatus::Queued}};
         for (const auto& [action, status] : kSteps) {
           ASSERT_TRUE(control::task_action(w.client, action, w.task));
           EXPECT_EQ(find().status, status);
         }
         ASSERT_TRUE(control::task_action(w.client, control::TaskAction::Delete, w.task));
         EXPECT_EQ(control::task_summary(w.client)->total, 1u);
         EXPECT_FALSE(control::add_task(w.client, control::TaskDraft{.title = "x"}, "ws-99"));
       }},
      {{"automation.list", "automation.get", "automation.history", "automation.preview",
        "automation.run", "automation.enable", "automation.disable"},
       [](Walk& w) {
         EXPECT_EQ(control::automation_summary(w.client).value(), (control::AutomationSummary{1, 1}));
         ASSERT_TRUE(mission::run_automation(w.client, "nightly-deps"));
         auto detail = mission::automation_detail(w.client, "nightly-deps");
         ASSERT_TRUE(detail) << detail.error().message();
         EXPECT_EQ(detail->name, "Nightly dependency check");
         EXPECT_EQ(detail->schedule, "Every 24h");
         EXPECT_EQ(detail->policy, "Skip missed runs · Skip overlapping");
         EXPECT_EQ(detail->target, "New worker");
         EXPECT_EQ(detail->agent_id, kDemoAgentKind);
         ASSERT_EQ(detail->runs.size(), 2u);
         EXPECT_GT(detail->runs[0].scheduled_at, detail->runs[1].scheduled_at) << "newest first";
         EXPECT_TRUE(detail->runs[0].task_id);
         EXPECT_EQ(detail->upcoming.size(), 5u);
         ASSERT_TRUE(mission::set_automation_enabled(w.client, "nightly-deps", false));
         EXPECT_EQ(control::automation_summary(w.client).value(), (control::AutomationSummary{0, 1}));
         ASSERT_TRUE(mission::set_automation_enabled(w.client, "nightly-deps", true));
         EXPECT_FALSE(mission::automation_detail(w.client, "weekly"));
         EXPECT_EQ(control::task_summary(w.client)->total, 2u) << "the run filed its task";
       }},
      {{"git.status", "git.log"},
       [](Walk& w) {
         auto status = korvo_client::git_status::git_status(w.client);
         ASSERT_TRUE(status) << status.error().message();
         EXPECT_EQ(status->branch, "main");
         EXPECT_FALSE(status->upstream);
         auto log = korvo_client::git_status::git_log(w.client, 10);
         ASSERT_TRUE(log);
         ASSERT_EQ(log->size(), 3u);
         EXPECT_EQ((*log)[0].subject, "Add a screenshot to the README");
         EXPECT_EQ((*log)[0].author, "Ada Demo");
         ASSERT_FALSE((*log)[0].refs.empty());
         EXPECT_EQ((*log)[0].refs[0].kind, korvo_client::git_status::RefKind::Head);
         EXPECT_EQ((*log)[0].refs[0].name, "main");
       }},
      {{"diff.list", "diff.get", "diff.refresh"},
       [](Walk& w) {
         ASSERT_TRUE(w.client.call("diff.refresh", Json::object()));
         auto list = diff::diff_list(w.client);
         ASSERT_TRUE(list) << list.error().message();
         EXPECT_EQ(list->repo, w.demo.checkout().string());
         EXPECT_EQ(list->branch, "main");
         std::set<std::pair<std::string, diff::DiffLayer>> seen;
         for (const auto& f : list->files) seen.emplace(f.path, f.layer);
         EXPECT_TRUE(seen.contains({"parse.py", diff::DiffLayer::Staged}));
         EXPECT_TRUE(seen.contains({"forecast.py", diff::DiffLayer::Worktree}));
         EXPECT_TRUE(seen.contains({"NOTES.md", diff::DiffLayer::Untracked}));
         auto staged = diff::diff_get(w.client, "parse.py", diff::DiffLayer::Staged);
         ASSERT_TRUE(staged) << staged.error().message();
         EXPECT_EQ(staged->file.additions, 4u);
         ASSERT_EQ(staged->hunks.size(), 1u);
         EXPECT_TRUE(std::ranges::any_of(staged->hunks[0].lines, [](const diff::DiffLine& l) {
           return l.kind == diff::LineKind::Addition && l.text.find("def warmest") != std::string::npos;
         }));
         auto untracked = diff::diff_get(w.client, "NOTES.md", diff::DiffLayer::Untracked);
         ASSERT_TRUE(untracked);
         EXPECT_EQ(untracked->hunks[0].lines[0].text, "# Ideas");
         auto outside = diff::diff_get(w.client, "../../etc/passwd", diff::DiffLayer::Untracked);
         ASSERT_FALSE(outside);
         EXPECT_EQ(outside.error().message(), "control API error: bad_request: `path` must lie inside the checkout");
       }},
      {{"diff.note.add", "diff.note.list", "diff.note.edit", "diff.note.resolve",
        "diff.note.reopen", "diff.note.send", "diff.note.remove"},
       [](Walk& w) {
         auto note = diff::diff_note_add(w.client, "parse.py", diff::DiffLayer::Staged,
                                         diff::NoteAnchor{12, 13, true}, diff::NoteKind::Suggestion,
                                         "name it hottest");
         ASSERT_TRUE(note) << note.error().message();
         w.note = note->id;
         EXPECT_EQ(note->start_line, 12u);
         EXPECT_EQ(note->end_line, 13u);
         EXPECT_EQ(note->kind, diff::NoteKind::Suggestion);
         ASSERT_TRUE(diff::diff_note_edit(w.client, w.note, "call it hottest"));
         ASSERT_TRUE(diff::diff_note_resolve(w.client, w.note, true));
         EXPECT_EQ(diff::diff_notes(w.client, "parse.py").value()[0].state, diff::NoteState::Resolved);
         ASSERT_TRUE(diff::diff_note_resolve(w.client, w.note, false));
         const auto listed = diff::diff_list(w.client).value();
         const auto row = std::ranges::find_if(listed.files, [](const diff::DiffFile& f) {
           return f.path == "parse.py" && f.layer == diff::DiffLayer::Staged;
         });
         ASSERT_NE(row, listed.files.end());
         EXPECT_EQ(row->notes, 1u) << "the changed file counts its note";
         ASSERT_TRUE(diff::diff_note_send(w.client, w.agent, std::nullopt));
         auto notes = diff::diff_notes(w.client, std::nullopt);
         ASSERT_TRUE(notes);
         ASSERT_EQ(notes->size(), 1u);
         EXPECT_EQ((*notes)[0].body, "call it hottest");
         EXPECT_EQ((*notes)[0].deliveries, 1u);
         EXPECT_EQ(diff::diff_note_send(w.client, "nobody", std::nullopt).error().message(),
                   "control API error: not_found: no agent nobody");
         ASSERT_TRUE(diff::diff_note_remove(w.client, w.note));
         EXPECT_TRUE(diff::diff_notes(w.client, std::nullopt)->empty());
       }},
      {{"files.tree", "files.reveal", "files.refresh", "files.open"},
       [](Walk& w) {
         ASSERT_TRUE(w.client.call("files.refresh", Json::object()));
         auto tree = files::files_tree(w.client);
         ASSERT_TRUE(tree) << tree.error().message();
         EXPECT_EQ(tree->root, w.demo.checkout().string());
         ASSERT_FALSE(tree->rows.empty());
         EXPECT_TRUE(tree->rows[0].dir) << "folders first";
         EXPECT_EQ(tree->rows[0].name, "docs");
         EXPECT_FALSE(tree->rows[0].expanded);
         ASSERT_TRUE(files::files_expand(w.client, (w.demo.checkout() / "docs").string()));
         tree = files::files_tree(w.client);
         EXPECT_TRUE(tree->rows[0].expanded);
         EXPECT_EQ(tree->rows[1].depth, 1u);
         EXPECT_EQ(tree->rows[1].path, (w.demo.checkout() / "docs" / "radar.svg").string());
         EXPECT_FALSE(files::files_expand(w.client, "/etc"));
         const std::string readme = (w.demo.checkout() / "README.md").string();
         ASSERT_TRUE(files::files_open(w.client, readme, files::OpenTarget::Preview));
         const auto before = tabs_of(w).size();
         ASSERT_TRUE(files::files_open(w.client, readme, files::OpenTarget::Tab));
         EXPECT_EQ(tabs_of(w).size(), before + 1);
         const auto changes = files::files_changes(w.client);
         EXPECT_TRUE(changes.files.contains((w.demo.checkout() / "parse.py").string()));
       }},
  };
  return kRows;
}

TEST(LiveApiReaders, EveryAnswerReadsBackThroughTheClientLibrary) {
  LiveDaemon daemon;
  ASSERT_TRUE(daemon.error().empty()) << daemon.error();
  Walk walk{control::ControlClient::connect(daemon.api_path()), daemon.demo(), daemon.api_path()};
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.methods.front());
    row.check(walk);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(LiveApiReaders, TheTableNamesEveryMethodTheDaemonAnswers) {
  std::set<std::string> named;
  for (const Row& row : rows()) named.insert(row.methods.begin(), row.methods.end());
  for (const auto& [method, handler] : live_methods()) {
    EXPECT_TRUE(named.contains(method)) << method << " is answered but never read back";
  }
  EXPECT_TRUE(named.contains("terminal.backend.observe"));
}

TEST(LiveApiReaders, EventsStreamAfterTheSequenceTheClientSaw) {
  LiveDaemon daemon;
  ASSERT_TRUE(daemon.error().empty()) << daemon.error();
  korvo_client::uhp::UhpClient uhp{std::nullopt, control::Endpoint(control::UnixEndpoint{daemon.api_path()}), 0};
  auto events = uhp.subscribe_after(std::nullopt);
  ASSERT_TRUE(events) << events.error().message();
  control::ControlClient client = control::ControlClient::connect(daemon.api_path());
  ASSERT_TRUE(control::rename_tab(client, 1, "renamed"));
  auto event = events->next_event();
  ASSERT_TRUE(event && *event) << (event ? "stream ended" : event.error().message());
  EXPECT_EQ((*event)->event, "tab.renamed");
  EXPECT_EQ((*event)->data["tab"], "1");
  // A client that saw that event and comes back gets only what followed.
  ASSERT_TRUE(control::rename_tab(client, 2, "again"));
  auto resumed = uhp.subscribe_after((*event)->sequence);
  ASSERT_TRUE(resumed);
  auto next = resumed->next_event();
  ASSERT_TRUE(next && *next);
  EXPECT_EQ((*next)->sequence, (*event)->sequence + 1);
}

TEST(LiveApiReaders, AnUnknownMethodGetsTheApisErrorAndIsLogged) {
  LiveDaemon daemon;
  ASSERT_TRUE(daemon.error().empty()) << daemon.error();
  control::ControlClient client = control::ControlClient::connect(daemon.api_path());
  auto answer = client.request("pane.teleport", Json::object());
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().message(), "control API error: unknown_method: unknown method pane.teleport");
  auto bad = client.request("tab.focus", Json{{"tab", 3}});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "control API error: bad_request: `tab` must be a text");
  EXPECT_NE(daemon.log_text().find("unknown method pane.teleport"), std::string::npos);
}

}  // namespace
}  // namespace korvo_testing::fake_dasko::live
