// The open agent conversation's watch against fake tolka agents on 127.0.0.1: how each way a
// stream ends goes on, a silent stream's limit, and the worker's end when another thread opens.
// The chat's clock is moved by hand, also by the watch's pauses; every wait is for a condition.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/tolka_social/conversation.h"
#include "korvo/gui/tolka_social/conversation_test_support.h"
#include "korvo/gui/tolka_social/error_text.h"
#include "korvo/gui/tolka_social/signals.h"
#include "korvo/gui/tolka_social/watch_worker.h"
#include "korvo_client/tolka/offline.h"

namespace korvo::gui::tolka_social {
namespace {

using namespace std::chrono_literals;
using session_view::testing::eventually;
using testing::conversation_now;
using testing::ConversationFixture;
using testing::demo_with;
using testing::g_conversation_clock_reads;
using testing::item;
using testing::LoggedAgent;
using testing::step_conversation_clock;
namespace tk = korvo_client::tolka;

// The watch worker on the test's thread: how each way a stream ends goes on.
TEST(AgentConversations, TheWatchFallsBackReopensOrStopsByHowItsStreamEnded) {
  const std::string snapshot_line =
      R"({"line": {"event": {"type": "snapshot", "more": false, "items": [{"id": 3, "role": "user", "text": "live", "tools": []}]}}})";
  const struct {
    const char* name;
    std::string watch;  // the script's "watch" member; empty: the agent does not know it
    std::size_t transcripts;
    std::size_t watches;  // at least
    bool reopened;
    std::optional<std::string> load_error;
  } cases[] = {
      // The fake's own refusal of a method it lacks ends without a line feed: an end.
      {"a method the fake lacks", "", 1, 1, false, std::nullopt},
      {"unknown method",
       R"("watch": {"steps": [{"line": {"error": {"code": "unknown_method", "message": "No."}}}]})",
       1, 1, false, std::nullopt},
      {"an end without events", R"("watch": {"steps": []})", 1, 1, false, std::nullopt},
      {"an end after events", fmt::format(R"("watch": {{"steps": [{}]}})", snapshot_line), 0, 2,
       true, std::nullopt},
      {"a lost connection", R"("watch": {"steps": [{"close": {"code": 1, "reason": "gone"}}]})", 0,
       2, true, std::nullopt},
      {"another refusal",
       R"("watch": {"steps": [{"line": {"error": {"code": "busy", "message": "Not now."}}}]})", 0,
       1, false, tolka_error_text(tk::TolkaError::Refused{"busy", "Not now."})},
  };
  for (const auto& c : cases) {
    LoggedAgent logged(demo_with(c.watch));
    ConversationFixture f;
    const auto token = f.follow(logged, true);
    f.show({}, false);
    const auto request = f.watch_request(token);
    // The pause moves the clock; a second stream ends the worker in the pause after it.
    const WatchPacing pacing{.sleep = [&](Duration d) {
      step_conversation_clock(d);
      if (logged.of("watch").size() >= 2) open_generation().fetch_add(1);
    }};
    watch_conversation(*f.state, request, pacing);
    EXPECT_EQ(logged.of("transcript").size(), c.transcripts) << c.name;
    const auto watches = logged.of("watch");
    ASSERT_GE(watches.size(), c.watches) << c.name;
    if (c.reopened) {
      EXPECT_EQ(watches[1].at - watches[0].at, Duration(2s)) << c.name;
    } else {
      EXPECT_EQ(watches.size(), c.watches) << c.name;
    }
    EXPECT_EQ(f.snap()->load_error, c.load_error) << c.name;
    if (c.reopened && c.name == std::string("an end after events")) {
      ASSERT_FALSE(f.snap()->lines.empty());
      EXPECT_EQ(f.snap()->lines.back().text, "live");
      EXPECT_TRUE(f.stores.offline->transcript(f.agent_id, "12").has_value());
    }
    EXPECT_FALSE(request.watching->load()) << c.name;
  }
}

TEST(AgentConversations, ASilentStreamIsKeptFor45SecondsAndReopenedAfterThat) {
  LoggedAgent logged(demo_with(R"("watch": {"steps": [
      {"line": {"event": {"type": "ping"}}}, {"stall": true}]})"));
  ConversationFixture f;
  const auto token = f.follow(logged, true);
  f.show({}, false);
  const auto request = f.watch_request(token);
  std::thread worker([&] {
    watch_conversation(*f.state, request,
                       {.sleep = [](Duration d) { step_conversation_clock(d); }});
  });
  ASSERT_TRUE(eventually([&] { return request.watching->load(); }));
  // The worker reads the clock once per quiet second: two reads after a step mean it looked.
  auto quiet_after = [&](Duration by) {
    step_conversation_clock(by);
    const auto reads = g_conversation_clock_reads.load();
    return eventually([&] { return g_conversation_clock_reads.load() >= reads + 2; });
  };
  ASSERT_TRUE(quiet_after(45s));
  EXPECT_EQ(logged.of("watch").size(), 1u);
  const Instant given_up = conversation_now() + 1s;
  ASSERT_TRUE(quiet_after(1s));
  ASSERT_TRUE(eventually([&] { return logged.of("watch").size() == 2; }));
  EXPECT_EQ(logged.of("watch")[1].at, given_up + 2s);
  open_generation().fetch_add(1);
  worker.join();
  EXPECT_FALSE(request.watching->load());
}

TEST(AgentConversations, OpeningAnotherThreadEndsTheWatchWorker) {
  LoggedAgent logged(demo_with(R"("watch": {"steps": [
      {"line": {"event": {"type": "ping"}}}, {"stall": true}]})"));
  ConversationFixture f;
  f.follow(logged, true);
  open_thread(f.state, chat_rows::AgentThread{f.agent_id, "12"});
  ASSERT_TRUE(eventually([&] {
    std::scoped_lock lock(f.state->mu);
    return f.state->watched[0].watching->load();
  }));
  open_thread(f.state, chat_rows::NoThread{});
  EXPECT_TRUE(jobs::wait_for_jobs_for_testing(60s)) << "the worker ended";
  EXPECT_EQ(logged.of("watch").size(), 1u);
}

}  // namespace
}  // namespace korvo::gui::tolka_social
