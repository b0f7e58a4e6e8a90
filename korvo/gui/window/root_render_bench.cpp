// The cost of one warm frame of a main window's root (build, layout and paint) with three toasts
// and a confirmation prompt over it: what the window pays for every frame of a fade.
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

}  // namespace
}  // namespace korvo::gui
