// korvo_client/tolka/mention/mentioned_bench.cpp — finding mentions in a channel line, as the
// peer service does for every plain line it stores: a 16 KB line (the most a line may hold) of
// prose with a mention every 200 bytes, and one of nothing but signs, against 20 agent names.
// Reported as lines per second and bytes per second.
//   build/bench/korvo_client/tolka/korvo_tolka_mention_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "korvo_client/tolka/mention/mentioned.h"

namespace {

std::vector<std::string> agent_names() {
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("agent-" + std::to_string(i) + "-helper");
  return names;
}

void run_mentioned(benchmark::State& state, const std::string& line) {
  const std::vector<std::string> names = agent_names();
  for (auto _ : state) {
    benchmark::DoNotOptimize(korvo_client::tolka::mention::mentioned(line, names));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}

void MentionedInProse(benchmark::State& state) {
  std::string line;
  for (int i = 0; line.size() < 16384 - 200; ++i) {
    line += "Ünïcode prose about the release, with numbers 12 and words; @agent-" +
            std::to_string(i % 25) + "-helper, have a look at this. ";
    line.resize(line.size() + (200 - line.size() % 200) % 200, ' ');
  }
  run_mentioned(state, line);
}
BENCHMARK(MentionedInProse);

void MentionedInSigns(benchmark::State& state) { run_mentioned(state, std::string(16384, '@')); }
BENCHMARK(MentionedInSigns);

}  // namespace
