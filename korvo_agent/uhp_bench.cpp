// korvo_agent_uhp_bench — 64 MiB through one "dasko/uhp/1" stream: a device endpoint and the
// agent's endpoint over QUIC on 127.0.0.1, the agent's bridge, and a TCP echo gateway that sends
// every byte back. An iteration runs from opening the stream until the last echoed byte has
// arrived; the rate counts the 64 MiB once (each byte crosses the bridge twice).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <asio/ip/address_v4.hpp>
#include <thread>
#include <vector>

#include "korvo_agent/supervisor.h"
#include "korvo_agent/uhp_bridge.h"
#include "korvo_client/unique_fd.h"
#include "korvo_p2p/endpoint.h"
#include "korvo_p2p/router.h"
#include "testing/bench_once.h"

namespace korvo_agent::p2p {
namespace {

constexpr std::size_t kTotalBytes = 64u << 20;

// Echoes every connection on 127.0.0.1 until the listener is shut down.
class EchoGateway {
 public:
  EchoGateway() : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_.get(), 16);
    socklen_t len = sizeof addr;
    ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&addr), &len);
    address_ = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    thread_ = std::thread([this] {
      for (;;) {
        const int fd = ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        std::thread([fd] {
          std::vector<char> buffer(64 * 1024);
          for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
            if (::send(fd, buffer.data(), static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) break;
          }
          ::close(fd);
        }).detach();
      }
    });
  }
  ~EchoGateway() {
    ::shutdown(listener_.get(), SHUT_RDWR);
    thread_.join();
  }
  const std::string& address() const { return address_; }

 private:
  korvo_client::UniqueFd listener_;
  std::string address_;
  std::thread thread_;
};

korvo_p2p::EndpointConfig loopback(std::vector<std::string> alpns) {
  korvo_p2p::EndpointConfig c;
  c.serve.alpns = std::move(alpns);
  c.bind_addr = asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0);
  return c;
}

void BM_UhpStream64MiBThroughEchoGateway(benchmark::State& state) {
  EchoGateway gateway;
  auto link = std::make_shared<supervisor::GatewayLink>();
  link->mark_up(gateway.address(), {});
  auto agent = korvo_p2p::Endpoint::bind(loopback({std::string(kUhpAlpn)}));
  auto device = korvo_p2p::Endpoint::bind(loopback({}));
  if (!agent || !device) return state.SkipWithError("bind failed");
  auto router = korvo_p2p::RouterBuilder(*agent)
                    .accept(std::string(kUhpAlpn), std::make_shared<Uhp>(link, nullptr))
                    .spawn();
  if (!router) return state.SkipWithError("router failed");
  auto conn = (*device)->connect((*agent)->addr(), kUhpAlpn);
  if (!conn) return state.SkipWithError(conn.error().message().c_str());
  const std::vector<std::uint8_t> payload(kTotalBytes, 0xab);
  for (auto _ : state) {
    auto bi = (*conn)->open_bi();
    if (!bi) return state.SkipWithError("open failed");
    std::thread writer([&] {
      (void)bi->send->write_all(payload);
      (void)bi->send->finish();
    });
    std::vector<std::uint8_t> buffer(1 << 20);
    std::size_t received = 0;
    for (;;) {
      auto n = bi->recv->read_some(buffer);
      if (!n || *n == 0) break;
      received += *n;
    }
    writer.join();
    if (received != kTotalBytes) return state.SkipWithError("short echo");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
  (*conn)->close(0, "done");
  (*router)->shutdown();
}

BENCHMARK(BM_UhpStream64MiBThroughEchoGateway)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(korvo_testing::bench_min_time(2.0));

}  // namespace
}  // namespace korvo_agent::p2p
