// Mermaid diagrams cold and cached: the engine's start with its first diagram, a new 20-node
// flowchart through the page and the rasteriser, a cache hit as the UI thread asks every frame,
// and a frame drawing a 3000 px picture at 700 px. Run under xvfb-run with
// QTWEBENGINE_DISABLE_SANDBOX=1; the process's peak memory is printed at the end.
#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>

#include "korvo/gui/mermaid/cache.h"
#include "korvo/gui/mermaid/layout.h"
#include "korvo/gui/mermaid/render_to_image.h"
#include "korvo/gui/mermaid/web/page_layout.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/harness.h"
#include "testing/bench_once.h"

namespace {

using namespace korvo::gui;
using namespace std::chrono_literals;

std::shared_ptr<mermaid::DiagramLayout>& page() {
  static std::shared_ptr<mermaid::DiagramLayout> layout;
  return layout;
}

// Draws `source` on a worker while the UI thread runs its events.
bool draw(const std::string& source) {
  const mermaid::DiagramTheme theme = mermaid::diagram_theme(style::default_theme(), 14);
  auto done = std::async(std::launch::async,
                         [&] { return mermaid::render_to_image(source, theme, page().get()); });
  while (done.wait_for(0ms) != std::future_status::ready) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return done.get().has_value();
}

std::string twenty_nodes(int n) {
  std::string s = "flowchart TD\n";
  for (int i = 0; i < 19; ++i) {
    s += "  N" + std::to_string(i) + "[Step " + std::to_string(i) + " of " + std::to_string(n) +
         "] --> N" + std::to_string(i + 1) + "\n";
  }
  return s;
}

void BM_EngineStartAndFirstDiagram(benchmark::State& state) {
  for (auto _ : state) {
    page() = mermaid::install_page_layout();
    mermaid::set_diagram_layout(page());  // the cache's workers draw through it too
    if (!draw("flowchart LR\n  A[Start] --> B[Done]\n")) state.SkipWithError("did not draw");
  }
}
BENCHMARK(BM_EngineStartAndFirstDiagram)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NewTwentyNodeDiagram(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    if (!draw(twenty_nodes(++n))) state.SkipWithError("did not draw");
  }
}
BENCHMARK(BM_NewTwentyNodeDiagram)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(korvo_testing::bench_min_time(2));

void BM_CachedRenderHit(benchmark::State& state) {
  const std::string source = twenty_nodes(0);
  const style::Theme theme = style::default_theme();
  while (mermaid::cached_render(source, theme, 14).state == mermaid::DiagramState::Pending) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  for (auto _ : state) benchmark::DoNotOptimize(mermaid::cached_render(source, theme, 14));
}
BENCHMARK(BM_CachedRenderHit);

void BM_FrameWithA3000PxPictureAt700(benchmark::State& state) {
  QImage big(3000, 750, QImage::Format_ARGB32_Premultiplied);
  big.fill(qRgb(255, 0, 0));
  korvo_ui::TestWindow window(QSizeF(740, 300));
  window.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().w_full().p(korvo_ui::px(20)).child(
        korvo_ui::img(big, korvo_ui::ObjectFit::Fill)
            .w(korvo_ui::px(3000))
            .max_w(korvo_ui::relative(1))
            .aspect_ratio(4));
  });
  for (auto _ : state) benchmark::DoNotOptimize(window.render_image());
}
BENCHMARK(BM_FrameWithA3000PxPictureAt700)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory of the program (without the engine's renderer process): %ld MB\n",
              usage.ru_maxrss / 1024);
  return 0;
}
