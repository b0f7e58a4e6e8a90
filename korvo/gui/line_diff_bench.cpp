// korvo/gui/line_diff_bench.cpp — the line diff on a 10,000-line file with 1% of its lines
// changed, spread over the file, as an editor gutter recomputes it after edits.
#include <random>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "korvo/gui/line_diff.h"

namespace {

void BM_DiffLines10kOnePercent(benchmark::State& state) {
  constexpr int kLines = 10'000;
  std::mt19937 rng(7);
  std::string old_text;
  std::string new_text;
  for (int i = 0; i < kLines; ++i) {
    std::string line = fmt::format("    value_{} = compute({}, {});", i, i * 7, i % 13);
    old_text += line;
    old_text += '\n';
    // One line in a hundred is rewritten.
    new_text += rng() % 100 == 0 ? line + " // changed" : line;
    new_text += '\n';
  }
  std::size_t added = 0;
  for (auto _ : state) {
    auto changes = korvo::gui::line_diff::diff_lines(old_text, new_text);
    added = changes.added;
    benchmark::DoNotOptimize(changes);
  }
  state.counters["added"] = static_cast<double>(added);
}
BENCHMARK(BM_DiffLines10kOnePercent)->Unit(benchmark::kMicrosecond);

}  // namespace
