/*
 * Turns the tasks' dependency depths into columns and their sorted order into rows, then lets
 * places stored on the canvas override the result. The layout needs its steps in order: index by
 * id, depths, sort, then rows. Drawing takes the automatic places as an input, so they must be
 * computed first and from the same tasks.
 */
#include "korvo/gui/tasks/board_layout.h"

#include <algorithm>
#include <vector>

#include "korvo/gui/sort_orders.h"
#include "korvo/gui/tasks/dependencies.h"

namespace korvo::gui::tasks {

using korvo_client::tasks::Task;

// At size 13 a card is 248 × 124, with gaps of 72 across and 24 down.
BoardMetrics BoardMetrics::for_font_size(float f) {
  auto at_least_8 = [](float px) { return std::max(px, 8.0f); };
  return BoardMetrics{.card_width = at_least_8(f + 235),
                      .card_height = at_least_8(f + 111),
                      .column_gap = at_least_8(f + 59),
                      .row_gap = at_least_8(f + 11),
                      .margin = 32};
}

BoardPlaces board_layout(std::span<const Task* const> tasks, const BoardMetrics& metrics) {
  TasksById by_id;
  by_id.reserve(tasks.size());
  for (const Task* task : tasks) by_id[task->id] = task;

  DepthMemo depths;
  std::unordered_set<std::string> visiting;
  // Every depth must be in the memo before the sort, because the comparison reads it; sharing the
  // memo also lets later tasks reuse earlier results.
  for (const Task* task : tasks) dependency_depth(task->id, by_id, depths, visiting);

  std::vector<const Task*> order(tasks.begin(), tasks.end());
  std::stable_sort(order.begin(), order.end(), [&](const Task* a, const Task* b) {
    return task_order_less(depths, a->id, b->id);
  });

  std::unordered_map<std::uint32_t, std::uint32_t> rows_taken;
  BoardPlaces places;
  places.reserve(order.size());
  for (const Task* task : order) {
    const std::uint32_t depth = depths[task->id];
    // A depth seen for the first time starts at 0, so its first card takes row 0 and the count
    // moves on.
    const std::uint32_t row = rows_taken[depth]++;
    // At size 13, depth 1 and row 2 give x = 32 + 320 = 352 and y = 32 + 2 × 148 = 328.
    places[task->id] = orchestration::BoardPoint{
        .x = metrics.margin + (metrics.card_width + metrics.column_gap) * static_cast<float>(depth),
        .y = metrics.margin + (metrics.card_height + metrics.row_gap) * static_cast<float>(row)};
  }
  return places;
}

BoardPlaces board_positions(std::span<const Task* const> tasks, const BoardPlaces& automatic,
                            const orchestration::MachineCanvas& canvas) {
  BoardPlaces places;
  places.reserve(tasks.size());
  for (const Task* task : tasks) {
    if (auto stored = canvas.positions.find(task->id); stored != canvas.positions.end()) {
      places[task->id] = stored->second;
    } else if (auto placed = automatic.find(task->id); placed != automatic.end()) {
      // A task found in neither map gets no entry, so callers cannot count on one unless
      // `automatic` covers all the tasks.
      places[task->id] = placed->second;
    }
  }
  return places;
}

}  // namespace korvo::gui::tasks
