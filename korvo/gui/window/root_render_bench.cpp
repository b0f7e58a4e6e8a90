// The cost of one warm frame of a main window's root (build, layout and paint) with three toasts
// and a confirmation prompt over it: what the window pays for every frame of a fade; and with a
// full tab strip, whose tabs are rebuilt in every frame, while its reorder slide runs.
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "korvo/gui/window/root_test_support.h"

namespace korvo::gui {
namespace {

void BM_WarmRootFrame(benchmark::State& state) {
  testing::ShellFixture f;
  testing::RootWindow w(f, QSizeF(1240, 780));
  for (const char* message : {"pushed main", "agent pi is waiting", "tab 3 closed"}) {
    w.view->toasts.push(ToastLevel::Info, std::nullopt, message, f.clock.now());
  }
  w.view->menu_prompt = InlineDialog{
      DeleteWorktree{"/home/ana/work/korvo-wt", "local", "2", "korvo-wt", "pi", true},
      "Delete Worktree", "", ""};
  QImage image(1240, 780, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  korvo_ui::Window& window = w.window.window();
  window.draw(&painter);
  for (auto _ : state) {
    window.request_frame();
    window.draw(&painter);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_WarmRootFrame)->Unit(benchmark::kMicrosecond);

// A frame of a window with a strip of N tabs with long titles (faded at their width), from the
// build to the repainted damage, while the third tab slides back into place at 60 frames a
// second; N = 0 is the same window without tabs, so the difference is what the strip costs.
void BM_TabStripFrame(benchmark::State& state) {
  testing::ShellFixture f;
  testing::RootWindow w(f, QSizeF(1920, 1080));
  KorvoView& v = *w.view;
  const auto count = static_cast<std::uint16_t>(state.range(0));
  for (std::uint16_t i = 1; i <= count; ++i) {
    korvo_client::control::Tab tab;
    tab.index = i;
    tab.tab_id = "tab-" + std::to_string(i);
    tab.agent = "zsh";
    tab.cwd = "/home/ana/work/korvo/src/gui/window/" + std::to_string(i);
    tab.panes = static_cast<std::uint16_t>(i % 4);
    tab.active = i == 1;
    v.lists.tabs.push_back(tab);
  }
  v.lists.tabs_received = true;
  QImage backing(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  w.window.window().damage_all();
  w.window.repaint_damage(backing);
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 20 == 0) {
      v.tab_strip.tab_slide_started = f.clock.now();
      v.tab_strip.tab_slide_offsets["tab-3"] = 240;
    }
    f.clock.advance(std::chrono::milliseconds(16));
    w.window.window().request_frame();
    benchmark::DoNotOptimize(w.window.repaint_damage(backing));
  }
}
BENCHMARK(BM_TabStripFrame)->Arg(0)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui
