// korvo/gui/stats/stats_bench.cpp — what the statistics page costs: one read of its figures (the
// hourly query of the year and the months, the two totals and the four breakdowns) over two years
// of hourly usage on three machines, for each window of days, which runs on a worker, and the
// part of a reload that stays on the UI thread; the heat map over three years of days and the
// hour clock, built and drawn; and one frame of the filled page in the window.
//   build/bench/korvo/gui/stats/korvo_stats_bench
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <QtCore/QCoreApplication>

#include "korvo/gui/stats/stats_load.h"
#include "korvo/gui/stats/stats_page_state.h"
#include "korvo/gui/stats/stats_render.h"
#include "korvo/gui/stats/stats_test_support.h"
#include "korvo/gui/stats/stats_window_state.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_index/store.h"
#include "korvo_ui/app.h"
#include "korvo_ui/harness.h"
#include "testing/bench_once.h"
#include "testing/temp_dir.h"

namespace korvo::gui::stats {
namespace {

namespace fs = std::filesystem;

constexpr int kDays = 730;
const char* const kMachines[] = {"local", "m1", "m2"};
const char* const kModels[] = {"claude-sonnet-4-5", "claude-opus-4-1", "gpt-5"};

// index.db with one session a day on each machine, each with a bucket in every hour of its day
// (52,560 hourly rows), ending now; made once.
const fs::path& two_years() {
  static const korvo_testing::TempDir dir;
  static const fs::path path = [] {
    const std::int64_t last_hour = testing::unix_now() / 3600;
    std::vector<korvo_index::store::SessionWithUsage> items;
    for (int day = 0; day < kDays; ++day) {
      for (int m = 0; m < 3; ++m) {
        auto item = testing::used(kMachines[m], fmt::format("{}-{}", kMachines[m], day),
                                  fmt::format("/work/project-{}", day % 9), 0, 0);
        item.second.clear();
        for (int h = 0; h < 24; ++h) {
          korvo_index::UsageBucket b;
          b.model = kModels[(day + h) % 3];
          b.hour = last_hour - (kDays - 1 - day) * 24 - (23 - h);
          b.input = 1000 + h;
          b.output = 200;
          b.cache_read = 5000;
          b.cache_write = 300;
          b.turns = 1 + h % 4;
          item.second.push_back(b);
        }
        items.push_back(std::move(item));
      }
    }
    testing::write_usage(dir.path(), items);
    return dir.path() / "index.db";
  }();
  return path;
}

void BM_ReloadStats(benchmark::State& state) {
  StatsPage page;
  page.window = kUsageRanges[static_cast<std::size_t>(state.range(0))];
  const std::int64_t now = testing::unix_now();
  load_stats(page, two_years(), now);  // the handle is opened by the first read and kept
  for (auto _ : state) {
    load_stats(page, two_years(), now);
    benchmark::DoNotOptimize(page.stats);
  }
  if (page.error) state.SkipWithError(page.error->c_str());
  if (page.stats) state.counters["days"] = static_cast<double>(page.stats->days.size());
}
BENCHMARK(BM_ReloadStats)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// What a reload leaves on the UI thread: lending the handle and handing the read to the
// executor. The read and the taking of its result are left out of the timing.
void BM_ReloadStatsOnTheUiThread(benchmark::State& state) {
  testing::StatsTestWindow w(QSizeF(1400, 1000));
  fs::copy_file(two_years(), w.f.config_dir() / "index.db", fs::copy_options::overwrite_existing);
  w.v().settings.index_agents = true;
  w.v().pages.get<StatsWindow>().open = true;
  w.stats().window = UsageRange::Week;
  for (auto _ : state) {
    reload_stats(w.v());
    state.PauseTiming();
    korvo_ui::App::wait_for_background();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  if (w.stats().error) state.SkipWithError(w.stats().error->c_str());
}
// Each iteration waits for its read (untimed): a fixed count keeps the run short.
BENCHMARK(BM_ReloadStatsOnTheUiThread)
    ->Iterations(korvo_testing::bench_iterations(20))
    ->Unit(benchmark::kMicrosecond);

// A day with turns on each of three years of days, and turns in every hour.
UsageStats three_years_of_days() {
  UsageStats s;
  s.today = testing::unix_now() / 86400;
  for (std::int64_t d = 0; d < 3 * 365; ++d) {
    s.days[s.today - d] = {static_cast<std::uint64_t>(1 + d % 37), static_cast<std::uint64_t>(d * 1000)};
  }
  for (std::size_t h = 0; h < 24; ++h) s.clock[h] = 10 + h * 7;
  return s;
}

// The ACTIVITY and PROMPTS BY HOUR panels' element trees (arg 0), and a frame of them laid out
// and painted (arg 1).
void BM_ActivityPanels(benchmark::State& state) {
  const UsageStats stats = three_years_of_days();
  const style::Theme theme = style::default_theme();
  const StatsLook look{theme, 13};
  auto build = [&] {
    return korvo_ui::div()
        .size_full()
        .flex()
        .flex_row()
        .child(render_heat_map(look, stats))
        .child(render_hour_clock(look, stats));
  };
  if (state.range(0) == 0) {
    for (auto _ : state) benchmark::DoNotOptimize(build());
    return;
  }
  korvo_ui::TestWindow t(QSizeF(1600, 500));
  t.set_root_render([&](korvo_ui::Window&) { return build(); });
  QImage image(1600, 500, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    t.window().build();
    QPainter p(&image);
    t.window().draw(&p);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_ActivityPanels)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole window with the page open on the figures of 30 days; the texts of the tiles, panels
// and lists are made from the statistics on every frame.
void BM_StatsPageInWindow(benchmark::State& state) {
  testing::StatsTestWindow w(QSizeF(1400, 1000));
  w.v().settings.index_agents = true;
  w.v().pages.get<StatsWindow>().open = true;
  w.stats().window = UsageRange::Month;
  load_stats(w.stats(), two_years(), testing::unix_now());
  if (!w.stats().stats) {
    state.SkipWithError("no statistics");
    return;
  }
  w.redraw();
  QImage image(1400, 1000, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&image);
    w.w.window.window().draw(&p);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_StatsPageInWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui::stats
