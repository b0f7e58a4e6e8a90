// korvo_p2p_bench — 64 MiB between two QUIC endpoints on 127.0.0.1, directly over UDP and through
// a relay (the relay server in this process), as one stream or as 16 streams of 4 MiB at once.
// Reports bytes per second: an iteration runs from opening the streams to the acknowledgement of
// their last bytes. Through the relay it also reports the relay thread's CPU time per forwarded
// megabyte and the frames it dropped at full queues. Then the cost of a short request: a dial
// alone, a request on a connection dialled for it, and a request on a connection kept open.
#include <benchmark/benchmark.h>

#include <asio/ip/address_v4.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "korvo_p2p/endpoint.h"
#include "korvo_p2p/relay_server.h"
#include "testing/bench_once.h"

namespace korvo_p2p {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kTotalBytes = 64u << 20;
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

// Reads every stream the peer opens, each on its own thread, to its end.
void sink_all(StreamEndpoint& server) {
  auto conn = server.accept();
  if (!conn) return;
  std::vector<std::thread> readers;
  while (true) {
    auto bi = (*conn)->accept_bi();
    if (!bi) break;
    readers.emplace_back([bi = std::move(*bi)]() mutable {
      std::vector<std::uint8_t> buf(1 << 20);
      while (true) {
        auto n = bi.recv->read_some(buf);
        if (!n || *n == 0) break;
      }
      (void)bi.send->finish();
    });
  }
  for (auto& r : readers) r.join();
}

// Writes `payload` on a new stream and waits until all of it is acknowledged.
bool send_stream(Connection& conn, std::span<const std::uint8_t> payload) {
  auto bi = conn.open_bi();
  return bi && bi->send->write_all(payload) && bi->send->finish() && bi->send->stopped();
}

void stream_64mib(benchmark::State& state, bool through_relay, std::size_t streams) {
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

  std::thread sink([&] { sink_all(**server); });
  auto conn = (*client)->connect((*server)->addr(), kAlpn);
  if (!conn) {
    (*server)->close();
    sink.join();
    return state.SkipWithError(conn.error().message().c_str());
  }
  const std::vector<std::uint8_t> payload(kTotalBytes / streams, 0xab);
  const auto relay_before = relay_server ? relay_server->stats() : RelayServer::Stats{};
  for (auto _ : state) {
    std::vector<std::thread> writers;
    std::atomic<bool> ok{true};
    for (std::size_t i = 0; i + 1 < streams; ++i) {
      writers.emplace_back([&] {
        if (!send_stream(**conn, payload)) ok = false;
      });
    }
    if (!send_stream(**conn, payload)) ok = false;
    for (auto& w : writers) w.join();
    if (!ok) {
      state.SkipWithError("stream failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
  if (relay_server) {
    const auto after = relay_server->stats();
    const double mb =
        static_cast<double>(after.forwarded_bytes - relay_before.forwarded_bytes) / 1e6;
    const auto cpu =
        std::chrono::duration<double, std::micro>(after.cpu_time - relay_before.cpu_time);
    state.counters["relay_cpu_us_per_MB"] = mb > 0 ? cpu.count() / mb : 0;
    state.counters["relay_dropped"] =
        static_cast<double>(after.dropped_frames - relay_before.dropped_frames);
  }
  (*conn)->close(0, "done");
  (*server)->close();
  (*client)->close();
  sink.join();
}

void BM_Stream64MiBDirect(benchmark::State& state) { stream_64mib(state, false, 1); }
void BM_Stream64MiBThroughRelay(benchmark::State& state) { stream_64mib(state, true, 1); }
void BM_16Streams4MiBDirect(benchmark::State& state) { stream_64mib(state, false, 16); }
void BM_16Streams4MiBThroughRelay(benchmark::State& state) { stream_64mib(state, true, 16); }

// Answers each stream of each connection with what it read, until the endpoint closes.
void echo_all(StreamEndpoint& server) {
  std::vector<std::thread> connections;
  while (auto conn = server.accept()) {
    connections.emplace_back([conn = std::move(*conn)] {
      while (auto bi = conn->accept_bi()) {
        auto request = bi->recv->read_to_end(1 << 16);
        if (request) (void)bi->send->write_all(*request);
        (void)bi->send->finish();
      }
    });
  }
  for (auto& c : connections) c.join();
}

// One request line and its echo on a new stream of `conn`.
bool request(Connection& conn) {
  static const std::vector<std::uint8_t> kLine(64, 'x');
  auto bi = conn.open_bi();
  if (!bi || !bi->send->write_all(kLine) || !bi->send->finish()) return false;
  auto reply = bi->recv->read_to_end(1 << 16);
  return reply && reply->size() == kLine.size();
}

enum class Round { Dial, FirstRequest, RequestOnOpenConnection };

void short_request(benchmark::State& state, Round round) {
  auto server = Endpoint::bind(config(std::nullopt, {std::string(kAlpn)}));
  auto client = Endpoint::bind(config(std::nullopt, {}));
  if (!server || !client) return state.SkipWithError("bind failed");
  std::thread echo([&] { echo_all(**server); });
  std::shared_ptr<Connection> kept;
  for (auto _ : state) {
    std::shared_ptr<Connection> conn = kept;
    if (!conn) {
      auto dialled = (*client)->connect((*server)->addr(), kAlpn);
      if (!dialled) {
        state.SkipWithError(dialled.error().message().c_str());
        break;
      }
      conn = *dialled;
    }
    if (round != Round::Dial && !request(*conn)) {
      state.SkipWithError("request failed");
      break;
    }
    if (round == Round::RequestOnOpenConnection) {
      kept = conn;
    } else {
      conn->close(0, "done");
    }
  }
  if (kept) kept->close(0, "done");
  (*server)->close();
  (*client)->close();
  echo.join();
}

void BM_DialDirect(benchmark::State& state) { short_request(state, Round::Dial); }
void BM_FirstRequestOnAFreshConnection(benchmark::State& state) {
  short_request(state, Round::FirstRequest);
}
void BM_RequestOnAnOpenConnection(benchmark::State& state) {
  short_request(state, Round::RequestOnOpenConnection);
}

// Two seconds a case, for steady figures.
const double kStreamTime = korvo_testing::bench_min_time(2.0);
BENCHMARK(BM_Stream64MiBDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kStreamTime);
BENCHMARK(BM_Stream64MiBThroughRelay)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kStreamTime);
BENCHMARK(BM_16Streams4MiBDirect)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kStreamTime);
BENCHMARK(BM_16Streams4MiBThroughRelay)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kStreamTime);
BENCHMARK(BM_DialDirect)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(kStreamTime);
BENCHMARK(BM_FirstRequestOnAFreshConnection)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(kStreamTime);
BENCHMARK(BM_RequestOnAnOpenConnection)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(kStreamTime);

}  // namespace
}  // namespace korvo_p2p
