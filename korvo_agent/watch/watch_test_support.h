// korvo_agent/watch/watch_test_support.h — what the live-stream tests share: a clock that stands
// still until the test moves it (manual_clock_test_support.h), a gateway that accepts every
// subscription and keeps each feed open for the test to write to, a device's side of one
// "hub.watch" stream, and standard error read while threads write it
// (stderr_file_test_support.h). Compiled once in watch_test_support.cpp.
//   WatchNet net({{"phone", Level::View}});
//   auto watch = net.open_watch(0, R"({"id":1,"method":"hub.watch"})");
//   EXPECT_EQ(watch->next(), kWatching);
//   net.gateway.feed(0)->push(R"({"event":"agent.started"})");
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/hub/hub_test_support.h"
#include "korvo_agent/watch/clock.h"
#include "korvo_agent/watch/live_updates.h"
#include "korvo_agent/watch/manual_clock_test_support.h"
#include "korvo_agent/watch/stderr_file_test_support.h"
#include "korvo_client/json.h"
#include "korvo_p2p/line_reader.h"
#include "korvo_p2p/p2p_test_support.h"
#include "korvo_p2p/transport.h"
#include "testing/json_line_server.h"

namespace korvo_agent::watch::testing_support {

using namespace std::chrono_literals;
using hub::testing_support::Enrolled;
using hub::testing_support::HubNet;
using korvo_p2p::kGenerous;

// A "hub.watch" request with id 1, and the heartbeat line of a live stream.
inline constexpr std::string_view kWatch = R"({"id":1,"method":"hub.watch"})";
inline constexpr std::string_view kPing = R"({"event":"ping"})";

// The success reply of a "hub.watch" whose id is 1.
inline constexpr std::string_view kWatching =
    R"({"id":1,"result":{"watching":"local","heartbeat_secs":20}})";

// A feed line saying that the output of `pane` is ready.
std::string output_ready(std::string_view pane);

// The closing line of a live stream that ended for `reason`.
std::string closed(std::string_view reason);

// A gateway on 127.0.0.1 that answers each request with `answer`, and by default accepts every
// subscription and keeps its feed open: feed(i) is the i-th subscription's connection.
class FeedGateway {
 public:
  static constexpr std::string_view kAccepted = R"({"id":"1","result":{}})";

  FeedGateway();
  explicit FeedGateway(korvo_testing::Reply answer);
  FeedGateway(const FeedGateway&) = delete;
  FeedGateway& operator=(const FeedGateway&) = delete;

  // Waits until the i-th subscription has come; null when it did not within kGenerous.
  std::shared_ptr<korvo_testing::LiveReply> feed(std::size_t i);

 private:
  korvo_testing::Reply handle();

  std::optional<korvo_testing::Reply> answer_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::shared_ptr<korvo_testing::LiveReply>> feeds_;  // guarded by mu_

 public:
  // Declared last: its threads call the handler, so it goes first.
  korvo_testing::JsonLineServer server;
};

// The device's side of one live stream: the request is sent and the send side finished; the
// lines come through next().
class DeviceWatch {
 public:
  explicit DeviceWatch(korvo_p2p::BiStream stream);

  // The next line without its line feed; "(end)" once the agent finished the stream, "(quiet)"
  // when nothing came within `wait`, "(error) …" for a failed read.
  std::string next(std::chrono::steady_clock::duration wait = kGenerous);
  // The device stops reading: the agent's writes fail from now on.
  void stop();

 private:
  korvo_p2p::BiStream stream_;
  korvo_p2p::LineReader lines_;
};

// A hub whose "hub.watch" streams are live streams on a ManualClock, and its gateway.
class WatchNet {
 public:
  explicit WatchNet(std::vector<Enrolled> devices, bool gateway_up = true);

  // A new stream of device `i` carrying `request` and a line feed.
  std::unique_ptr<DeviceWatch> open_watch(std::size_t i, std::string_view request);

  // Declared first: the streams that use it end before it goes.
  ManualClock clock;
  FeedGateway gateway;
  HubNet net;
};

}  // namespace korvo_agent::watch::testing_support
