// korvo_index/usage_bench.cpp — the per-line cost of reading turn usage, the inner loop of a
// first scan: a Claude assistant line with a few kilobytes of message text and tool input.
#include <benchmark/benchmark.h>

#include <string>

#include "korvo_index/usage.h"

namespace {

std::string assistant_line(std::size_t text_bytes) {
  std::string text;
  while (text.size() < text_bytes)
    text += "Looking at the file, the parser splits \\\"lines\\\" here. ";
  std::string line = R"({"parentUuid":"5b1c","isSidechain":false,"userType":"external",)";
  line += R"("cwd":"/home/a/app","sessionId":"3f2a","version":"2.0.1","gitBranch":"main",)";
  line += R"("message":{"id":"msg_01ABC","type":"message","role":"assistant",)";
  line += R"("model":"claude-sonnet-4-5-20250929","content":[{"type":"text","text":")";
  line += text;
  line += R"("},{"type":"tool_use","id":"toolu_1","name":"Bash","input":{"command":"ls -la"}}],)";
  line += R"("stop_reason":null,"usage":{"input_tokens":4,"cache_creation_input_tokens":2048,)";
  line += R"("cache_read_input_tokens":18000,"output_tokens":512,"service_tier":"standard"}},)";
  line += R"("type":"assistant","uuid":"9d0e","timestamp":"2025-10-01T12:34:56.789Z"})";
  return line;
}

void BM_ClaudeTurnUsage(benchmark::State& state) {
  std::string line = assistant_line(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto turn = korvo_index::scan::claude_turn_usage(line);
    benchmark::DoNotOptimize(turn);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_ClaudeTurnUsage)->Arg(256)->Arg(4096)->Arg(65536);

}  // namespace
