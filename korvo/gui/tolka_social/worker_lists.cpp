/*
 * Turns saved target texts into rows in one pass; duplicates stay as separate rows, and empty
 * input gives an empty list.
 */
#include "korvo/gui/tolka_social/worker_lists.h"

#include "korvo/gui/tolka_social/chat_text.h"

namespace korvo::gui::tolka_panel {

std::vector<WorkerRow> collect_worker_rows(std::span<const std::string> saved_targets) {
  std::vector<WorkerRow> rows;
  for (const std::string& saved : saved_targets) {
    if (auto id = tolka_chat::saved_target_id(saved)) {
      rows.push_back({std::move(id->first), std::move(id->second)});
    }
  }
  return rows;
}

}  // namespace korvo::gui::tolka_panel
