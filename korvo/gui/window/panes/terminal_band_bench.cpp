// korvo/gui/window/panes/terminal_band_bench.cpp — a padding band under a busy row: 240 columns
// with 120 colour changes, built into its shape and its element, with and without pane gaps.
#include <benchmark/benchmark.h>

#include "korvo/gui/terminal/internal/frame_fixture.h"
#include "korvo/gui/window/panes/terminal_band.h"

namespace korvo::gui {
namespace {

// The band points at this object's own frame and theme, so a BusyRow has to stay where it was
// built: the band in a copy would still point into the first one.
struct BusyRow {
  BusyRow() : frame(terminal::internal::blank_frame(240, 2)) {
    for (std::uint16_t c = 0; c < 240; ++c) {
      // Columns 0 and 1 take the first colour, 2 and 3 the second, and so on, which gives 120 runs
      // of two cells in row 0, the row the band reads.
      frame.cells[c].bg = 0x02000000 | ((c / 2) % 2 == 0 ? 0x203040u : 0x604020u);
    }
    layout.frames = {{terminal::FrameRect{0, 0, 119, 1}, 0, 0},
                     {terminal::FrameRect{120, 0, 239, 1}, 24, 0}};
    band.frame = &frame;
    band.theme = &theme;
    band.column_count = 240;
    band.cell_width = 8;
    band.left_padding = 12;
    band.right_padding = 12;
    band.band_height = 12;
  }
  korvo_protocol::frame::FrameData frame;
  terminal::ThemeTokens theme = terminal::default_theme_tokens();
  terminal::FrameLayout layout;
  TerminalBand band;
};

void BM_TerminalBandShape(benchmark::State& state) {
  BusyRow row;
  // With the argument at 1, row 0 lies inside the rectangle, so the 8 px inset and the offset
  // lookups are measured too. The layout shifts columns 120 to 239 by 24 px.
  if (state.range(0) != 0) {
    row.band.layout = &row.layout;
    row.band.pane_gaps = true;
    row.band.frame_rect = terminal::FrameRect{0, 0, 239, 1};
  }
  for (auto _ : state) benchmark::DoNotOptimize(terminal_band_shape(row.band));
}
BENCHMARK(BM_TerminalBandShape)->ArgName("gaps")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Each iteration computes the shape again inside render_terminal_band, so this time includes the
// work measured above, without gaps.
void BM_TerminalBandElement(benchmark::State& state) {
  BusyRow row;
  for (auto _ : state) benchmark::DoNotOptimize(render_terminal_band(row.band));
}
BENCHMARK(BM_TerminalBandElement)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui
