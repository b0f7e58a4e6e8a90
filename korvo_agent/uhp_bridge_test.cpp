// Tests of the "dasko/uhp/1" bridge over the in-process transport against small TCP gateways on
// 127.0.0.1: the error line while the gateway is down, concurrent streams, a device that
// finishes before the gateway has answered, a gateway that stays open and silent after the
// device's end, an unreachable gateway, and the view level.
#include "korvo_agent/uhp_bridge.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "korvo_agent/supervisor.h"
#include "korvo_agent/tcp_gateway_test_support.h"
#include "korvo_agent/uhp_bridge_test_support.h"
#include "korvo_client/threads_test_support.h"
#include "korvo_p2p/p2p_test_support.h"

namespace korvo_agent::p2p {
namespace {

using korvo_client::testing::settled_threads_named;
using korvo_p2p::bytes;
using korvo_p2p::in;
using korvo_p2p::kGenerous;
using testing_support::BridgeNet;
using testing_support::TcpGateway;

// The agent serves each device connection on a thread of this name, and a bridge's threads take
// the name of the thread that starts them.
constexpr std::string_view kConnectionThread = "korvo-p2p-conn";

void echo(int fd) {
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    if (::send(fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) return;
  }
}

// Reads to the end of its input first, then answers: only a bridge that shuts the gateway's
// write side down when the device finishes, and copies on afterwards, gets the answer through.
void answer_after_input_ends(int fd) {
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
  const std::string reply = "got " + std::to_string(got.size()) + " bytes\n";
  (void)::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
}

std::string read_all(korvo_p2p::BiStream& stream) {
  auto got = stream.recv->read_to_end(1 << 20, in(kGenerous));
  EXPECT_TRUE(got) << got.error().message();
  return got ? std::string(got->begin(), got->end()) : std::string();
}

// Up to and including the first line feed.
std::string read_line(korvo_p2p::BiStream& stream) {
  std::string line;
  std::uint8_t byte = 0;
  while (line.empty() || line.back() != '\n') {
    auto n = stream.recv->read_some({&byte, 1}, in(kGenerous));
    if (!n || *n == 0) break;
    line.push_back(static_cast<char>(byte));
  }
  return line;
}

TEST(UhpBridge, GatewayDownAnswersOneUnavailableLineAndEnds) {
  const struct {
    std::optional<std::string> link_error;
    std::string line;
  } kCases[] = {
      {std::nullopt,
       R"({"error":{"code":"unavailable","message":"the Dasko gateway is not running"}})"
       "\n"},
      {"could not find the `dasko` binary",
       R"({"error":{"code":"unavailable","message":"could not find the `dasko` binary"}})"
       "\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    BridgeNet net;
    if (c.link_error) net.link->mark_down(*c.link_error);
    auto stream = net.open("{\"method\":\"x\"}\n");
    EXPECT_EQ(read_all(stream), c.line);
  }
}

TEST(UhpBridge, ThreeStreamsOnOneConnectionEchoAtOnce) {
  TcpGateway gateway(echo);
  BridgeNet net;
  net.link->mark_up(gateway.address(), {});
  // All three are open and have sent before any is finished, so each bridge runs beside the rest.
  std::vector<korvo_p2p::BiStream> streams;
  for (int i = 0; i < 3; ++i) streams.push_back(net.open("line " + std::to_string(i) + "\n"));
  // Each echo arrives while every stream is still open: no bridge waits for another to end.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(read_line(streams[i]), "line " + std::to_string(i) + "\n");
  for (auto& s : streams) {
    ASSERT_TRUE(s.send->finish());
    EXPECT_EQ(read_all(s), "");
  }
}

TEST(UhpBridge, DeviceThatFinishesFirstStillReceivesTheGatewaysAnswer) {
  TcpGateway gateway(answer_after_input_ends);
  BridgeNet net;
  net.link->mark_up(gateway.address(), {});
  const std::string sent(100'000, 'x');  // several bridge buffers
  auto stream = net.open(sent);
  ASSERT_TRUE(stream.send->finish());
  EXPECT_EQ(read_all(stream), "got 100000 bytes\n");
}

// Lets whoever waits on `promise` go when it goes.
struct SetOnExit {
  std::promise<void>& promise;
  ~SetOnExit() { promise.set_value(); }
};

std::size_t open_descriptors() {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                std::filesystem::directory_iterator()));
}

TEST(UhpBridge, GatewayThatStaysOpenAndSilentAfterTheDevicesEndLetsTheStreamGo) {
  const struct {
    std::string_view device;
    bool finishes;  // else it drops the stream, and with it its reading side
    std::chrono::milliseconds silence;
  } kCases[] = {
      // Still reading: the stream ends once the gateway has been silent that long.
      {"finishes", true, std::chrono::milliseconds(100)},
      // Nobody is left to take an answer: the stream ends at once, long before the silence.
      {"drops the stream", false, kSilentGatewayLimit},
  };
  constexpr int kStreams = 3;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.device);
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<int> connected{0};
    // Reads the device's bytes to their end, then keeps its connection open and says nothing.
    TcpGateway gateway([released, &connected](int fd) {
      ++connected;
      char buffer[4096];
      while (::read(fd, buffer, sizeof buffer) > 0) {
      }
      released.wait();
    });
    const SetOnExit let_go{release};  // also when an assertion ends the case early
    BridgeNet net("control", c.silence);
    net.link->mark_up(gateway.address(), {});
    // The agent's connection thread alone; each bridge's threads take its name.
    ASSERT_EQ(settled_threads_named(kConnectionThread, 1), 1);
    const std::size_t descriptors = open_descriptors();
    std::vector<korvo_p2p::BiStream> streams;
    for (int i = 0; i < kStreams; ++i) streams.push_back(net.open("{}\n"));
    for (auto& s : streams) {
      if (c.finishes) {
        ASSERT_TRUE(s.send->finish());
        EXPECT_EQ(read_all(s), "");
      } else {
        s = {};
      }
    }
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (connected < kStreams && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(connected.load(), kStreams);
    EXPECT_EQ(settled_threads_named(kConnectionThread, 1, kGenerous), 1);
    // What is left open is the silent gateway's own end of each connection.
    EXPECT_EQ(open_descriptors(), descriptors + kStreams);
  }
}

TEST(UhpBridge, UnreachableGatewayEndsTheStreamWithoutDataAndSaysWhy) {
  std::string address;
  {
    TcpGateway closed_again(echo);  // a port that was just free, now refusing
    address = closed_again.address();
  }
  BridgeNet net;
  net.link->mark_up(address, {});
  testing::internal::CaptureStderr();
  auto stream = net.open("{}\n");
  auto got = stream.recv->read_to_end(1024, in(kGenerous));
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(!got || got->empty());
  EXPECT_TRUE(printed.starts_with("korvo-agent: stream bridge failed: ")) << printed;
}

TEST(UhpBridge, ViewDeviceGetsTheForbiddenLineAndTheGatewaySeesNothing) {
  std::atomic<int> connections{0};
  TcpGateway gateway([&](int fd) {
    ++connections;
    echo(fd);
  });
  BridgeNet net("view");
  net.link->mark_up(gateway.address(), {});
  // The agent answers without reading and drops the stream, so the request may meet a stopped
  // stream: only the answer counts.
  auto stream = net.open("");
  (void)stream.send->write_all(bytes("{}\n"), in(kGenerous));
  EXPECT_EQ(read_all(stream),
            R"({"error":{"code":"forbidden","message":"a view device cannot open terminal streams"}})"
            "\n");
  EXPECT_EQ(connections.load(), 0);
}

}  // namespace
}  // namespace korvo_agent::p2p
