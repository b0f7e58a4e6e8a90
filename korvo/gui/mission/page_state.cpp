/*
 * Keeps the mission page's state consistent while fetch answers, machine switches and selections
 * change it. The generation number ties an answer to the state it was asked for: refresh() and
 * reset_for_machine() raise it, and apply_fetch() turns away an answer that carries another
 * number. Both also clear last_fetch, which makes fetch_due() true whatever the interval. The
 * selection is kept as an id and looked up again in the listed rows, so it survives a new snapshot
 * only while its row is still listed.
 */
#include "korvo/gui/mission/page_state.h"

#include <algorithm>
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
  // If the next fetch fails, this snapshot stays with its flag set, so fetch_interval() gives 600
  // ms for the retry.
  if (snapshot) snapshot->refreshing = true;
}

void MissionPageState::reset_for_machine(std::optional<std::string> machine) {
  machine_key = std::move(machine);
  ++generation;
  snapshot.reset();
  prompts.clear();
  dismissed.clear();
  error.reset();
  selection.reset();
  pending_close.reset();
  answer_mode = false;
  in_flight = false;
  refresh_requested = true;
  last_fetch.reset();
}

bool MissionPageState::apply_fetch(std::uint64_t fetched_generation,
                                   jobs::Outcome<jobs::MissionFetch> fetch,
                                   std::chrono::steady_clock::time_point now) {
  // Tested before any write: a late answer must not clear the in_flight mark of a newer fetch.
  if (fetched_generation != generation) return false;
  in_flight = false;
  // Set for a failure too, so that a failing fetch is retried after an interval and not at once.
  last_fetch = now;
  if (fetch) {
    error.reset();
    prompts = std::move(fetch->prompts);
    snapshot = std::move(fetch->snapshot);
  } else {
    error = std::move(fetch.error());
  }
  // Must run after the snapshot is replaced, since selected_row() searches the current rows.
  if (selection && !selected_row(*this)) {
    selection.reset();
    answer_mode = false;
  }
  return true;
}

std::chrono::milliseconds fetch_interval(const MissionPageState& page, bool app_active) {
  if (page.snapshot && page.snapshot->refreshing) return kRefreshingInterval;
  return app_active ? kActiveInterval : kInactiveInterval;
}

bool fetch_due(const MissionPageState& page, bool app_active,
               std::chrono::steady_clock::time_point now) {
  if (!page.last_fetch) return true;
  const auto elapsed =
      std::max(now - *page.last_fetch, std::chrono::steady_clock::duration::zero());
  return elapsed >= fetch_interval(page, app_active);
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
  // Selecting the same row again must not end an answer being typed.
  if (id == page.selection) return;
  page.selection = std::move(id);
  page.answer_mode = false;
  page.pending_close.reset();
}

std::size_t resume_index(std::string_view id) {
  // Searched from the end because earlier parts may hold colons themselves.
  const auto colon = id.rfind(':');
  if (colon == std::string_view::npos) return 0;
  const std::string_view digits = id.substr(colon + 1);
  std::size_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // from_chars stops at the first character that is no digit, so "2x" parses as 2 but fails the
  // end test. Empty digits and a number too large for size_t set ec. All of these give 0, the same
  // as a real index of 0.
  if (ec != std::errc{} || end != digits.data() + digits.size()) return 0;
  return n;
}

}  // namespace korvo::gui::mission
