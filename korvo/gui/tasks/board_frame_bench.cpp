// One frame of the orchestration board's logic at 1,000 tasks with three dependencies each: the
// automatic layout, pruning the stored canvas, the drawn positions, the arrows and their
// geometry and cut-control midpoints.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "korvo/gui/orchestration/board_geometry.h"
#include "korvo/gui/orchestration/board_graph.h"
#include "korvo/gui/orchestration/board_store.h"
#include "korvo/gui/tasks/board_layout.h"

namespace {

using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;
namespace orchestration = korvo::gui::orchestration;
namespace tasks = korvo::gui::tasks;

// Dependencies point only to lower numbers, so the graph has no cycle, and the step of 1 links all
// the tasks into one long chain. The first 31 tasks have fewer than three: t0 has none and t7 has
// two, t6 and t0.
std::vector<Task> board_tasks() {
  constexpr int kTasks = 1000;
  std::vector<Task> list(kTasks);
  for (int i = 0; i < kTasks; ++i) {
    list[i].id = fmt::format("t{}", i);
    list[i].status = i % 3 == 0 ? TaskStatus::Merged : TaskStatus::Queued;
    for (int back : {1, 7, 31}) {
      if (i >= back) list[i].deps.push_back(fmt::format("t{}", i - back));
    }
  }
  return list;
}

void BM_BoardFrame(benchmark::State& state) {
  const std::vector<Task> list = board_tasks();
  std::vector<const Task*> refs;
  // The pointers refer into `list`, which is const and outlives the loop, so they stay valid for
  // every iteration.
  for (const Task& task : list) refs.push_back(&task);
  const auto metrics = tasks::BoardMetrics::for_font_size(13);
  orchestration::BoardStore store;
  auto& canvas = store.canvas_for_machine("local");
  // Every tenth task gets a stored place, so the position step takes both its stored and its
  // automatic branch.
  for (int i = 0; i < 100; ++i) canvas.positions[fmt::format("t{}", i * 10)] = {1, 1};
  // Twenty links, from t0 → t2 to t950 → t952. They span two tasks, a distance that no dependency
  // has.
  for (int i = 0; i + 2 < 1000; i += 50) {
    canvas.links.emplace_back(fmt::format("t{}", i), fmt::format("t{}", i + 2));
  }
  for (auto _ : state) {
    const auto automatic = tasks::board_layout(refs, metrics);
    store.prune("local", list);
    const auto places = tasks::board_positions(refs, automatic, store.canvas_for_machine("local"));
    orchestration::CardRects cards;
    for (const Task* task : refs) {
      // `at` throws for a missing id; it finds them all because the automatic layout was made from
      // the same `refs`.
      const auto& at = places.at(task->id);
      cards.add(task->id, {at.x, at.y, metrics.card_width, metrics.card_height});
    }
    const auto edges = orchestration::board_edges(list, store.canvas_for_machine("local").links);
    float sum = 0;
    for (const auto& edge : edges) {
      if (auto geometry = orchestration::connector_geometry(cards, edge)) {
        sum += orchestration::connector_midpoint(*geometry).x;
      }
    }
    // Keeps the sum observable, so the compiler cannot drop the geometry work as unused.
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
