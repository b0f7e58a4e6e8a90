#include "korvo/gui/mission/page_state.h"

#include <charconv>

namespace korvo::gui::mission {

void MissionPageState::close() {
  answer_mode = false;
  pending_close.reset();
  selection.reset();
  pane_motion = style::PulseState{};
  status_text.clear();
}

void MissionPageState::refresh() {
  in_flight = false;
  refresh_requested = true;
  last_fetch.reset();
  ++generation;
  if (snapshot) snapshot->refreshing = true;
}

std::vector<ListedRow> listed_rows(const MissionPageState& page) {
  if (!page.snapshot) return {};
  return agent_rows(page.snapshot->rows, page.dismissed);
}

std::optional<SelectedRow> selected_row(const MissionPageState& page) {
  if (!page.selection) return std::nullopt;
  for (const ListedRow& listed : listed_rows(page)) {
    if (listed.id == *page.selection) return SelectedRow{listed.id, *listed.row};
  }
  return std::nullopt;
}

void select_row(MissionPageState& page, std::optional<std::string> id) {
  if (id == page.selection) return;
  page.selection = std::move(id);
  page.answer_mode = false;
  page.pending_close.reset();
}

std::size_t resume_index(std::string_view id) {
  const auto colon = id.rfind(':');
  if (colon == std::string_view::npos) return 0;
  const std::string_view digits = id.substr(colon + 1);
  std::size_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc{} || end != digits.data() + digits.size()) return 0;
  return n;
}

}  // namespace korvo::gui::mission
