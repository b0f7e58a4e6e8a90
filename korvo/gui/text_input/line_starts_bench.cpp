// korvo/gui/text_input/line_starts_bench.cpp — the line-start table of a large text: 20,000
// lines, about 1.2 MB, in one run and in runs of 4 KiB.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/text_input/editor_ops.h"

namespace korvo::gui::text_input {
namespace {

// The growing number varies the line length from 51 to 55 bytes, so line starts are not evenly
// spaced.
std::string large_text() {
  std::string text;
  for (int i = 0; i < 20000; ++i) {
    text += "    const value_" + std::to_string(i) + " = compute(left, right) + offset;\n";
  }
  return text;
}

void BM_LineStartsOneRun(benchmark::State& state) {
  const std::string text = large_text();
  const std::string_view runs[] = {text};
  // DoNotOptimize keeps the unused result from letting the compiler drop the call. The text is
  // built before the loop and is not timed.
  for (auto _ : state) benchmark::DoNotOptimize(line_starts(runs));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LineStartsOneRun);

void BM_LineStartsManyRuns(benchmark::State& state) {
  const std::string text = large_text();
  std::vector<std::string_view> runs;
  // The cuts ignore line ends, so a line can straddle two runs; substr shortens the last run to
  // what is left. The runs are views, so text must outlive them.
  for (std::size_t at = 0; at < text.size(); at += 4096) {
    runs.push_back(std::string_view(text).substr(at, 4096));
  }
  for (auto _ : state) benchmark::DoNotOptimize(line_starts(runs));
  // Both benchmarks report the same byte count per iteration, which makes their throughput
  // directly comparable.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LineStartsManyRuns);

}  // namespace
}  // namespace korvo::gui::text_input
