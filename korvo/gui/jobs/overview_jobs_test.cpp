// korvo/gui/jobs/overview_jobs_test.cpp — the Overview's jobs: the reply lookup that falls back to
// the screen's tail against a scripted daemon, stop and send answers, and transcript indexing
// that reports each machine then finishes.
#include "korvo/gui/jobs/overview_jobs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "korvo_client/json.h"
#include "testing/scripted_api.h"
#include "testing/temp_dir.h"

namespace korvo::gui::jobs {
namespace {

using korvo_client::Json;
using korvo_testing::Reply;
using korvo_testing::ScriptedApi;

TEST(OverviewJobs, ReplyFallsBackToTheScreenTail) {
  ScriptedApi api;
  std::string screen = "\n\n";
  // Twenty numbered lines after two blank ones: the last twelve are 9 to 20, which is what the
  // expectations on the text check. The final newline must not count as a line of its own.
  for (int i = 1; i <= 20; ++i) screen += "line " + std::to_string(i) + "\n";
  api.answer("agent.read", Reply::result(Json{{"text", screen}}));
  korvo_testing::TempDir dir;
  // The hint is given, but the index path lies in a new, empty folder, so no reply is found there
  // and the lookup has to fall back to the screen.
  auto found = std::get<ReplyLookup>(reply_lookup(api.client, "%4", "box",
                                                  dir.path() / "index.db",
                                                  TranscriptHint{"local", "claude", "/w", {}}));
  ASSERT_TRUE(found.reply) << found.reply.error();
  EXPECT_EQ(found.reply->kind, overview::ReplyStatus::Kind::OnScreen);
  EXPECT_TRUE(found.reply->text.starts_with("line 9\n"));
  EXPECT_TRUE(found.reply->text.ends_with("line 20"));
  EXPECT_EQ(found.pane, "%4");
  EXPECT_EQ(found.endpoint, "box");
  // The request asks for 60 lines although twelve are kept.
  EXPECT_EQ(korvo_client::parse_json_or_discarded(api.lines()[0])["params"]["lines"], 60);

  auto stopped = std::get<ActionOutcome>(stop_agent(api.client, "%4", "claude"));
  EXPECT_EQ(stopped.text, "Stopped claude");
  api.answer("agent.prompt", Reply::error("gone", "no agent"));
  auto sent = std::get<ActionOutcome>(send_reply(api.client, "%4", "ok"));
  // Three parts are joined here: the job's own words, the client's prefix, and the daemon's code
  // with its message.
  EXPECT_EQ(sent.text, "Couldn't send the reply: control API error: gone: no agent");
}

// try_recv takes what is queued without waiting for more. That is enough here, because
// index_transcripts has returned before the channel is drained.
std::vector<IndexMessage> drain_index(const korvo_client::channel::Receiver<IndexMessage>& rx) {
  std::vector<IndexMessage> out;
  while (auto m = rx.try_recv()) out.push_back(std::move(*m));
  return out;
}

TEST(OverviewJobs, IndexingReportsEachMachineThenFinishes) {
  korvo_testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "home");
  auto [tx, rx] = korvo_client::channel::unbounded<IndexMessage>();
  // The "config" folder is not created beforehand, so opening the index has to cope with its
  // absence. The first source has an empty home folder; the second has neither host nor home.
  index_transcripts(tx, dir.path() / "config" / "index.db",
                    {{"local", std::nullopt, dir.path() / "home"}, {"other", std::nullopt, {}}});
  auto messages = drain_index(rx);
  ASSERT_EQ(messages.size(), 3u);
  // An empty home is a success with zero changes, not an error.
  EXPECT_EQ(std::get<MachineIndexed>(messages[0]).sessions, IndexChanges{});
  EXPECT_EQ(std::get<MachineIndexed>(messages[1]).sessions.error(), "no home directory");
  EXPECT_TRUE(std::holds_alternative<IndexFinished>(messages[2]));

  // An index that cannot be opened: its error for every machine, then finished.
  std::ofstream(dir.path() / "file") << "x";
  // "file" is a regular file, so nothing can be opened beneath it. Both sources have a usable
  // home, which leaves the index as the only cause of the errors.
  index_transcripts(tx, dir.path() / "file" / "index.db",
                    {{"a", std::nullopt, dir.path()}, {"b", std::nullopt, dir.path()}});
  // The channel is reused, but the earlier drain emptied it, so these three messages belong to the
  // second run.
  messages = drain_index(rx);
  ASSERT_EQ(messages.size(), 3u);
  const auto& first = std::get<MachineIndexed>(messages[0]);
  // Must stop the test on failure: error() may not be called on a result that holds a value.
  ASSERT_FALSE(first.sessions);
  EXPECT_EQ(std::get<MachineIndexed>(messages[1]).sessions.error(), first.sessions.error());
  EXPECT_TRUE(std::holds_alternative<IndexFinished>(messages[2]));
}

}  // namespace
}  // namespace korvo::gui::jobs
