// Tests of whole live streams through the hub at their limits: the slots per device and per
// machine, the subscription's failures as replies, each hub's own streams, and a flood of events
// that starves nothing.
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

TEST(LiveUpdates, TwoStreamsPerDeviceAndEightOnTheMachine) {
  std::vector<hub::testing_support::Enrolled> devices;
  for (int i = 0; i < 8; ++i) devices.push_back({"device " + std::to_string(i), Level::View});
  WatchNet net(devices);
  const std::string kDeviceBusy =
      R"({"id":1,"error":{"code":"busy","message":"this device already holds its live streams"}})";
  const std::string kMachineBusy =
      R"({"id":1,"error":{"code":"busy","message":"too many live streams are open on this )"
      R"(machine"}})";

  std::vector<std::unique_ptr<testing_support::DeviceWatch>> open;
  for (int i = 0; i < 2; ++i) {
    open.push_back(net.open_watch(0, kWatch));
    EXPECT_EQ(open.back()->next(), kWatching);
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto refused = net.open_watch(0, kWatch);
    EXPECT_EQ(refused->next(), kDeviceBusy);
    EXPECT_EQ(refused->next(), "(end)");
  }
  // Six more devices fill the machine: the device's refusals used no machine slot.
  for (std::size_t i = 1; i <= 6; ++i) {
    open.push_back(net.open_watch(i, kWatch));
    EXPECT_EQ(open.back()->next(), kWatching) << i;
  }
  auto ninth = net.open_watch(7, kWatch);
  EXPECT_EQ(ninth->next(), kMachineBusy);
  EXPECT_EQ(ninth->next(), "(end)");
  EXPECT_EQ(net.gateway.server.lines().size(), 8u);

  // Once one closes, the next is admitted.
  net.gateway.feed(3)->close();
  EXPECT_EQ(open[3]->next(), closed(kFeedEnded));
  auto admitted = net.open_watch(7, kWatch);
  EXPECT_EQ(admitted->next(), kWatching);
}

TEST(LiveUpdates, SubscriptionFailuresAreRepliesAndFreeTheSlot) {
  WatchNet net({{"phone", Level::View}}, false);
  testing::internal::CaptureStderr();
  // Three in a row: each failure gave its slot back, or the third would be busy.
  for (int i = 0; i < 3; ++i) {
    auto watch = net.open_watch(0, kWatch);
    EXPECT_EQ(
        watch->next(),
        R"({"id":1,"error":{"code":"unavailable","message":"the Dasko gateway is not running"}})");
    EXPECT_EQ(watch->next(), "(end)");
  }
  net.net.link->mark_down("the gateway exited with status 2");
  auto watch = net.open_watch(0, kWatch);
  EXPECT_EQ(
      watch->next(),
      R"({"id":1,"error":{"code":"unavailable","message":"the gateway exited with status 2"}})");

  // The gateway's own error comes back as it sent it.
  korvo_testing::JsonLineServer refusing([](const auto&) {
    return korvo_testing::Reply::line(R"({"id":"1","error":{"code":"nope","message":"no feed"}})");
  });
  net.net.gateway_up(refusing, {});
  watch = net.open_watch(0, R"({"id":"w","method":"hub.watch"})");
  EXPECT_EQ(watch->next(), R"({"id":"w","error":{"code":"nope","message":"no feed"}})");
  EXPECT_EQ(watch->next(), "(end)");
  // Nothing is logged after an error reply.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(LiveUpdates, EveryHubServesLiveStreamsOfItsOwn) {
  hub::testing_support::HubNet net({{"phone", Level::View}});
  EXPECT_EQ(
      net.ask(0, kWatch),
      R"({"id":1,"error":{"code":"unavailable","message":"the Dasko gateway is not running"}})"
      "\n");
}

TEST(LiveUpdates, AFloodOfEventsStarvesNeitherTheWindowNorTheHeartbeat) {
  WatchNet net({{"phone", Level::View}});
  auto watch = net.open_watch(0, kWatch);
  EXPECT_EQ(watch->next(), kWatching);
  auto feed = net.gateway.feed(0);

  // 1,000 events a second, in bursts every 10 ms, while the test moves the clock. The loop takes
  // one in about 2 µs (see watch_bench.cpp); a consumer that falls 256 lines behind loses its feed
  // by design, so the rate leaves a quarter of a second of slack for a loaded machine or the
  // sanitizers (at ten times the rate a loaded test machine lost the feed).
  constexpr int kBurst = 10;
  std::atomic<bool> flooding{true};
  std::jthread flood([&] {
    long sequence = 0;
    auto next = std::chrono::steady_clock::now();
    while (flooding) {
      std::string burst;
      for (int i = 0; i < kBurst; ++i, ++sequence) {
        if (!burst.empty()) burst += '\n';
        burst += fmt::format(R"({{"event":"terminal.output_ready","sequence":{},)"
                             R"("data":{{"pane_id":"%{}"}}}})",
                             sequence, sequence % 50);
      }
      if (!feed->push(burst)) return;
      next += 10ms;
      std::this_thread::sleep_until(next);
    }
  });

  auto now = net.clock.start();
  auto expect_change = [&] {
    const std::string line = watch->next();
    EXPECT_TRUE(line.starts_with(R"({"event":"changed","topics":["output"],"seq":)")) << line;
  };
  for (int window = 0; window < 10; ++window) {
    ASSERT_TRUE(net.clock.waits_for(now + kChangeWindow)) << window;
    net.clock.advance(kChangeWindow);
    now += kChangeWindow;
    expect_change();
  }
  // At 20 s both are due: one ping and one change line, in either order.
  ASSERT_TRUE(net.clock.waits_for(now + kChangeWindow));
  net.clock.advance(net.clock.start() + kHeartbeat - now);
  std::vector<std::string> due = {watch->next(), watch->next()};
  std::sort(due.begin(), due.end());
  EXPECT_TRUE(due[0].starts_with(R"({"event":"changed","topics":["output"],"seq":)")) << due[0];
  EXPECT_EQ(due[1], kPing);
  flooding = false;
  flood.join();
  EXPECT_FALSE(feed->closed());
}

}  // namespace
}  // namespace korvo_agent::watch
