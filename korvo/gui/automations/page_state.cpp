/*
 * These functions are the transitions of the page's state, and they do no drawing or requests of
 * their own. A refresh goes from `refresh_due` to a request tagged with the current generation and
 * back through `apply_snapshot`, which drops the answer if `set_machine` has raised the generation
 * meanwhile. The lookups read the rows and the detail slot as they stand.
 */
#include "korvo/gui/automations/page_state.h"

#include <algorithm>

namespace korvo::gui::automations {

const AutomationRow* find_row(const AutomationsPage& page, std::string_view id) {
  if (!page.rows) return nullptr;
  auto it = std::ranges::find(*page.rows, id, &AutomationRow::id);
  // The pointer leads into the row vector, so it must not be kept across a call that replaces or
  // clears the rows.
  return it == page.rows->end() ? nullptr : &*it;
}

std::string display_name(const AutomationsPage& page, std::string_view id) {
  const AutomationRow* row = find_row(page, id);
  if (row != nullptr && !row->name.empty()) return row->name;
  return std::string(id);
}

std::optional<bool> enabled_of(const AutomationsPage& page, std::string_view id) {
  if (page.detail_id == id && page.detail) {
    // A detail that is still loading or has failed carries no flag, so the row answers instead.
    if (const auto* loaded = std::get_if<AutomationDetail>(&*page.detail)) return loaded->enabled;
  }
  if (const AutomationRow* row = find_row(page, id)) return row->active;
  return std::nullopt;
}

void set_machine(AutomationsPage& page, const std::string& key) {
  if (page.machine_key == key) return;
  page.machine_key = key;
  ++page.generation;
  page.summary = AutomationSummary{};
  page.rows.reset();
  page.error.reset();
  page.selected.reset();
  page.detail_id.reset();
  page.detail.reset();
  // The old machine's answer will be refused before it can clear this flag, so it has to be
  // cleared here.
  page.in_flight = false;
  page.last_refresh.reset();
}

bool refresh_due(const AutomationsPage& page, bool app_active,
                 std::chrono::steady_clock::time_point now) {
  if (!page.last_refresh) return true;
  const auto elapsed =
      std::max(now - *page.last_refresh, std::chrono::steady_clock::duration::zero());
  return elapsed >= (app_active ? kRefreshActive : kRefreshInactive);
}

bool apply_snapshot(AutomationsPage& page, std::uint64_t generation,
                    std::expected<korvo_client::mission::MissionSnapshot, std::string> snapshot,
                    std::chrono::steady_clock::time_point now) {
  if (generation != page.generation) return false;
  page.in_flight = false;
  // Set for failures too, so a broken connection is retried at the normal interval and not on each
  // check.
  page.last_refresh = now;
  if (snapshot) {
    page.error.reset();
    page.summary = AutomationSummary{
        .next_run_at = snapshot->next_run_at,
        .definitions = snapshot->definitions,
        .enabled = snapshot->enabled,
        .scheduled = snapshot->scheduled,
        .running = snapshot->running,
        .review = snapshot->review,
        .failed = snapshot->failed,
    };
    page.rows = std::move(snapshot->automations);
  } else {
    page.error = std::move(snapshot.error());
  }
  if (page.rows && page.selected && find_row(page, *page.selected) == nullptr) {
    page.selected.reset();
    page.detail_id.reset();
    page.detail.reset();
  }
  return true;
}

void reset(AutomationsPage& page) {
  page.machine_menu_open = false;
  page.selected.reset();
  page.detail_id.reset();
  page.detail.reset();
  page.panel_id.reset();
  page.action_message.clear();
  page.panel_spring = style::PulseState{};
}

}  // namespace korvo::gui::automations
