// korvo/gui/style/style_bench.cpp — the cost of the kit's custom elements in a steady frame: a
// window of 500 cells with hover fills, against the same cells with a plain background.
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>


#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/meter.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using korvo_ui::px;

// 20 cells of 30 px and 25 rows of 24 px fill the 600 × 600 px window exactly, 500 cells in all.
constexpr int kColumns = 20, kRows = 25;

korvo_ui::Element grid(bool tinted, bool meters) {
  auto root = korvo_ui::div().size_full().flex().flex_col();
  for (int r = 0; r < kRows; ++r) {
    auto row = korvo_ui::div().id("row-" + std::to_string(r)).flex().h(px(24));
    for (int c = 0; c < kColumns; ++c) {
      auto cell = korvo_ui::div().id("cell-" + std::to_string(c)).w(px(30)).h(px(24));
      if (meters) cell.relative().child(meter_fill(Rgba{0, 0.5f, 1, 1}, 0.5f));
      if (tinted) {
        row.child(
            tinted_child(std::move(cell), Rgba{0.1f, 0.1f, 0.1f, 1}, Rgba{0.2f, 0.2f, 0.3f, 1}, 2));
      } else {
        // The same colour as the first one given to tinted_child, so the two runs differ in how
        // the background is painted, not in its resting colour.
        row.child(std::move(cell).bg(to_hsla(Rgba{0.1f, 0.1f, 0.1f, 1})).rounded(px(8)));
      }
    }
    root.child(std::move(row));
  }
  return root;
}

void frame(benchmark::State& state, bool tinted, bool meters) {
  // Window, root and image are set up outside the timed loop. No pointer event is sent, so hover
  // fills are measured at rest.
  korvo_ui::TestWindow t(QSizeF(kColumns * 30, kRows * 24));
  t.set_root_render([=](korvo_ui::Window&) { return grid(tinted, meters); });
  QImage image(kColumns * 30, kRows * 24, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&image);
    t.window().draw(&p);
    benchmark::DoNotOptimize(image.bits());
  }
  // Counts cells, not frames: one iteration adds 500 items.
  state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}

void BM_PlainCells(benchmark::State& s) { frame(s, false, false); }
void BM_HoverFillCells(benchmark::State& s) { frame(s, true, false); }
// Meter cells keep the plain background, so the difference from BM_PlainCells is the price of the
// meters.
void BM_MeterCells(benchmark::State& s) { frame(s, false, true); }
BENCHMARK(BM_PlainCells)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverFillCells)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeterCells)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui::style

