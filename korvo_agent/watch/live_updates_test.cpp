// Tests of whole live streams through the hub: change lines and heartbeats on their times, the
// request's id and machine, and the endings with their closing lines and log lines (the slots,
// the failures and the load are in live_updates_limits_test.cpp).
#include "korvo_agent/watch/live_updates.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/supervisor.h"
#include "korvo_agent/watch/changes.h"
#include "korvo_agent/watch/streaming.h"
#include "korvo_agent/watch/watch_test_support.h"
#include "korvo_client/json.h"
#include "korvo_p2p/p2p_test_support.h"
#include "korvo_p2p/transport.h"
#include "testing/json_line_server.h"

namespace korvo_agent::watch {
namespace {

using namespace std::chrono_literals;
using hub::Level;
using testing_support::closed;
using testing_support::kGenerous;
using testing_support::kPing;
using testing_support::kWatch;
using testing_support::kWatching;
using testing_support::WatchNet;

TEST(LiveUpdates, ChangeLinesComeAtTheEndOfEachWindow) {
  WatchNet net({{"phone", Level::View}});
  auto watch = net.open_watch(0, kWatch);
  EXPECT_EQ(watch->next(), kWatching);
  EXPECT_EQ(net.gateway.server.lines(),
            std::vector<std::string>{fmt::format(
                R"({{"id":"1","method":"events.subscribe","params":{{}},"auth":"{}"}})",
                hub::testing_support::kToken)});
  auto feed = net.gateway.feed(0);
  ASSERT_TRUE(feed->push(R"({"event":"agent.started","sequence":3})"));
  const auto first = net.clock.start();
  ASSERT_TRUE(net.clock.waits_for(first + kChangeWindow));  // the event opened the window
  net.clock.advance(299ms);
  ASSERT_TRUE(net.clock.settled());
  EXPECT_EQ(watch->next(20ms), "(quiet)");
  net.clock.advance(1ms);
  EXPECT_EQ(watch->next(), R"({"event":"changed","topics":["agents","mission"],"seq":3})");

  // A later event opens a new window.
  ASSERT_TRUE(feed->push(R"({"event":"task.updated"})"));
  ASSERT_TRUE(net.clock.waits_for(first + 2 * kChangeWindow));
  net.clock.advance(300ms);
  EXPECT_EQ(watch->next(), R"({"event":"changed","topics":["mission","tasks"],"seq":3})");
}

TEST(LiveUpdates, HeartbeatsEveryTwentySecondsEndWhenTheDeviceIsRevoked) {
  WatchNet net({{"pho\x1bne", Level::Operate}});
  auto watch = net.open_watch(0, kWatch);
  EXPECT_EQ(watch->next(), kWatching);
  // The heartbeat counts from the start of the streaming phase, just after the reply.
  ASSERT_TRUE(net.clock.waits_for(net.clock.start() + kHeartbeat));
  for (int beat = 1; beat <= 2; ++beat) {
    net.clock.advance(kHeartbeat - 1ms);
    ASSERT_TRUE(net.clock.settled());
    EXPECT_EQ(watch->next(20ms), "(quiet)");
    net.clock.advance(1ms);
    EXPECT_EQ(watch->next(), kPing);
  }
  ASSERT_TRUE(net.net.auth->revoke_device(net.net.device(0).id).value().value());
  testing::internal::CaptureStderr();
  net.clock.advance(kHeartbeat);
  EXPECT_EQ(watch->next(), closed(kNoLongerPaired));
  EXPECT_EQ(watch->next(), "(end)");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            fmt::format("korvo-agent: watch closed for pho\\u001bne ({}): this device is no "
                        "longer paired\n",
                        net.net.device(0).id.substr(0, 8)));
  EXPECT_TRUE(net.gateway.feed(0)->wait_closed(kGenerous));
}

TEST(LiveUpdates, EveryEndingClosesTheFeedAndFreesTheSlot) {
  WatchNet net({{"phone", Level::Control}});
  const auto logged = [&](std::string_view reason) {
    return fmt::format("korvo-agent: watch closed for {}: {}\n", net.net.device(0).name, reason);
  };
  testing_support::StderrFile err;

  // The gateway ends its feed.
  auto watch = net.open_watch(0, kWatch);
  EXPECT_EQ(watch->next(), kWatching);
  net.gateway.feed(0)->close();
  EXPECT_EQ(watch->next(), closed(kFeedEnded));
  EXPECT_EQ(watch->next(), "(end)");
  EXPECT_TRUE(net.gateway.feed(0)->wait_closed(kGenerous));

  // The device stops reading: nothing reaches it any more, but the agent sees it go.
  watch = net.open_watch(0, kWatch);
  EXPECT_EQ(watch->next(), kWatching);
  watch->stop();
  EXPECT_TRUE(net.gateway.feed(1)->wait_closed(kGenerous));
  // Logged once the slot was given back.
  EXPECT_EQ(err.wait_lines(2), logged(kFeedEnded) + logged(kDeviceWentAway));

  // Both slots are free again: the device holds two new streams, which end with its connection.
  auto second = net.open_watch(0, kWatch);
  auto third = net.open_watch(0, kWatch);
  EXPECT_EQ(second->next(), kWatching);
  EXPECT_EQ(third->next(), kWatching);
  net.net.device(0).connection->close(0, "bye");
  EXPECT_TRUE(net.gateway.feed(2)->wait_closed(kGenerous));
  EXPECT_TRUE(net.gateway.feed(3)->wait_closed(kGenerous));
  EXPECT_EQ(err.wait_lines(4), logged(kFeedEnded) + logged(kDeviceWentAway) +
                                   logged(kDeviceWentAway) + logged(kDeviceWentAway));
}

TEST(LiveUpdates, TheIdIsEchoedAndOnlyTheLocalMachineIsWatched) {
  WatchNet net({{"phone", Level::View}});
  const struct {
    const char* request;
    std::string first;
  } kCases[] = {
      {R"({"method":"hub.watch"})",
       R"({"id":null,"result":{"watching":"local","heartbeat_secs":20}})"},
      {R"({"id":"s","method":"hub.watch","machine":null})",
       R"({"id":"s","result":{"watching":"local","heartbeat_secs":20}})"},
      {R"({"id":3,"method":"hub.watch","machine":3})",
       R"({"id":3,"result":{"watching":"local","heartbeat_secs":20}})"},
      {R"({"id":[1],"method":"hub.watch","machine":""})",
       R"({"id":[1],"result":{"watching":"local","heartbeat_secs":20}})"},
      {R"({"id":5,"method":"hub.watch","machine":"local"})",
       R"({"id":5,"result":{"watching":"local","heartbeat_secs":20}})"},
      {R"({"id":6,"method":"hub.watch","machine":"beta"})",
       R"({"id":6,"error":{"code":"unsupported","message":"live updates are only available for )"
       R"(the machine that is paired"}})"},
      {R"({"id":7,"method":"hub.watch","machine":"Local"})",
       R"({"id":7,"error":{"code":"unsupported","message":"live updates are only available for )"
       R"(the machine that is paired"}})"},
  };
  std::size_t feeds = 0;
  testing::internal::CaptureStderr();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.request);
    auto watch = net.open_watch(0, c.request);
    EXPECT_EQ(watch->next(), c.first);
    if (c.first.find("result") == std::string::npos) {
      EXPECT_EQ(watch->next(), "(end)");
      continue;
    }
    // Ended by the gateway, so that the slot is free before the closing line comes.
    net.gateway.feed(feeds++)->close();
    EXPECT_EQ(watch->next(), closed(kFeedEnded));
  }
  // A refused machine took no subscription (and no slot, or the later rows would be busy).
  EXPECT_EQ(net.gateway.server.lines().size(), feeds);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), static_cast<long>(feeds));
}

}  // namespace
}  // namespace korvo_agent::watch
