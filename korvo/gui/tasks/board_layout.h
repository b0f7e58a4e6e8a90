// korvo/gui/tasks/board_layout.h — the automatic places of the task cards on the orchestration
// board: a task stands one column right of the deepest task it depends on, and the cards of a
// column stack downwards in task order. Sizes follow the UI font size.
//   auto places = tasks::board_layout(page_tasks, tasks::BoardMetrics::for_font_size(13));
#pragma once

#include <span>
#include <string>
#include <unordered_map>

#include "korvo/gui/orchestration/canvas_file.h"
#include "korvo_client/tasks.h"

namespace korvo::gui::tasks {

// Card and gap sizes in px for one frame.
struct BoardMetrics {
  float card_width = 0;
  float card_height = 0;
  float column_gap = 0;
  float row_gap = 0;
  float margin = 32;

  // The sizes at UI font size f: cards (f + 235) × (f + 111), gaps f + 59 across and f + 11
  // down, none below 8 px; a 32 px margin.
  static BoardMetrics for_font_size(float f);
};

using BoardPlaces = std::unordered_map<std::string, orchestration::BoardPoint>;

// The top-left corner of every task's card. Depth d puts a card in column d; within a column
// cards take rows 0, 1, … in task_order_less order (depth, the id's number, the id), and every
// task takes its row, also one whose card the person placed elsewhere. A later task with the id
// of an earlier one replaces it in the dependency graph.
BoardPlaces board_layout(std::span<const korvo_client::tasks::Task* const> tasks,
                         const BoardMetrics& metrics);

// Where each task's card is drawn: the place stored in the machine's canvas when the person put
// it there, else its automatic place from `automatic`.
BoardPlaces board_positions(std::span<const korvo_client::tasks::Task* const> tasks,
                            const BoardPlaces& automatic,
                            const orchestration::MachineCanvas& canvas);

}  // namespace korvo::gui::tasks
