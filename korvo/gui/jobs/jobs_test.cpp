// korvo/gui/jobs/jobs_test.cpp — the job bodies against a scripted daemon on a real socket: the
// texts each job reports and the requests it sends, in order; the jobs without a daemon; the
// paths of the Files tab here and over a stand-in ssh; indexing; and the worker mechanism.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "korvo/gui/jobs/files_jobs.h"
#include "korvo/gui/jobs/overview_jobs.h"
#include "korvo/gui/jobs/pane_jobs.h"
#include "korvo/gui/jobs/task_jobs.h"
#include "korvo_client/json.h"
#include "testing/scoped_env.h"
#include "testing/scripted_api.h"
#include "testing/temp_dir.h"

namespace korvo::gui::jobs {
namespace {

using namespace std::chrono_literals;
using korvo_client::Json;
using korvo_testing::Reply;
using korvo_testing::ScriptedApi;

// The method of each request the daemon received, in order.
std::vector<std::string> methods(const ScriptedApi& api) {
  std::vector<std::string> out;
  for (const auto& line : api.lines())
    out.push_back(korvo_client::parse_json_or_discarded(line)["method"]);
  return out;
}

std::string text_of(const PaneMessage& m) {
  const auto& o = std::get<PaneOutcome>(m);
  return o.error ? "error: " + *o.error : o.notice.value_or("");
}

std::string text_of(const TasksMessage& m) {
  const auto& o = std::get<ActionOutcome>(m);
  return (o.error ? "error: " : "") + o.text;
}

TEST(PaneJobs, ReportTheirTextsAndSendTheirRequests) {
  struct Case {
    const char* name;
    std::function<PaneMessage(ControlTarget)> job;
    std::string text;
    std::vector<std::string> requests;
  } cases[] = {
      {"close pane",
       [](ControlTarget t) { return close_pane(std::move(t), "%3", "build"); },
       "closed build",
       {"pane.close"}},
      {"rename alias",
       [](ControlTarget t) { return rename_pane_alias(std::move(t), "%3", "api"); },
       "renamed to api",
       {"agent.name"}},
      {"close workspace",
       [](ControlTarget t) { return close_workspace(std::move(t), "w1", "korvo"); },
       "closed korvo",
       {"workspace.close"}},
      {"new worktree",
       [](ControlTarget t) { return new_worktree(std::move(t), 2, "feat"); },
       "created a new worktree feat",
       {"worktree.create"}},
      {"zoom focused",
       [](ControlTarget t) { return zoom_focused_pane(std::move(t)); },
       "",
       {"pane.current", "pane.zoom"}},
      {"close focused",
       [](ControlTarget t) { return close_focused_pane(std::move(t)); },
       "",
       {"pane.current", "pane.close"}},
  };
  for (const auto& k : cases) {
    ScriptedApi api;
    api.answer_result("pane.current", R"({"pane":"%9"})");
    api.answer_result("pane.zoom", R"({"enabled":true})");
    EXPECT_EQ(text_of(k.job(api.client)), k.text) << k.name;
    EXPECT_EQ(methods(api), k.requests) << k.name;
  }
}

TEST(PaneJobs, FocusedPaneComesFirstAndItsFailureIsTheCommands) {
  ScriptedApi api;
  api.answer_result("pane.current", R"({"pane":"%9"})");
  ASSERT_EQ(text_of(fork_focused_agent(api.client)), "");
  ASSERT_EQ(api.lines().size(), 2u);
  EXPECT_EQ(korvo_client::parse_json_or_discarded(api.lines()[1])["params"]["target"], "%9");

  ScriptedApi failing;
  failing.answer("pane.current", Reply::error("no_pane", "nothing focused"));
  EXPECT_EQ(text_of(fork_focused_agent(failing.client)),
            "error: control API error: no_pane: nothing focused");
  EXPECT_EQ(methods(failing), std::vector<std::string>{"pane.current"});
}

TEST(PaneJobs, AnEmptyAliasClearsTheName) {
  ScriptedApi api;
  api.answer_result("pane.current", R"({"pane":"%2"})");
  auto named = std::get<PaneOutcome>(name_focused_agent(api.client, ""));
  EXPECT_FALSE(named.error);
  EXPECT_EQ(korvo_client::parse_json_or_discarded(api.lines()[1])["params"],
            korvo_client::parse_json_or_discarded(R"({"pane":"%2","clear":true})"));
}

TEST(TaskJobs, ReportTheirTexts) {
  struct Case {
    const char* name;
    std::function<void(ScriptedApi&)> script;
    std::function<TasksMessage(ControlTarget)> job;
    std::string text;
  } cases[] = {
      {"added with id",
       [](ScriptedApi& a) { a.answer_result("task.add", R"({"task":{"id":"t7"}})"); },
       [](ControlTarget t) { return add_task(std::move(t), {.title = "x"}, "w1"); }, "Added t7"},
      {"added without id", [](ScriptedApi&) {},
       [](ControlTarget t) { return add_task(std::move(t), {.title = "x"}, "w1"); }, "Added task"},
      {"add refused", [](ScriptedApi& a) { a.answer("task.add", Reply::error("bad", "no title")); },
       [](ControlTarget t) { return add_task(std::move(t), {}, "w1"); },
       "error: Could not add task: control API error: bad: no title"},
      {"start refused",
       [](ScriptedApi& a) { a.answer("task.start", Reply::error("busy", "later")); },
       [](ControlTarget t) {
         return run_task_op(std::move(t), TaskOp::Start, "t7", "w1", std::nullopt);
       },
       "error: Start failed: control API error: busy: later"},
      {"merged", [](ScriptedApi&) {},
       [](ControlTarget t) { return run_task_op(std::move(t), TaskOp::Merge, "t7", "w1", {}); },
       "Merged t7"},
      {"deps", [](ScriptedApi&) {},
       [](ControlTarget t) {
         return set_task_deps(std::move(t), "t2", {"t1", "t3"});
       },
       "t2 waits on t1, t3"},
      {"no deps", [](ScriptedApi&) {},
       [](ControlTarget t) { return set_task_deps(std::move(t), "t2", {}); },
       "t2 waits on nothing"},
  };
  for (const auto& k : cases) {
    ScriptedApi api;
    k.script(api);
    EXPECT_EQ(text_of(k.job(api.client)), k.text) << k.name;
  }
}

TEST(Jobs, WithoutADaemonReportAndCallNothing) {
  EXPECT_EQ(text_of(close_pane(std::nullopt, "%1", "x")), "error: Could not reach the daemon");
  EXPECT_EQ(kNoDaemon.size(), 26u);
  EXPECT_EQ(text_of(set_task_deps(std::nullopt, "t1", {})),
            "error: Could not reach the daemon; the arrow stays on this canvas");
  auto rows = std::get<TaskRows>(task_rows(std::nullopt));
  EXPECT_EQ(rows.rows.error(), "could not reach the machine");
  auto reply = std::get<ActionOutcome>(send_reply(std::nullopt, "%1", "hi"));
  EXPECT_EQ(reply.text, kNoDaemon);
}

TEST(OverviewJobs, ReplyFallsBackToTheScreenTail) {
  ScriptedApi api;
  std::string screen = "\n\n";
  for (int i = 1; i <= 20; ++i) screen += "line " + std::to_string(i) + "\n";
  api.answer("agent.read", Reply::result(Json{{"text", screen}}));
  korvo_testing::TempDir dir;
  auto found = std::get<ReplyLookup>(reply_lookup(api.client, "%4", "box",
                                                  dir.path() / "index.db",
                                                  TranscriptHint{"local", "claude", "/w", {}}));
  ASSERT_TRUE(found.reply) << found.reply.error();
  EXPECT_EQ(found.reply->kind, overview::ReplyStatus::Kind::OnScreen);
  EXPECT_TRUE(found.reply->text.starts_with("line 9\n"));
  EXPECT_TRUE(found.reply->text.ends_with("line 20"));
  EXPECT_EQ(found.pane, "%4");
  EXPECT_EQ(found.endpoint, "box");
  EXPECT_EQ(korvo_client::parse_json_or_discarded(api.lines()[0])["params"]["lines"], 60);

  auto stopped = std::get<ActionOutcome>(stop_agent(api.client, "%4", "claude"));
  EXPECT_EQ(stopped.text, "Stopped claude");
  api.answer("agent.prompt", Reply::error("gone", "no agent"));
  auto sent = std::get<ActionOutcome>(send_reply(api.client, "%4", "ok"));
  EXPECT_EQ(sent.text, "Couldn't send the reply: control API error: gone: no agent");
}

TEST(FilesJobs, CellPathsJoinAndNeverRunOnBadText) {
  EXPECT_EQ(join_cell_path("/w//", "./a"), "/w/a");
  korvo_testing::TempDir dir;
  std::ofstream(dir.path() / "it's a file.txt") << "x";
  const std::string folder = dir.path().string();

  auto found = std::get<PathToOpen>(
      open_path_at_cell(std::nullopt, std::nullopt, folder, "./it's a file.txt", true));
  EXPECT_EQ(found.path, folder + "/it's a file.txt");
  EXPECT_TRUE(found.is_file);
  EXPECT_TRUE(found.flag);

  auto nowhere = std::get<PathToOpen>(
      open_path_at_cell(std::nullopt, std::nullopt, std::nullopt, "a.txt", false));
  EXPECT_EQ(nowhere.path, "");
  EXPECT_FALSE(nowhere.is_file);

  auto broken = std::get<PathToOpen>(open_path_at_cell(
      std::nullopt, std::nullopt, folder, std::string("it's a file.txt\nrm -rf x", 24), false));
  EXPECT_FALSE(broken.is_file);
}

TEST(FilesJobs, CellPathsOverSsh) {
  korvo_testing::TempDir dir;
  std::ofstream(dir.path() / "it's a file.txt") << "x";
  korvo_testing::ScopedEnv env({{"DASKO_SSH", std::string(FAKE_SSH_PATH)}});
  const HostTarget host = korvo_client::transport::SshTarget{"box", "dasko", std::nullopt};
  auto found = std::get<PathToOpen>(
      open_path_at_cell(host, std::nullopt, dir.path().string() + "/", "it's a file.txt", false));
  EXPECT_TRUE(found.is_file);
  auto missing = std::get<PathToOpen>(
      open_path_at_cell(host, std::nullopt, dir.path().string(), "nope.txt", false));
  EXPECT_FALSE(missing.is_file);
}

TEST(FilesJobs, HostAnswersNameTheirMachineAndWhatTheyTouched) {
  korvo_testing::TempDir dir;
  const std::string root = dir.path().string();
  const files::Machine box{"box"};
  std::ofstream(dir.path() / "in.txt") << "x";

  auto created = std::get<EntryOperation>(create_entry(std::nullopt, box, root, "a", true));
  EXPECT_EQ(created.kind, EntryOperation::Kind::Created);
  EXPECT_EQ(created.text, root + "/a");
  EXPECT_EQ(created.machine, box);
  auto renamed = std::get<EntryOperation>(rename_entry(std::nullopt, box, root + "/a", "b"));
  EXPECT_EQ(renamed.kind, EntryOperation::Kind::Renamed);
  EXPECT_EQ(renamed.text, root + "/b");
  EXPECT_EQ(renamed.old_path, root + "/a");
  auto failed = std::get<EntryOperation>(delete_entry(std::nullopt, box, root + "/gone"));
  EXPECT_EQ(failed.kind, EntryOperation::Kind::Failed);
  EXPECT_EQ(failed.machine, box);

  auto up = std::get<UploadDone>(
      upload(std::nullopt, box, {root + "/in.txt", root + "/none.txt"}, root + "/b"));
  EXPECT_EQ(up.machine, box);
  EXPECT_EQ(up.report.uploaded, std::vector<std::string>{"in.txt"});
  EXPECT_EQ(up.report.errors.size(), 1u);
  EXPECT_EQ(up.report.destination_name, "b");

  auto down = std::get<DownloadDone>(download(std::nullopt, root + "/in.txt", false,
                                              dir.path() / "copy.txt"));
  ASSERT_TRUE(down.saved) << down.saved.error();
  EXPECT_EQ(*down.saved, (dir.path() / "copy.txt").string());
  auto lost = std::get<DownloadDone>(
      download(std::nullopt, root + "/none.txt", false, dir.path() / "lost.txt"));
  EXPECT_FALSE(lost.saved);

  auto opened = std::get<FilesOpenOutcome>(
      open_in_daemon(std::nullopt, box, "/w/a", korvo_client::files::OpenTarget::Pane));
  EXPECT_EQ(opened.machine, box);
  EXPECT_EQ(opened.error, "Could not reach the daemon");
}

TEST(TaskJobs, FolderPatternsLeaveHiddenFoldersOut) {
  korvo_testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / ".git");
  std::filesystem::create_directories(dir.path() / ".cache");
  auto hidden = std::get<FolderPatterns>(folder_patterns(std::nullopt, dir.path().string()));
  ASSERT_TRUE(hidden.patterns);
  EXPECT_TRUE(hidden.patterns->empty());
  std::filesystem::create_directories(dir.path() / "src");
  auto shown = std::get<FolderPatterns>(folder_patterns(std::nullopt, dir.path().string()));
  EXPECT_EQ(*shown.patterns, std::vector<std::string>{"src/**"});
}

std::vector<IndexMessage> drain(const korvo_client::channel::Receiver<IndexMessage>& rx) {
  std::vector<IndexMessage> out;
  while (auto m = rx.try_recv()) out.push_back(std::move(*m));
  return out;
}

TEST(OverviewJobs, IndexingReportsEachMachineThenFinishes) {
  korvo_testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "home");
  auto [tx, rx] = korvo_client::channel::unbounded<IndexMessage>();
  index_transcripts(tx, dir.path() / "config" / "index.db",
                    {{"local", std::nullopt, dir.path() / "home"}, {"other", std::nullopt, {}}});
  auto messages = drain(rx);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(std::get<MachineIndexed>(messages[0]).sessions, 0u);
  EXPECT_EQ(std::get<MachineIndexed>(messages[1]).sessions.error(), "no home directory");
  EXPECT_TRUE(std::holds_alternative<IndexFinished>(messages[2]));

