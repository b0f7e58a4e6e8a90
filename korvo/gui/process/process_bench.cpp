// korvo/gui/process/process_bench.cpp — what the process page costs on the UI thread each second
// and each frame: one sample folded with 200 threads (40 kinds), and one frame of the page with a
// full history, 200 threads and a log of 300 calls, built, laid out and painted.
//   build/bench/korvo/gui/process/korvo_process_bench
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <vector>

#include <fmt/format.h>

#include "korvo/gui/process/process_render.h"
#include "korvo/gui/process_monitor.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::process {
namespace {

using namespace std::chrono_literals;
using korvo_client::process::ThreadUsage;
using Clock = std::chrono::steady_clock;

// The names repeat every 40 threads, so most kinds have five threads; thread 0 has an empty name,
// which leaves kind 0 with four. extra raises each thread's CPU time by the same amount, so two
// calls give samples that differ only there.
std::vector<ThreadUsage> many_threads(std::chrono::nanoseconds extra) {
  std::vector<ThreadUsage> out;
  for (std::uint64_t i = 0; i < 200; ++i) {
    out.push_back({.name = i == 0 ? "" : fmt::format("korvo-kind-{}", i % 40),
                   .cpu = std::chrono::milliseconds(i * 7) + extra,
                   .id = 1000 + i,
                   .running = i % 9 == 0});
  }
  return out;
}

void BM_ApplySample200Threads(benchmark::State& state) {
  ProcessMonitor m;
  // Both samples are built before the timed loop, so the cost of formatting names is not measured.
  // Alternating them means that no sample repeats the one before it.
  const auto a = many_threads(0ms), b = many_threads(3ms);
  Clock::time_point t{};
  MonitorCounters counters{};
  bool flip = false;
  for (auto _ : state) {
    // Time is simulated: each round is one second later, however fast the loop runs. The process's
    // CPU time grows by the same second, which amounts to one core fully used.
    t += 1s;
    counters[kTicks] += 4;
    apply_sample(m, t, 1000, {.cpu = t.time_since_epoch(), .resident = 300 << 20, .threads = 200},
                 flip ? a : b, counters);
    flip = !flip;
    benchmark::DoNotOptimize(m.threads.data());
  }
}
BENCHMARK(BM_ApplySample200Threads)->Unit(benchmark::kMicrosecond);

void BM_PageFrameFullHistory(benchmark::State& state) {
  ProcessMonitor m;
  Clock::time_point t{};
  for (int i = 0; i < 130; ++i) {
    t += 1s;
    // CPU time grows by 300 ms per simulated second, or 30% of a core, and memory moves between
    // 300 and 316 MiB, so the graphs have a changing line to draw.
    apply_sample(m, t, 1000,
                 {.cpu = std::chrono::milliseconds(i * 300), .resident = (300u + i % 17) << 20,
                  .threads = 200},
                 many_threads(std::chrono::milliseconds(i)), {});
  }
  std::vector<korvo_client::netlog::NetlogEntry> log;
  for (int i = 0; i < 300; ++i) {
    // Start times fall as i grows, so the newest call comes first. Every fifth call shares the
    // label "call 0", and every eleventh failed.
    log.push_back({.label = fmt::format("call {}", i % 5 == 0 ? 0 : i),
                   .detail = "api.github.com",
                   .started = t - std::chrono::seconds(i),
                   .took = std::chrono::milliseconds(40 + i),
                   .ok = i % 11 != 0,
                   .kind = static_cast<korvo_client::netlog::Kind>(i % 4)});
  }
  const style::Theme theme = style::default_theme();
  const ProcessPageInputs in{.theme = theme,
                             .ui_size = 13,
                             .monitor = m,
                             .log = log,
                             .now = t,
                             .process_start = t - 3600s,
                             .process_id = 1000,
                             .scroll = {},
                             .on_close = {}};
  korvo_ui::TestWindow w(QSizeF(1400, 900));
  // The callback holds the inputs by reference, so they are declared before the window and outlive
  // it.
  w.set_root_render([&](korvo_ui::Window&) { return render_process_page(in); });
  QImage image(1400, 900, QImage::Format_ARGB32_Premultiplied);
  // Only drawing is timed; the history, log and window are set up once above.
  for (auto _ : state) {
    QPainter p(&image);
    w.window().draw(&p);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_PageFrameFullHistory)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui::process
