// testing/fake_dasko/live/live_api_readers_agents.cpp — the rows of the live readers' table that
// start, prompt and read agents, read the mission view, change the look, and walk a task and an
// automation through their states.
#include <algorithm>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "korvo_client/machines.h"
#include "korvo_client/mission.h"
#include "testing/fake_dasko/live/live_api_readers.h"
#include "testing/fake_dasko/live/live_test_support.h"

namespace korvo_testing::fake_dasko::live {

namespace control = korvo_client::control;
namespace mission = korvo_client::mission;
using korvo_client::Json;

// Builds the table's second group of rows, which run after the layout rows and before the change
// rows on one shared Walk. The first row starts the agent named in `w.agent` and keeps its pane in
// `w.agent_pane`; the rows on prompts, sessions and the mission view then work on that agent.
// Counts carry over between rows: the fork adds the third agent that the mission row expects, and
// the task row deletes the task it made so that the automation row can count from one. A failed
// ASSERT ends the whole walk, while a failed EXPECT lets the later checks run.
std::vector<ReaderRow> agent_rows() {
  return {
      {{"agent.start", "agent.list", "agent.status"},
       [](Walk& w) {
         ASSERT_TRUE(control::start_agent(w.client, w.agent, std::string(kDemoAgentKind),
                                          {"--effort", "high"}));
         // An unknown agent kind must be refused without leaving an agent behind: the count of two
         // further down would otherwise be three.
         auto missing = control::start_agent(w.client, "x", "no-such-agent", {});
         ASSERT_FALSE(missing);
         EXPECT_EQ(
             missing.error().message(),
             "control API error: not_found: the agent no-such-agent is not installed: no program "
             "no-such-agent on this machine's PATH");
         // Declared outside the poll, so that the last row read stays available to the checks
         // after it.
         control::AgentInfo agent;
         // `agent_named` gives an empty AgentInfo while no agent has the name, so a row that is
         // late simply fails the comparison and the poll goes on.
         EXPECT_TRUE(eventually([&] {
           agent = agent_named(w, w.agent);
           return agent.status == "blocked" && agent.agent_session_title == "demo agent";
         })) << "the stand-in reports that it waits, under the name it gives itself";
         w.agent_pane = agent.pane;
         EXPECT_EQ(agent.agent, kDemoAgentKind);
         EXPECT_EQ(agent.branch, "main");
         EXPECT_TRUE(agent.focused);
         // Tab numbers start at 1, and the layout rows close the tabs they open, so three tabs
         // remain and the new one is number 4. A layout row that left a tab open would break this.
         EXPECT_EQ(agent.tab, 4u) << "in a new tab of the active workspace";
         EXPECT_EQ(control::agents(w.client)->size(), 2u) << "beside the demo's own";
         // Sent as raw JSON, so that a status text the daemon does not know reaches it; the pane
         // is a valid one, which leaves the status as the only reason to refuse.
         auto bad =
             w.client.request("agent.status", Json{{"pane", w.agent_pane}, {"status", "asleep"}});
         ASSERT_FALSE(bad);
         EXPECT_EQ(bad.error().message(), "control API error: bad_request: unknown status asleep");
       }},
      {{"agent.prompt", "agent.read", "agent.keys", "agent.name"},
       [](Walk& w) {
         ASSERT_TRUE(control::prompt_agent(w.client, w.agent, "hello there"));
         // Read once, without polling: the agent must already count as working when the prompt
         // call returns.
         EXPECT_EQ(agent_named(w, w.agent).status, "working");
         // The reply appears on the agent's own time, so it is polled for. A failed read turns
         // into an empty text and counts as "not yet".
         EXPECT_TRUE(eventually([&] {
           return mission::read_agent(w.client, w.agent, 8)
                      .value_or("")
                      .find("you said: hello there") != std::string::npos;
         }));
         // This call, like the naming calls below, takes the pane, while prompting, reading and
         // sending keys take the agent's name.
         ASSERT_TRUE(control::interrupt_agent(w.client, w.agent_pane));
         EXPECT_FALSE(mission::agent_keys(w.client, w.agent, {"hyperspace"}));
         ASSERT_TRUE(control::name_agent(w.client, w.agent_pane, "renamed"));
         // Finding the same pane under the new name shows that renaming keeps the agent and
         // changes only its label.
         EXPECT_EQ(agent_named(w, "renamed").pane, w.agent_pane);
         ASSERT_TRUE(control::clear_agent_name(w.client, w.agent_pane));
         // The name has to be put back, because the fork below and the sending of diff notes in
         // the change rows address the agent as `w.agent`.
         ASSERT_TRUE(control::name_agent(w.client, w.agent_pane, w.agent));
       }},
      {{"agent.sessions", "agent.fork", "agent.resume"},
       [](Walk& w) {
         EXPECT_EQ(control::agent_sessions(w.client).value(), std::vector<control::AgentSession>{});
         ASSERT_TRUE(mission::fork_agent(w.client, w.agent));
         // The demo's agent, the one started above and its fork. The fork is left running, and the
         // mission row counts it.
         EXPECT_EQ(control::agents(w.client).value().size(), 3u);
         auto resumed = mission::resume_agent(w.client, "s-1");
         ASSERT_FALSE(resumed);
         EXPECT_EQ(resumed.error().message(), "control API error: not_found: no agent session s-1");
       }},
      {{"mission.snapshot", "mission.refresh"},
       [](Walk& w) {
         // Called directly with the same parameters the snapshot reader gets below, so both ask
         // for the same view.
         ASSERT_TRUE(
             w.client.call("mission.refresh", mission::snapshot_params(true, std::nullopt)));
         auto snap = mission::mission_snapshot(w.client, true, std::nullopt);
         ASSERT_TRUE(snap) << snap.error().message();
         EXPECT_EQ(snap->definitions, 1u);
         EXPECT_EQ(snap->enabled, 1u);
         ASSERT_EQ(snap->automations.size(), 1u);
         EXPECT_TRUE(snap->automations[0].active);
         EXPECT_TRUE(snap->next_run_at);
         // One row for each of the three agents that the rows before left running.
         ASSERT_EQ(snap->rows.size(), 3u);
         // The wanted pane is wrapped in an optional that holds a value, so a row without a pane
         // cannot match it.
         const auto row =
             std::ranges::find(snap->rows, std::optional(w.agent_pane), &mission::MissionRow::pane);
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
         // An unknown theme is refused. "paper" stays selected for the rest of the walk.
         EXPECT_FALSE(control::select_theme(w.client, "neon"));
         auto bar = control::bar_widgets(w.client);
         ASSERT_TRUE(bar);
         ASSERT_EQ(bar->size(), 3u);
         EXPECT_EQ((*bar)[0].content[0].text, kSession);
         EXPECT_TRUE((*bar)[1].content[1].separator);
         EXPECT_EQ((*bar)[1].content[2].text, "main");
         EXPECT_EQ(mission::mission_budget(w.client).value(), 25.0);
         // The budget starts at 25; reading 40 back through the same reader shows that the patch
         // reached the running configuration.
         ASSERT_TRUE(
             w.client.request("config.patch", Json{{"patch", Json{{"mission_budget", 40}}}}));
         EXPECT_EQ(mission::mission_budget(w.client).value(), 40.0);
         // The probe is given the daemon's home and the session name instead of `w.client`, so it
         // has to find and ask the daemon by itself.
         const auto status =
             korvo_client::machines::probe_local(w.demo.daemon_home(), std::string(kSession));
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
         auto added = control::add_task(
             w.client,
             control::TaskDraft{.title = "Hourly rain", .prompt = "p", .paths = {"rain.py"}},
             "ws-1");
         // There are two ways to fail here: the call returns an error, or it succeeds but holds no
         // task. The message tells them apart.
         ASSERT_TRUE(added && *added) << (added ? "no task" : added.error().message());
         w.task = (*added)->id;
         EXPECT_EQ((*added)->paths, std::vector<std::string>{"rain.py"});
         EXPECT_EQ((*added)->workspace_id, "ws-1");
         ASSERT_TRUE(control::start_task(w.client, w.task, std::string(kDemoAgentKind), "worktree",
                                         "ws-1"));
         // The dependency is set on a task already started, and the status below still reads
         // Running although the task it depends on is open.
         ASSERT_TRUE(control::set_task_deps(w.client, w.task, {summary->tasks[0].id}));
         // Asks for the summary again at each call, so it sees the state after the latest action.
         // It dereferences the search result directly, so it may be used only while the task
         // exists, which means before the Delete.
         auto find = [&] {
           auto s = control::task_summary(w.client).value();
           return *std::ranges::find(s.tasks, w.task, &korvo_client::tasks::Task::id);
         };
         EXPECT_EQ(find().status, korvo_client::tasks::TaskStatus::Running);
         EXPECT_EQ(find().deps, std::vector<std::string>{summary->tasks[0].id});
         // The order matters, as each action starts from the state the one before left: Running,
         // Done, Merged, Queued. Release then finds the task Queued and must leave it so.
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
         // Back to the demo's single task; the automation row builds its own count on this.
         EXPECT_EQ(control::task_summary(w.client)->total, 1u);
         EXPECT_FALSE(control::add_task(w.client, control::TaskDraft{.title = "x"}, "ws-99"));
       }},
      {{"automation.list", "automation.get", "automation.history", "automation.preview",
        "automation.run", "automation.enable", "automation.disable"},
       [](Walk& w) {
         // The first number counts the enabled automations and the second all of them: disabling
         // the only one below turns {1, 1} into {0, 1}.
         EXPECT_EQ(control::automation_summary(w.client).value(),
                   (control::AutomationSummary{1, 1}));
         ASSERT_TRUE(mission::run_automation(w.client, "nightly-deps"));
         auto detail = mission::automation_detail(w.client, "nightly-deps");
         ASSERT_TRUE(detail) << detail.error().message();
         EXPECT_EQ(detail->name, "Nightly dependency check");
         EXPECT_EQ(detail->schedule, "Every 24h");
         EXPECT_EQ(detail->policy, "Skip missed runs · Skip overlapping");
         EXPECT_EQ(detail->target, "New worker");
         EXPECT_EQ(detail->agent_id, kDemoAgentKind);
         // One run was there before; the second is the one just asked for. With the newest first,
         // the `task_id` check below looks at that new run.
         ASSERT_EQ(detail->runs.size(), 2u);
         EXPECT_GT(detail->runs[0].scheduled_at, detail->runs[1].scheduled_at) << "newest first";
         EXPECT_TRUE(detail->runs[0].task_id);
         EXPECT_EQ(detail->upcoming.size(), 5u);
         ASSERT_TRUE(mission::set_automation_enabled(w.client, "nightly-deps", false));
         EXPECT_EQ(control::automation_summary(w.client).value(),
                   (control::AutomationSummary{0, 1}));
         ASSERT_TRUE(mission::set_automation_enabled(w.client, "nightly-deps", true));
         EXPECT_FALSE(mission::automation_detail(w.client, "weekly"));
         // One task left by the task row plus the one this run filed.
         EXPECT_EQ(control::task_summary(w.client)->total, 2u) << "the run filed its task";
       }}};
}

}  // namespace korvo_testing::fake_dasko::live
