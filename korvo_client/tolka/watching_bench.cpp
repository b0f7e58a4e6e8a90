// korvo_tolka_agent_bench — the watcher's work per line, apart from the network: a watch line
// that the node has parsed, read as a step (classified once, from the parsed value), and the
// fold of events into a conversation's picture (deltas streaming in, and a finished item landing
// at the end of a long conversation).
#include <benchmark/benchmark.h>

#include <string>

#include "korvo_client/json.h"
#include "korvo_client/tolka/watch_event.h"
#include "korvo_client/tolka/watched.h"

namespace korvo_client::tolka::watch {
namespace {

// An item event as an agent sends it when it finishes an answer of about 1 KiB.
std::string item_line(std::uint64_t id) {
  Json item = {{"id", id},
               {"role", "assistant"},
               {"text", std::string(1000, 'x')},
               {"tools", Json::array({"bash", "read"})},
               {"at", 1700000000}};
  return Json{{"event", {{"type", "item"}, {"item", item}}}}.dump();
}

TranscriptItem item(std::uint64_t id) {
  TranscriptItem i;
  i.id = id;
  i.role = ItemRole::Assistant;
  i.text = std::string(200, 'x');
  return i;
}

// What Watching::next does with each line after the node has read it: the node's parse, then
// the step read from the parsed value.
void BM_ParseAndClassifyItemLine(benchmark::State& state) {
  const std::string line = item_line(7);
  for (auto _ : state) {
    Json parsed = parse_json_or_discarded(line);
    auto step = read_parsed_line(parsed);
    benchmark::DoNotOptimize(step);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_ParseAndClassifyItemLine);

void BM_ApplyDelta(benchmark::State& state) {
  Watched watched;
  for (auto _ : state) {
    watched.apply(WatchEvent{WatchEvent::Delta{"a few words "}});
    if (watched.live.size() > (1u << 20)) watched.live.clear();
  }
}
BENCHMARK(BM_ApplyDelta);

// A finished item after the newest of `range(0)` items: the common case of a live conversation.
void BM_ApplyItemAtTheEnd(benchmark::State& state) {
  const auto held = static_cast<std::uint64_t>(state.range(0));
  Watched base;
  for (std::uint64_t id = 1; id <= held; ++id) base.items.push_back(item(id));
  Watched watched = base;
  std::uint64_t next = held + 1;
  for (auto _ : state) {
    watched.apply(WatchEvent{WatchEvent::Item{item(next++)}});
    if (watched.items.size() > 2 * held) {
      state.PauseTiming();
      watched = base;
      next = held + 1;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ApplyItemAtTheEnd)->Arg(200)->Arg(10000);

}  // namespace
}  // namespace korvo_client::tolka::watch
