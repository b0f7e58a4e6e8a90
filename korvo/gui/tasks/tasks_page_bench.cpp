// korvo/gui/tasks/tasks_page_bench.cpp — a warm frame of the tasks page with 1,000 tasks: the
// page built afresh from its state, laid out and painted, as the window does every frame while
// the page shows; once as the grouped list with a task's detail open, once in board mode (whose
// body is the board's own and counts the waiting tasks).
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <fmt/format.h>

#include "korvo/gui/tasks/page_render.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::tasks {
namespace {

constexpr int kTasks = 1000;
constexpr float kWidth = 1400, kHeight = 900;

std::vector<Task> thousand_tasks() {
  std::vector<Task> tasks;
  tasks.reserve(kTasks);
  for (int i = 0; i < kTasks; ++i) {
    Task t{.id = fmt::format("t{}", i), .title = fmt::format("Task number {} of the queue", i)};
    t.status = kGroupOrder[static_cast<std::size_t>(i) % kGroupOrder.size()];
    if (i % 3 == 0 && i > 0) t.deps = {fmt::format("t{}", i - 1), fmt::format("t{}", i / 2)};
    if (i % 4 == 0) t.paths = {"src/**", "docs/**"};
    if (i % 5 == 0) t.assignee = static_cast<std::uint32_t>(i);
    t.context = static_cast<std::uint8_t>(i % 100);
    t.updated = 1772703000 - static_cast<std::uint64_t>(i) * 37;
    tasks.push_back(std::move(t));
  }
  return tasks;
}

void warm_frame(benchmark::State& state, bool board) {
  const style::Theme theme = style::default_theme();
  const std::vector<Task> tasks = thousand_tasks();
  TasksPageState page;
  page.selected = "t500";
  korvo_ui::TestWindow t(QSizeF(kWidth, kHeight));
  const PageListeners on{
      .set_filter = [](TaskFilter) {},
      .toggle_group = [](TaskStatus) {},
      .row_click = [](const std::string&) {},
      .new_task = [] {},
      .run_op = [](const std::string&, TaskOp) {},
      .delete_click = [](const std::string&) {},
      .close_detail = [] {},
  };
  t.set_root_render([&](korvo_ui::Window&) {
    const PageInputs in{.theme = theme,
                        .terminal_font = "DejaVu Sans Mono",
                        .now_unix = 1772703000,
                        .now = t.clock().now(),
                        .energy = true,
                        .board = board,
                        .tasks = tasks,
                        .machine_tasks = tasks};
    bool animating = false;
    return korvo_ui::div().size_full().child(render_page(page, in, on, PageSlots{}, animating));
  });
  QImage image(static_cast<int>(kWidth), static_cast<int>(kHeight),
               QImage::Format_ARGB32_Premultiplied);
  {
    QPainter warm(&image);
    t.window().draw(&warm);
  }
  for (auto _ : state) {
    QPainter p(&image);
    t.window().draw(&p);
    benchmark::DoNotOptimize(image.bits());
  }
  state.SetItemsProcessed(state.iterations() * kTasks);
}

void BM_TasksPageListFrame(benchmark::State& state) { warm_frame(state, false); }
void BM_TasksPageBoardFrame(benchmark::State& state) { warm_frame(state, true); }
BENCHMARK(BM_TasksPageListFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TasksPageBoardFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvo::gui::tasks
