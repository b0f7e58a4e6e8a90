// korvo/gui/appearances/font_picker_bench.cpp — the cost of a frame of the Appearances window with
// the interface font picker open over a long family list: the page built afresh, the picker's
// option rows, laid out and painted, as the window does on every frame while the picker shows.
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <string>
#include <vector>

#include "korvo/gui/appearances/appearances_page.h"
#include "korvo_ui/harness.h"
#include "korvo_ui/window.h"
#include "testing/temp_dir.h"

namespace korvo::gui::appearances {
namespace {

constexpr float kWidth = 640, kHeight = 600;

std::vector<std::string> families(int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back("Family " + std::to_string(100000 + i));
  return out;
}

void BM_FontPickerFrame(benchmark::State& state) {
  korvo_ui::TestWindow t(QSizeF(kWidth, kHeight));
  korvo_testing::TempDir config;
  const auto names = families(static_cast<int>(state.range(0)));
  AppearancesInputs in{.config_dir = config.path(),
                       .shared_settings = SharedSettings(settings::Settings{}),
                       .daemon_target = std::nullopt,
                       .window_is_dark = [] { return true; },
                       .font_families = [&names] { return names; }};
  auto page =
      korvo_ui::Entity<AppearancesPage>::create(t.app(), t.app(), t.window(), std::move(in));
  t.set_root(page);
  page->toggle_font_picker(FontSlot::Interface);
  QImage image(static_cast<int>(kWidth), static_cast<int>(kHeight),
               QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&image);
    t.window().request_frame();
    t.window().draw(&p);
    benchmark::DoNotOptimize(image.bits());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FontPickerFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui::appearances
