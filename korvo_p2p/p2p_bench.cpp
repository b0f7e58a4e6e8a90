// korvo_p2p_bench — one 64 MiB stream between two QUIC endpoints on 127.0.0.1, directly over UDP
// and through a relay (the relay server in this process). Reports bytes per second: the time of
// one iteration runs from opening the stream to the acknowledgement of its last byte.
#include <benchmark/benchmark.h>

#include <asio/ip/address_v4.hpp>
#include <chrono>
#include <cstdio>
#include <thread>

#include "korvo_p2p/endpoint.h"
#include "korvo_p2p/relay_server.h"

namespace korvo_p2p {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kStreamBytes = 64u << 20;
constexpr std::string_view kAlpn = "korvo/bench/1";

EndpointConfig config(std::optional<RelayUrl> relay, std::vector<std::string> alpns) {
  EndpointConfig c;
  c.serve.alpns = std::move(alpns);
  if (relay) {
    c.relays.mode = RelayMode::Custom;
    c.relays.urls = {*relay};
    c.direct = false;
  } else {
    c.bind_addr = asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0);
  }
  return c;
}

void stream_64mib(benchmark::State& state, bool through_relay) {
  std::unique_ptr<RelayServer> relay_server;
  std::optional<RelayUrl> relay;
  if (through_relay) {
    auto started = RelayServer::start({});
    if (!started) return state.SkipWithError(started.error().message().c_str());
    relay_server = std::move(*started);
    relay = RelayUrl::parse(relay_server->url()).value();
  }
  auto server = Endpoint::bind(config(relay, {std::string(kAlpn)}));
  auto client = Endpoint::bind(config(relay, {}));
  if (!server || !client) return state.SkipWithError("bind failed");
  if (relay && (!(*server)->wait_home_relay(std::chrono::steady_clock::now() + 5s) ||
                !(*client)->wait_home_relay(std::chrono::steady_clock::now() + 5s))) {
    return state.SkipWithError("no home relay");
  }

  std::thread sink([&] {
    auto conn = (*server)->accept();
    if (!conn) return;
    std::vector<std::uint8_t> buf(1 << 20);
    while (true) {
      auto bi = (*conn)->accept_bi();
      if (!bi) return;
      while (true) {
        auto n = bi->recv->read_some(buf);
        if (!n || *n == 0) break;
      }
      (void)bi->send->finish();
    }
  });
  auto conn = (*client)->connect((*server)->addr(), kAlpn);
  if (!conn) {
    (*server)->close();
    sink.join();
    return state.SkipWithError(conn.error().message().c_str());
  }
  const std::vector<std::uint8_t> payload(kStreamBytes, 0xab);
  for (auto _ : state) {
    auto bi = (*conn)->open_bi();
    if (!bi || !bi->send->write_all(payload) || !bi->send->finish() || !bi->send->stopped()) {
      state.SkipWithError("stream failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kStreamBytes));
  (*conn)->close(0, "done");
  (*server)->close();
  (*client)->close();
  sink.join();
}

void BM_Stream64MiBDirect(benchmark::State& state) { stream_64mib(state, false); }
void BM_Stream64MiBThroughRelay(benchmark::State& state) { stream_64mib(state, true); }

BENCHMARK(BM_Stream64MiBDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Stream64MiBThroughRelay)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace korvo_p2p
