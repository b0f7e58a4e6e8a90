// korvo_agent/watch/watch_test_support.h — what the live-stream tests share: a clock that stands
// still until the test moves it, a gateway that accepts every subscription and keeps each feed
// open for the test to write to, and a device's side of one "hub.watch" stream. Compiled once in
// watch_test_support.cpp.
//   WatchNet net({{"phone", Level::View}});
//   auto watch = net.open_watch(0, R"({"id":1,"method":"hub.watch"})");
//   EXPECT_EQ(watch->next(), kWatching);
//   net.gateway.feed(0)->push(R"({"event":"agent.started"})");
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/hub/hub_test_support.h"
#include "korvo_agent/watch/clock.h"
#include "korvo_agent/watch/live_updates.h"
#include "korvo_client/json.h"
#include "korvo_p2p/line_reader.h"
#include "korvo_p2p/p2p_test_support.h"
#include "korvo_p2p/transport.h"
#include "testing/json_line_server.h"
#include "testing/temp_dir.h"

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

// Time that moves only in advance(). Waits for one of its deadlines wake every kStep to look.
class ManualClock final : public Clock {
 public:
  static constexpr std::chrono::milliseconds kStep{2};

  TimePoint now() override;
  TimePoint wake_at(TimePoint deadline) override;

  // The time when the clock was made.
  TimePoint start() const { return start_; }

  // Moves the time on.
  void advance(std::chrono::steady_clock::duration by);

  // Waits until a waiting stream has looked at the time since the last advance and acted on it
  // (two looks after the move); false when none looked twice within kGenerous.
  bool settled();

  // Waits until a stream waits for exactly `deadline`; false when none did within kGenerous.
  bool waits_for(TimePoint deadline);

 private:
  const TimePoint start_ = std::chrono::steady_clock::now();
  std::mutex mu_;
  std::condition_variable cv_;
  TimePoint now_ = start_;                  // guarded by mu_
  std::size_t looks_ = 0;                   // guarded by mu_
  std::size_t looks_at_advance_ = 0;        // guarded by mu_
  std::map<TimePoint, std::size_t> waits_;  // guarded by mu_: wake_at calls per deadline
};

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

// Standard error goes to a file while this lives, so that a test can wait for lines that other
// threads write.
class StderrFile {
 public:
  StderrFile();
  StderrFile(const StderrFile&) = delete;
  StderrFile& operator=(const StderrFile&) = delete;
  ~StderrFile();

  // Everything written so far.
  std::string text() const;
  // Everything written once it holds `count` lines, or after kGenerous.
  std::string wait_lines(std::size_t count) const;

 private:
  korvo_testing::TempDir dir_;
  int saved_ = -1;
  int file_ = -1;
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
