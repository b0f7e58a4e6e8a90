// Quick open scores every listed path on every keystroke: 20,000 paths of a large checkout.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "korvo/gui/quick_open/quick_open.h"

namespace {

std::vector<std::string> checkout_paths() {
  std::vector<std::string> paths;
  for (int i = 0; i < 20'000; ++i) {
    paths.push_back("src/module_" + std::to_string(i % 200) + "/sub-dir/FileName" +
                    std::to_string(i) + ".rs");
  }
  return paths;
}

void BM_ScoreTwentyThousandPaths(benchmark::State& state) {
  const auto paths = checkout_paths();
  for (auto _ : state) {
    std::uint32_t best = 0;
    for (const auto& path : paths) {
      const auto s = korvo::gui::quick_open::score("smfn17", path);
      if (s.matched && s.score > best) best = s.score;
    }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_ScoreTwentyThousandPaths);

}  // namespace