  // An index that cannot be opened: its error for every machine, then finished.
  std::ofstream(dir.path() / "file") << "x";
  index_transcripts(tx, dir.path() / "file" / "index.db",
                    {{"a", std::nullopt, dir.path()}, {"b", std::nullopt, dir.path()}});
  messages = drain(rx);
  ASSERT_EQ(messages.size(), 3u);
  const auto& first = std::get<MachineIndexed>(messages[0]);
  ASSERT_FALSE(first.sessions);
  EXPECT_EQ(std::get<MachineIndexed>(messages[1]).sessions.error(), first.sessions.error());
  EXPECT_TRUE(std::holds_alternative<IndexFinished>(messages[2]));
}

TEST(Spawn, ARefusedThreadRunsNothingAndTheNextStartWorks) {
  auto [tx, rx] = korvo_client::channel::unbounded<TasksMessage>();
  {
    RefuseThreadsForTesting refuse;
    auto started = start_job(tx, [] { return TasksMessage(ActionOutcome{false, "ran"}); });
    EXPECT_FALSE(started);
  }
  EXPECT_FALSE(rx.try_recv());
  ASSERT_TRUE(start_job(tx, [] { return TasksMessage(ActionOutcome{false, "ran"}); }));
  auto m = rx.recv_timeout(5s);
  ASSERT_TRUE(m);
  EXPECT_EQ(std::get<ActionOutcome>(*m).text, "ran");
}

