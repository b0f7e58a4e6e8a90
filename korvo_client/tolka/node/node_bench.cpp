// korvo_tolka_node_bench — the chat node over QUIC on 127.0.0.1: calls per second on the cached
// connection and with a fresh connection (one handshake) for each call, and a watch reading
// 64 MiB of 1 KiB lines through WatchStream::next.
#include <benchmark/benchmark.h>

#include <asio/ip/address_v4.hpp>
#include <asio/ip/udp.hpp>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "korvo_client/json.h"
#include "korvo_client/tolka/node/node.h"
#include "korvo_p2p/endpoint.h"
#include "korvo_p2p/router.h"
#include "testing/bench_once.h"

namespace korvo_client::tolka::node {
namespace {

// 64 MiB is 67,108,864 bytes, which at 1024 bytes a line makes 65,536 lines for each watch.
constexpr std::size_t kWatchBytes = 64u << 20;
constexpr std::size_t kLineBytes = 1024;

// Gives the same small reply whatever is asked, so the figures are mostly the cost of the node and
// its transport.
class Health final : public Service {
 public:
  std::string debug_text() const override { return "Health"; }
  std::expected<Json, wire::WireError> handle(const std::string&, const std::string&,
                                              const Json&) override {
    return Json{{"name", "bench"}};
  }
};

// A folder for the nodes' keys, removed at the end.
struct Home {
  std::filesystem::path path = [] {
    // `mkdtemp` writes the chosen name over the X's, so it needs a string of its own that it may
    // change.
    std::string pattern = (std::filesystem::temp_directory_path() / "korvo-bench-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(pattern.data()));
  }();
  ~Home() { std::filesystem::remove_all(path); }
};

std::optional<Node> start(const std::filesystem::path& dir) {
  NodeConfig config;
  config.dir = dir;
  // Port 0 lets the system pick a free port, so the two nodes of a case do not collide.
  config.bind_addr = asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0);
  auto node = Node::start(std::move(config), std::make_shared<Health>());
  if (!node) return std::nullopt;
  return std::move(*node);
}

void calls(benchmark::State& state, bool forget_each) {
  // Declared before the nodes and so destroyed after them: the folder goes only when both handles
  // are gone.
  Home home;
  auto a = start(home.path / "a");
  auto b = start(home.path / "b");
  if (!a || !b) return state.SkipWithError("start failed");
  const auto peer = b->addr();
  for (auto _ : state) {
    // Forgetting inside the timed loop puts the new handshake into each measured call. Without it
    // only the first call dials and the rest reuse that connection.
    if (forget_each) a->forget(peer.id);
    if (!a->call(peer, "health", Json::object())) return state.SkipWithError("call failed");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_CallCached(benchmark::State& state) { calls(state, false); }
void BM_CallFreshConnection(benchmark::State& state) { calls(state, true); }

// Answers every stream with 64 MiB of lines, each a JSON string of 1 KiB with its line feed.
class Lines final : public korvo_p2p::ProtocolHandler {
 public:
  Lines() {
    // 1021 x's, two quotes and the line feed make exactly 1024 bytes.
    std::string line = "\"" + std::string(kLineBytes - 3, 'x') + "\"\n";
    // 1,048,576 / 1024 = 1024 lines, so the block is 1 MiB.
    for (std::size_t i = 0; i < (1u << 20) / kLineBytes; ++i) block_ += line;
  }
  ~Lines() override {
    // The threads read `block_` through `this`, so they must end before the members are destroyed.
    for (auto& t : threads_) t.join();
  }
  std::expected<void, korvo_p2p::Error> accept(
      std::shared_ptr<korvo_p2p::Connection> connection) override {
    // Runs until no further stream can be accepted, as when the connection closes; that is the
    // normal end, so success is returned.
    while (auto stream = connection->accept_bi()) {
      std::scoped_lock lock(mu_);
      // The thread owns its stream, which therefore outlives this pass of the loop. `block_` does
      // not change after the constructor, so the threads read it without the lock.
      threads_.emplace_back([this, s = std::move(*stream)]() mutable {
        (void)s.recv->read_to_end(1 << 20);
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(block_.data()),
                              block_.size());
        // 64 writes of the 1 MiB block; a failed write, as when the reader has gone, ends the
        // thread early.
        for (std::size_t sent = 0; sent < kWatchBytes; sent += block_.size()) {
          if (!s.send->write_all(bytes)) return;
        }
        (void)s.send->finish();
        (void)s.send->stopped();
      });
    }
    return {};
  }

 private:
  std::string block_;
  std::mutex mu_;
  std::vector<std::thread> threads_;
};

void BM_WatchNext64MiBOfLines(benchmark::State& state) {
  Home home;
  korvo_p2p::EndpointConfig config;
  config.serve = serve_options({});
  config.bind_addr = asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0);
  auto endpoint = korvo_p2p::Endpoint::bind(std::move(config));
  if (!endpoint) return state.SkipWithError("bind failed");
  const auto peer = (*endpoint)->addr();
  auto lines = std::make_shared<Lines>();
  auto router = korvo_p2p::RouterBuilder(*endpoint).accept(std::string(kAlpn), lines).spawn();
  auto a = start(home.path / "a");
  if (!router || !a) return state.SkipWithError("start failed");
  std::size_t values = 0;
  for (auto _ : state) {
    auto watch = a->watch(peer, "watch", Json::object());
    if (!watch) return state.SkipWithError("watch failed");
    while (true) {
      // The ten seconds apply to each wait for a value, not to the whole watch.
      auto next = watch->next(std::chrono::seconds(10));
      // The end is tested first because it is the one good way out; after it, anything but a JSON
      // value counts as a failure.
      if (std::holds_alternative<WatchEnd>(next)) break;
      if (!std::holds_alternative<Json>(next)) return state.SkipWithError("watch broke");
      ++values;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kWatchBytes));
  // `values` adds up over all iterations, so it is divided back to lines per watch: 65,536 when
  // none is lost.
  state.counters["lines"] = static_cast<double>(values) / static_cast<double>(state.iterations());
  (*router)->shutdown();
}

// Two seconds a case, for steady figures.
const double kCallTime = korvo_testing::bench_min_time(2.0);
// Real time, because much of the work happens on the nodes' threads, which the CPU time of the
// benchmark's own thread would leave out.
BENCHMARK(BM_CallCached)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(kCallTime);
BENCHMARK(BM_CallFreshConnection)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(kCallTime);
BENCHMARK(BM_WatchNext64MiBOfLines)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kCallTime);

}  // namespace
}  // namespace korvo_client::tolka::node
