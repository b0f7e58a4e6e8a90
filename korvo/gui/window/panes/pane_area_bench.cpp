// The cost of one pane-area frame for a tab split into four panes of 240 × 70 cells: the grid
// metrics, the frame layout with its dividers and pixel rectangles, and the grid element with
// its rows brought up to date. Warm: nothing changed since the last frame (a cursor blink or
// a hover). Changed: every row differs (a full-screen program redrawing), the worst case.
#include <benchmark/benchmark.h>

#include <memory>

#include "korvo/gui/window/panes/four_panes_bench_support.h"
#include "korvo/gui/window/panes/pane_geometry.h"
#include "korvo/gui/window/panes/pane_render.h"

namespace korvo::gui {
namespace {

using korvo_protocol::frame::FrameData;

constexpr float kCellWidth = 8;

void pane_area_frame(benchmark::State& state, bool change_rows) {
  FrameData frame = testing::four_pane_screen();
  const terminal::ThemeTokens theme = terminal::default_theme_tokens();
  auto surface = std::make_shared<terminal::PaneSurface>();
  const bool gaps = state.range(0) != 0;
  std::uint32_t tick = 0;
  for (auto _ : state) {
    if (change_rows) {
      ++tick;
      for (std::size_t r = 1; r + 1 < frame.height; ++r) {
        frame.cells[r * frame.width + 5].bg = 0x02000000u | (tick & 0xFF);
      }
    }
    PaneFrameSet set = pane_frame_set(&frame, kCellWidth, gaps, 0);
    MetricsInputs mi;
    mi.viewport_width = 4000;
    mi.viewport_height = 2500;
    mi.cell_width = kCellWidth;
    mi.pane_gaps = gaps;
    mi.frames = &set;
    const PaneMetrics m = pane_layout_metrics(mi);
    PaneRenderInputs in;
    in.frame = &frame;
    in.theme = &theme;
    in.font_family = "DejaVu Sans Mono";
    in.first_visible_row = 1;
    in.rows = m.rows;
    in.cols = m.cols;
    in.cell_width = m.cell_width;
    in.line_height = m.line_height;
    in.frames = &set;
    in.pane_gaps = gaps;
    benchmark::DoNotOptimize(render_pane(std::move(in), surface, 1));
  }
}

void BM_PaneAreaFrameWarm(benchmark::State& state) { pane_area_frame(state, false); }
void BM_PaneAreaFrameAllRowsChanged(benchmark::State& state) { pane_area_frame(state, true); }
BENCHMARK(BM_PaneAreaFrameWarm)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaneAreaFrameAllRowsChanged)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvo::gui
