// korvo/gui/ui_playground/ui_playground_bench.cpp — one frame of the whole playground page at
// interface font size 13: the render of all its sections, layout and paint. The skeletons' pulse
// and the glides redraw the page every frame for seconds, so this is a steady cost.
#include <benchmark/benchmark.h>

#include <chrono>

#include "korvo/gui/ui_playground/ui_playground_view.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::ui_playground {
namespace {

void BM_PlaygroundPageFrame(benchmark::State& state) {
  korvo_ui::TestWindow t(QSizeF(820, 740));
  settings::Settings s;
  s.ui_font_size = 13;
  auto view = korvo_ui::Entity<UiPlaygroundView>::create(t.app(), t.app(), t.window(),
                                                         style::default_theme(), SharedSettings(s));
  view->self = view.downgrade();
  t.set_root(view);
  t.draw();
  for (auto _ : state) {
    view.notify();
    t.advance(std::chrono::milliseconds(16));
    benchmark::DoNotOptimize(t.paint_whole());
  }
}
BENCHMARK(BM_PlaygroundPageFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvo::gui::ui_playground
