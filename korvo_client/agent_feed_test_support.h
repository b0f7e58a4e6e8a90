// korvo_client/agent_feed_test_support.h — what the agent feed's tests share: a stand-in daemon
// that answers, counts, holds back and streams, the feed threads now running, the next snapshot
// or none, and a fixture that leaves no feed thread behind.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "korvo_client/agent_feed.h"
#include "testing/json_line_server.h"
#include "testing/temp_dir.h"

namespace korvo_client::control::feed_test {

using korvo_testing::JsonLineServer;
using korvo_testing::LiveReply;
using korvo_testing::Reply;
using korvo_testing::Request;
using korvo_testing::TempDir;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

template <class Pred>
bool eventually(Pred pred, Clock::duration timeout = 5s) {
  const auto deadline = Clock::now() + timeout;
  while (!pred()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// The daemon's request API for a feed: answers each method with a result the test may change,
// notes when each request arrived, holds every event subscription open for the test to push to,
// and can hold one method's replies back until the test lets them go.
class FeedDaemon {
 public:
  enum class Listen { Unix, Tcp };

  explicit FeedDaemon(Listen listen = Listen::Unix);
  ~FeedDaemon();

  const Endpoint& endpoint() const { return *endpoint_; }

  void answer(const std::string& method, const std::string& result_json);
  void answer_with(const std::string& method, Reply reply);
  // Requests of `method` wait for release_held() before they are answered.
  void hold(const std::string& method);
  void release_held();

  std::size_t count(const std::string& method) const;
  std::vector<Clock::time_point> times(const std::string& method) const;
  bool wait_count(const std::string& method, std::size_t n, Clock::duration timeout = 5s) const;
  // Waits for `method` to reach `n` requests, then checks that no further one comes for `quiet`.
  bool settles_at(const std::string& method, std::size_t n, Clock::duration quiet = 250ms) const;
  // The `index`th event subscription, once it was made.
  std::shared_ptr<LiveReply> subscription(std::size_t index) const;
  std::size_t subscriptions() const;
  std::vector<std::string> lines() const { return server_->lines(); }

 private:
  Reply reply(const Request& r);

  TempDir dir_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::map<std::string, Reply> replies_;                             // guarded by mu_
  std::vector<std::pair<std::string, Clock::time_point>> arrivals_;  // guarded by mu_
  std::vector<std::shared_ptr<LiveReply>> subscriptions_;            // guarded by mu_
  std::string held_;                                                 // guarded by mu_
  std::optional<Endpoint> endpoint_;
  std::optional<JsonLineServer> server_;
};

// The thread ids of the feed threads now running (the kernel keeps a prefix of their names).
std::set<std::uint64_t> feed_threads();

// Every feed thread that was not running at `before` has ended.
bool feed_threads_gone(const std::set<std::uint64_t>& before, Clock::duration timeout);

std::optional<FeedSnapshot> next_snapshot(AgentFeed& feed, Clock::duration timeout = 5s);

// No snapshot arrives within `quiet`.
bool no_snapshot(AgentFeed& feed, Clock::duration quiet = 250ms);

// Every feed test leaves no feed thread behind, so that the next one counts only its own.
class AgentFeedTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::set<std::uint64_t> before_;
};

// Puts the process-wide factor back for the tests that follow.
struct SlowdownGuard {
  ~SlowdownGuard() { set_feed_slowdown(1); }
};

// Timers so slow that only events cause passes within a test.
inline constexpr FeedTiming kNoTimers{.scale = 100};

}  // namespace korvo_client::control::feed_test
