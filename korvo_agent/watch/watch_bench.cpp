// How fast a live stream takes the daemon's events: one feed line into the pending window, and
// lines through the whole streaming loop (queue, rotation, window, heartbeat) to a device. A busy
// machine sends ten thousand events a second; the loop must take them with room to spare.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/watch/changes.h"
#include "korvo_agent/watch/streaming.h"
#include "korvo_client/json.h"
#include "korvo_p2p/mem_transport.h"

namespace korvo_agent::watch {
namespace {

std::vector<std::string> output_lines(std::size_t count) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i) {
    std::string pane = "%";
    pane += std::to_string(i % 50);
    std::string line = Json{{"event", "terminal.output_ready"},
                            {"sequence", i},
                            {"data", {{"pane_id", pane}}}}
                           .dump();
    line += '\n';
    lines.push_back(std::move(line));
  }
  return lines;
}

void BM_TakeLine(benchmark::State& state) {
  const auto lines = output_lines(1000);
  Changes changes;
  const TimePoint now = std::chrono::steady_clock::now();
  std::size_t i = 0;
  for (auto _ : state) {
    changes.take_line(lines[i++ % lines.size()], now);
    if (i % 1000 == 0) benchmark::DoNotOptimize(changes.take_due(now + kChangeWindow));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_TakeLine);

// Lines already queued, run through stream_changes until the queue's end.
void BM_StreamLoop(benchmark::State& state) {
  const auto lines = output_lines(static_cast<std::size_t>(state.range(0)));
  auto network = korvo_p2p::MemNetwork::create();
  korvo_p2p::ServeOptions serve;
  serve.alpns = {"bench/1"};
  auto agent = network->bind(korvo_p2p::SecretKey::generate(), std::move(serve));
  const auto device_key = korvo_p2p::SecretKey::generate();
  auto device = network->bind(device_key, {});
  auto dialled = device->connect(agent->addr(), "bench/1");
  auto accepted = agent->accept();
  auto opened = (*dialled)->open_bi();
  (void)opened->send->write_all(std::vector<std::uint8_t>{'\n'});
  auto stream = (*accepted)->accept_bi();
  const std::string id = device_key.public_id().to_string();
  auto auth = *enroll::AuthState::load("", "unused", {id}, 600);
  const StopWatcher watcher(*stream->send);
  for (auto _ : state) {
    auto [tx, rx] = korvo_client::channel::unbounded<std::string>();
    for (const auto& line : lines) (void)tx.try_send(line);
    { [[maybe_unused]] const auto closed = std::move(tx); }
    benchmark::DoNotOptimize(
        stream_changes(rx, watcher, *auth, steady_clock(), id, *stream->send));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StreamLoop)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvo_agent::watch
