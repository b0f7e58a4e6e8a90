// korvo/gui/automations/list_order.h — the order the automations page lists the daemon's
// automations in, and the ids its up and down keys walk, so that the keys follow the list as drawn.
//   for (const AutomationRow& row : automations::sorted_rows(rows)) draw(row);
//   auto next = mission::step_selection(automations::collect_row_ids(page.rows), selected, +1);
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "korvo_client/mission.h"

namespace korvo::gui::automations {

using RowRef = std::reference_wrapper<const korvo_client::mission::AutomationRow>;

// The rows in list order (automation_row_less), a stable sort: rows equal by state, next run and
// name keep the daemon's order. The references point into `rows`.
std::vector<RowRef> sorted_rows(std::span<const korvo_client::mission::AutomationRow> rows);

// The ids of the rows, copied, in the order given.
std::vector<std::string> copy_row_ids(std::span<const RowRef> rows);

// The ids of the page's rows in list order; empty while the page holds no list.
std::vector<std::string> collect_row_ids(
    const std::optional<std::vector<korvo_client::mission::AutomationRow>>& rows);

}  // namespace korvo::gui::automations
