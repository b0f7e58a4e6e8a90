// korvo/gui/orchestration/board_render_bench.cpp — a warm frame of the orchestration board as the
// window draws it while the board shows: 200 cards and 300 arrows on a 4000 × 3000 canvas
// scrolled into its middle, built afresh from the state, laid out and painted.
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <fmt/format.h>

#include "korvo/gui/orchestration/board_render.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::orchestration {
namespace {

using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;

constexpr int kCards = 200;
constexpr int kColumns = 14;
constexpr float kWidth = 1400, kHeight = 900;

void BM_BoardWarmFrame(benchmark::State& bench) {
  const style::Theme theme = style::default_theme();
  std::vector<Task> tasks;
  BoardState state;
  std::vector<Link> links;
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
  for (int i = 0; links.size() < 101; i += 2) {  // with the deps, 300 arrows
    links.emplace_back(fmt::format("t{}", i), fmt::format("t{}", (i + 17) % kCards));
  }
  const std::vector<CardShown> shown(tasks.size(),
                                     CardShown{AgentRow{"Claude Code", "claude", false}, "api"});
  std::set<std::string, std::less<>> collapsed{"t3", "t40", "t77"};
  std::map<std::string, Instant, std::less<>> toggled_at;
  korvo_ui::TestWindow t(QSizeF(kWidth, kHeight));
  t.set_root_render([&](korvo_ui::Window&) {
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
  QImage image(static_cast<int>(kWidth), static_cast<int>(kHeight),
               QImage::Format_ARGB32_Premultiplied);
  t.draw();
  t.scroll_at(QPointF(700, 450), QPointF(-1300, -1050));
  {
    QPainter warm(&image);
    t.window().draw(&warm);
  }
  for (auto _ : bench) {
    QPainter p(&image);
    t.window().draw(&p);
    benchmark::DoNotOptimize(image.bits());
  }
  bench.SetItemsProcessed(bench.iterations() * kCards);
}
BENCHMARK(BM_BoardWarmFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvo::gui::orchestration
