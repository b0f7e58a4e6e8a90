#include "korvo/gui/automations/page_state.h"

#include <algorithm>

namespace korvo::gui::automations {

const AutomationRow* find_row(const AutomationsPage& page, std::string_view id) {
  if (!page.rows) return nullptr;
  auto it = std::ranges::find(*page.rows, id, &AutomationRow::id);
  return it == page.rows->end() ? nullptr : &*it;
}

std::string display_name(const AutomationsPage& page, std::string_view id) {
  const AutomationRow* row = find_row(page, id);
  if (row != nullptr && !row->name.empty()) return row->name;
  return std::string(id);
}

std::optional<bool> enabled_of(const AutomationsPage& page, std::string_view id) {
  if (page.detail_id == id && page.detail) {
    if (const auto* loaded = std::get_if<AutomationDetail>(&*page.detail)) return loaded->enabled;
  }
  if (const AutomationRow* row = find_row(page, id)) return row->active;
  return std::nullopt;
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
