// korvo_client/json_bench.cpp — the cost of reading a daemon's or a peer's JSON: one wide object
// of small records, 2,000 and 200,000 members: the shape that made the library's own builder
// quadratic.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "korvo_client/json.h"

namespace {

std::string wide_object(int members) {
  std::string text = "{";
  for (int i = 0; i < members; ++i) {
    text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":{\"v\":" + std::to_string(i) + "}";
  }
  return text + "}";
}

void BM_ParseJsonWideObject(benchmark::State& state) {
  const std::string text = wide_object(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto parsed = korvo_client::parse_json(text);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseJsonWideObject)->Arg(2000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
