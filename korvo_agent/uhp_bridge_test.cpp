// Tests of the "dasko/uhp/1" bridge over the in-process transport against small TCP gateways on
// 127.0.0.1: the error line while the gateway is down, concurrent streams, a device that
// finishes before the gateway has answered, an unreachable gateway, and the view level.
#include "korvo_agent/uhp_bridge.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/supervisor.h"
#include "korvo_client/json.h"
#include "korvo_client/unique_fd.h"
#include "korvo_p2p/mem_transport.h"
#include "korvo_p2p/p2p_test_support.h"
#include "korvo_p2p/router.h"
#include "testing/temp_dir.h"

namespace korvo_agent::p2p {
namespace {

using korvo_client::UniqueFd;
using korvo_p2p::bytes;
using korvo_p2p::in;
using korvo_p2p::kGenerous;

// A TCP server on 127.0.0.1 running `serve` on each connection, on a thread of its own.
class TcpGateway {
 public:
  explicit TcpGateway(std::function<void(int fd)> serve) : serve_(std::move(serve)) {
    listener_ = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(listener_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::listen(listener_.get(), 16), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&addr), &len);
    address_ = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    thread_ = std::thread([this] {
      for (;;) {
        UniqueFd fd(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (fd.get() < 0) return;
        connections_.emplace_back([this, fd = std::move(fd)] { serve_(fd.get()); });
      }
    });
  }
  ~TcpGateway() {
    ::shutdown(listener_.get(), SHUT_RDWR);
    thread_.join();
    for (auto& t : connections_) t.join();
  }
  const std::string& address() const { return address_; }

 private:
  std::function<void(int)> serve_;
  UniqueFd listener_;
  std::string address_;
  std::thread thread_;
  std::vector<std::thread> connections_;  // touched by the accept thread only, until joined
};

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

// The device and the agent on an in-process network, the agent serving Uhp.
struct Net {
  korvo_testing::TempDir dir;
  korvo_p2p::SecretKey device_key = korvo_p2p::SecretKey::generate();
  std::shared_ptr<supervisor::GatewayLink> link = std::make_shared<supervisor::GatewayLink>();
  std::shared_ptr<enroll::AuthState> auth;
  std::shared_ptr<korvo_p2p::MemNetwork> network = korvo_p2p::MemNetwork::create();
  std::shared_ptr<korvo_p2p::MemEndpoint> agent;
  std::unique_ptr<korvo_p2p::Router> router;
  std::shared_ptr<korvo_p2p::MemEndpoint> device;
  std::shared_ptr<korvo_p2p::Connection> connection;

  explicit Net(std::string_view device_level = "control") {
    const auto devices = dir.path() / "devices.json";
    korvo_testing::write_file(
        devices, korvo_client::Json{{"devices",
                                     {{{"endpoint_id", device_key.public_id().to_string()},
                                       {"level", device_level}}}}}
                     .dump());
    auto loaded = enroll::AuthState::load("", devices, {}, enroll::kCodeLifetime);
    EXPECT_TRUE(loaded);
    if (loaded) auth = *loaded;
    korvo_p2p::ServeOptions serve;
    serve.alpns = {std::string(kUhpAlpn)};
    agent = network->bind(korvo_p2p::SecretKey::generate(), std::move(serve));
    auto spawned = korvo_p2p::RouterBuilder(agent)
                       .accept(std::string(kUhpAlpn), std::make_shared<Uhp>(link, auth))
                       .spawn();
    EXPECT_TRUE(spawned);
    if (spawned) router = std::move(*spawned);
    device = network->bind(device_key, {});
    auto dialled = device->connect(agent->addr(), kUhpAlpn, in(kGenerous));
    EXPECT_TRUE(dialled);
    if (dialled) connection = *dialled;
  }
  ~Net() {
    if (router) router->shutdown();
  }

  korvo_p2p::BiStream open(std::string_view sent) {
    auto stream = connection->open_bi(in(kGenerous));
    EXPECT_TRUE(stream);
    if (!sent.empty()) {
      EXPECT_TRUE(stream->send->write_all(bytes(sent), in(kGenerous)));
    }
    return std::move(*stream);
  }
};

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
    Net net;
    if (c.link_error) net.link->mark_down(*c.link_error);
    auto stream = net.open("{\"method\":\"x\"}\n");
    EXPECT_EQ(read_all(stream), c.line);
  }
}

TEST(UhpBridge, ThreeStreamsOnOneConnectionEchoAtOnce) {
  TcpGateway gateway(echo);
  Net net;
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
  Net net;
  net.link->mark_up(gateway.address(), {});
  const std::string sent(100'000, 'x');  // several bridge buffers
  auto stream = net.open(sent);
  ASSERT_TRUE(stream.send->finish());
  EXPECT_EQ(read_all(stream), "got 100000 bytes\n");
}

TEST(UhpBridge, UnreachableGatewayEndsTheStreamWithoutDataAndSaysWhy) {
  std::string address;
  {
    TcpGateway closed_again(echo);  // a port that was just free, now refusing
    address = closed_again.address();
  }
  Net net;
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
  Net net("view");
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