TEST(Spawn, AClosedWindowDropsTheLateMessage) {
  ScriptedApi api;
  api.answer("pane.close", Reply::silence());  // the daemon never answers
  auto [tx, rx] = korvo_client::channel::unbounded<PaneMessage>();
  const auto before = std::chrono::steady_clock::now();
  ASSERT_TRUE(start_job(tx, [client = api.client]() mutable {
    return close_pane(ControlTarget(client), "%1", "x");
  }));
  { auto gone = std::move(rx); }  // the window closes: its receiver goes
  EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
  // The job still waits on the daemon; its send later fails silently.
}

// Starts a job that waits on a daemon that never answers, then quits the process.
[[noreturn]] void quit_while_a_job_waits() {
  ScriptedApi api;
  api.answer("pane.close", Reply::silence());
  auto channel = korvo_client::channel::unbounded<PaneMessage>();
  (void)start_job(channel.first, [client = api.client]() mutable {
    return close_pane(ControlTarget(client), "%1", "x");
  });
  std::this_thread::sleep_for(100ms);  // the job is inside its request
  std::exit(0);
}

TEST(SpawnDeathTest, QuittingWhileAJobWaitsExitsAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EXIT(quit_while_a_job_waits(), testing::ExitedWithCode(0), "");
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
}

}  // namespace
}  // namespace korvo::gui::jobs
