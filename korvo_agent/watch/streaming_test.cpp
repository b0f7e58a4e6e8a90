// Tests of the streaming loop fed line by line: every line handed over is taken before the
// next one, so the test knows what the loop has seen when it moves the clock.
#include "korvo_agent/watch/streaming.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/watch/changes.h"
#include "korvo_agent/watch/watch_test_support.h"
#include "korvo_client/json.h"
#include "korvo_p2p/mem_transport.h"
#include "korvo_p2p/p2p_test_support.h"
#include "korvo_p2p/transport.h"

namespace korvo_agent::watch {
namespace {

using namespace std::chrono_literals;
using korvo_p2p::in;
using testing_support::DeviceWatch;
using testing_support::kGenerous;
using testing_support::ManualClock;
using testing_support::output_ready;

// One stream between a device and the agent on an in-process network, and a loop that runs on
// the agent's side with the lines the test hands it.
struct LoopNet {
  LoopNet() {
    korvo_p2p::ServeOptions serve;
    serve.alpns = {std::string(korvo_p2p::kAlpn)};
    auto agent = network->bind(korvo_p2p::SecretKey::generate(), std::move(serve));
    auto device = network->bind(device_key, {});
    auto dialled = device->connect(agent->addr(), korvo_p2p::kAlpn);
    auto accepted = agent->accept(in(kGenerous));
    EXPECT_TRUE(dialled && accepted);
    device_conn = *dialled;
    agent_conn = *accepted;
    auto opened = device_conn->open_bi(in(kGenerous));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(opened->send->write_all(korvo_p2p::bytes("{}\n")));
    auto taken = agent_conn->accept_bi(in(kGenerous));
    EXPECT_TRUE(taken);
    agent_stream = std::move(*taken);
    watch = std::make_unique<DeviceWatch>(std::move(*opened));
    endpoints = {agent, device};

    auto loaded = enroll::AuthState::load("", "unused", {device_key.public_id().to_string()}, 600);
    EXPECT_TRUE(loaded);
    auth = *loaded;
    loop = std::jthread([this] {
      StopWatcher watcher(*agent_stream.send);
      reason = stream_changes(lines_rx, watcher, *auth, clock, device_key.public_id().to_string(),
                              *agent_stream.send);
      (void)agent_stream.send->finish();
    });
  }

  ~LoopNet() {
    // The loop ends with its feed, also when a test stopped half-way.
    { [[maybe_unused]] const auto closed = std::move(lines_tx); }
  }

  // Hands `line` to the loop and returns once the loop has taken it, so every line before it
  // has been handled.
  void hand(const std::string& line) { ASSERT_TRUE(lines_tx.send(line)); }

  ManualClock clock;
  std::shared_ptr<korvo_p2p::MemNetwork> network = korvo_p2p::MemNetwork::create();
  korvo_p2p::SecretKey device_key = korvo_p2p::SecretKey::generate();
  std::vector<std::shared_ptr<korvo_p2p::MemEndpoint>> endpoints;
  std::shared_ptr<korvo_p2p::Connection> device_conn, agent_conn;
  korvo_p2p::BiStream agent_stream;
  std::unique_ptr<DeviceWatch> watch;
  std::shared_ptr<enroll::AuthState> auth;
  // Capacity 0: a send returns once the loop has received the line.
  std::pair<korvo_client::Sender<std::string>, korvo_client::Receiver<std::string>> channel =
      korvo_client::channel::bounded<std::string>(0);
  korvo_client::Sender<std::string>& lines_tx = channel.first;
  korvo_client::Receiver<std::string>& lines_rx = channel.second;
  std::string_view reason;
  std::jthread loop;  // last: joined first
};

TEST(StreamChanges, EventsOfOneWindowGiveOneLineThreeHundredMsAfterTheFirst) {
  LoopNet net;
  net.hand(R"({"event":"agent.started","sequence":17})");
  net.clock.advance(200ms);
  net.hand(R"({"event":"task.created"})");
  std::set<std::string> panes;
  for (int i = 39; i >= 0; --i) {
    const std::string pane = "pane-" + std::to_string(i);
    if (panes.size() < kMaxPanes) panes.insert(pane);
    net.hand(output_ready(pane));
  }
  net.hand(R"({"event":"x"})");  // taken, so everything before it was handled

  net.clock.advance(99ms);
  ASSERT_TRUE(net.clock.settled());
  EXPECT_EQ(net.watch->next(20ms), "(quiet)");
  net.clock.advance(1ms);
  Json expected_panes = Json::array();
  for (const auto& pane : panes) expected_panes.push_back(pane);
  EXPECT_EQ(net.watch->next(),
            R"({"event":"changed","topics":["agents","mission","output","tasks"],"seq":17,)"
            R"("panes":)" + expected_panes.dump() + "}");

  // Nothing more until a later event opens a window of its own.
  net.clock.advance(1s);
  ASSERT_TRUE(net.clock.settled());
  EXPECT_EQ(net.watch->next(20ms), "(quiet)");
  net.hand(output_ready("pane-9"));
  net.clock.advance(300ms);
  EXPECT_EQ(net.watch->next(),
            R"({"event":"changed","topics":["output"],"seq":17,"panes":["pane-9"]})");

  { [[maybe_unused]] const auto closed = std::move(net.lines_tx); }
  net.loop.join();
  EXPECT_EQ(net.reason, kFeedEnded);
  EXPECT_EQ(net.watch->next(), "(end)");
}

}  // namespace
}  // namespace korvo_agent::watch
