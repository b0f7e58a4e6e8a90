// Quick open scores every listed path on every keystroke: 20,000 paths of a large checkout.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "korvo/gui/quick_open/score.h"

namespace {

// Folder numbers repeat every 200 files while file numbers stay unique: i = 217 gives
// "src/module_17/sub-dir/FileName217.rs".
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
    std::int32_t best = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      // The query is already lower case and free of spaces, as score_candidate needs, so
      // normalising is not part of the measured time.
      const auto s = korvo::gui::quick_open::score_candidate("smfn17", i, paths[i]);
      if (s && *s > best) best = *s;
    }
    // Without a use of `best` the compiler could drop the scoring loop.
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_ScoreTwentyThousandPaths);

}  // namespace
