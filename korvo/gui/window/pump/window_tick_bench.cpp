// The cost of one idle tick of a main window: what every window pays twenty times a second while
// the application is active and nothing happens.
#include <benchmark/benchmark.h>

#include "korvo/gui/window/testing/window_test_support.h"

namespace korvo::gui {
namespace {

void BM_IdleWindowTick(benchmark::State& state) {
  testing::ShellFixture f;
  auto view = f.open_window();
  f.tick(view);
  for (auto _ : state) {
    f.clock.advance(std::chrono::milliseconds(50));
    benchmark::DoNotOptimize(f.tick(view));
  }
}
BENCHMARK(BM_IdleWindowTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui

