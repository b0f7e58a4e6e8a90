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

// Twelve tabs with long titles (faded at their width), each with an agent, in a slide.
void BM_TabStripFrame(benchmark::State& state) {
  testing::ShellFixture f;
  testing::RootWindow w(f, QSizeF(1920, 1080));
  KorvoView& v = *w.view;
  for (std::uint16_t i = 1; i <= 12; ++i) {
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
  QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  korvo_ui::Window& window = w.window.window();
  window.draw(&painter);
  for (auto _ : state) {
    v.tab_strip.tab_slide_started = f.clock.now();
    v.tab_strip.tab_slide_offsets["tab-3"] = 120;
    window.request_frame();
    window.draw(&painter);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_TabStripFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui
