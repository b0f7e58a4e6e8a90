// korvo/gui/orchestration/board_render_bench.cpp — a warm frame of the orchestration board: 200
// cards and 300 arrows on a 4000 × 3000 canvas scrolled into its middle, the board built afresh
// from its state and laid out; then painted as the window flushes a steady frame (only what
// changed), and painted whole.
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <fmt/format.h>

#include "korvo/gui/orchestration/board_render.h"
#include "korvo/gui/style/dot_grid.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::orchestration {
namespace {

using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;

constexpr int kCards = 200;
constexpr int kColumns = 14;
constexpr float kWidth = 1400, kHeight = 900;

struct BoardScene {
  BoardScene() {
    for (int i = 0; i < kCards; ++i) {
      Task t{.id = fmt::format("t{}", i), .title = fmt::format("Task number {} of the board", i)};
      t.status = i % 4 == 0 ? TaskStatus::Running : TaskStatus::Queued;
      t.prompt = "Change the parser so that   it reads\tthe new format and keep the old one";
      t.context = static_cast<std::uint8_t>(i % 100);
      t.updated = 1772703000 - static_cast<std::uint64_t>(i) * 37;
      if (i > 0) t.deps = {fmt::format("t{}", i - 1)};  // 199 dependencies
      tasks.push_back(std::move(t));
      state.positions[fmt::format("t{}", i)] = {32.0f + static_cast<float>(i % kColumns) * 270,
                                                32.0f + static_cast<float>(i / kColumns) * 190};
    }
    for (int i = 0; links.size() < 101; i += 2) {  // with the dependencies, 300 arrows
      links.emplace_back(fmt::format("t{}", i), fmt::format("t{}", (i + 17) % kCards));
    }
    shown.assign(tasks.size(), CardShown{AgentRow{"Claude Code", "claude", false}, "api"});
    t.set_root_render([this](korvo_ui::Window&) {
      const BoardInputs in{.theme = theme,
                           .now_unix = 1772703000,
                           .now = t.clock().now(),
                           .tasks = tasks,
                           .machine_tasks = tasks,
                           .links = links,
                           .shown = shown,
                           .selected = std::string("t100"),
                           .collapsed = &collapsed,
                           .toggled_at = &toggled_at};
      bool animating = false;
      return korvo_ui::div().flex().size_full().child(
          render_board(state, in, BoardListeners{}, animating));
    });
    t.draw();
    t.advance(std::chrono::seconds(1));  // the fades have ended
    t.scroll_at(QPointF(700, 450), QPointF(-1300, -1050));
    image.fill(Qt::transparent);
    t.repaint_damage(image);
  }

  style::Theme theme = style::default_theme();
  std::vector<Task> tasks;
  BoardState state;
  std::vector<Link> links;
  std::vector<CardShown> shown;
  std::set<std::string, std::less<>> collapsed{"t3", "t40", "t77"};
  std::map<std::string, Instant, std::less<>> toggled_at;
  korvo_ui::TestWindow t{QSizeF(kWidth, kHeight)};
  QImage image{static_cast<int>(kWidth), static_cast<int>(kHeight),
               QImage::Format_ARGB32_Premultiplied};
};

// As the window draws while the board shows and nothing moves: build, lay out, flush the damage.
void BM_BoardWarmFrame(benchmark::State& bench) {
  BoardScene scene;
  for (auto _ : bench) {
    scene.t.window().request_frame();
    benchmark::DoNotOptimize(scene.t.repaint_damage(scene.image));
  }
  bench.SetItemsProcessed(bench.iterations() * kCards);
}
BENCHMARK(BM_BoardWarmFrame)->Unit(benchmark::kMillisecond);

// The same frame painted whole (a window's first frame, or one after a resize).
void BM_BoardFullRepaint(benchmark::State& bench) {
  BoardScene scene;
  for (auto _ : bench) {
    QPainter p(&scene.image);
    scene.t.window().draw(&p);
    benchmark::DoNotOptimize(scene.image.bits());
  }
  bench.SetItemsProcessed(bench.iterations() * kCards);
}
BENCHMARK(BM_BoardFullRepaint)->Unit(benchmark::kMillisecond);

// The dot grid alone over the window's part of the canvas.
void BM_BoardDotGrid(benchmark::State& bench) {
  QImage image(static_cast<int>(kWidth), static_cast<int>(kHeight),
               QImage::Format_ARGB32_Premultiplied);
  for (auto _ : bench) {
    QPainter p(&image);
    style::dot_grid_paint(p, QRectF(-1300, -1050, 4000, 3000), korvo_ui::hsla(0, 0, 0.5f, 0.7f),
                          24);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_BoardDotGrid)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvo::gui::orchestration
