/*
 * Sorts references instead of rows, so that the drawn table and the key navigation share one order
 * without copying the rows.
 */
#include "korvo/gui/automations/list_order.h"

#include <algorithm>

#include "korvo/gui/sort_orders.h"

namespace korvo::gui::automations {

std::vector<RowRef> sorted_rows(std::span<const korvo_client::mission::AutomationRow> rows) {
  std::vector<RowRef> sorted(rows.begin(), rows.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](RowRef a, RowRef b) { return automation_row_less(a.get(), b.get()); });
  return sorted;
}

std::vector<std::string> copy_row_ids(std::span<const RowRef> rows) {
  std::vector<std::string> ids;
  ids.reserve(rows.size());
  for (RowRef row : rows) ids.push_back(row.get().id);
  return ids;
}

std::vector<std::string> collect_row_ids(
    const std::optional<std::vector<korvo_client::mission::AutomationRow>>& rows) {
  if (!rows) return {};
  // The sorted references live only until this call returns; the ids are copies, so the result
  // does not depend on `rows` afterwards.
  return copy_row_ids(sorted_rows(*rows));
}

}  // namespace korvo::gui::automations
