// korvo/gui/mission/page_state.h — mission control's state, one record per window, held by the
// window and read and written on the UI thread only: the last snapshot and the budget, the
// selection and the close that waits for confirmation, the detail pane's spring and answer mode,
// and what the poll step keeps to know when to fetch. Whether the page is showing is the window's
// page flag; the page's workers answer on the window's mission topic.
//   if (auto row = mission::selected_row(page)) act_on(row->row.pane);
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "korvo/gui/jobs/mission_messages.h"
#include "korvo/gui/mission/agent_rows.h"
#include "korvo/gui/style/springs.h"
#include "korvo_client/mission.h"

namespace korvo::gui::mission {

using korvo_client::mission::MissionRow;
using korvo_client::mission::MissionSnapshot;

// How long a shown page waits between fetches: 0.6 s while the daemon says it is refreshing,
// else 2 s while the application is active and 10 s while it is not.
inline constexpr std::chrono::milliseconds kRefreshingInterval{600};
inline constexpr std::chrono::seconds kActiveInterval{2};
inline constexpr std::chrono::seconds kInactiveInterval{10};

struct MissionPageState {
  std::optional<double> budget;              // US dollars, the daemon's `mission_budget`
  std::optional<MissionSnapshot> snapshot;   // the last one read, none before the first
  std::string status_text;                   // the busy line of a running action; empty when idle
  std::optional<std::string> error;          // the last failed fetch's text
  std::optional<std::string> selection;      // the selected row's id
  std::optional<std::string> pending_close;  // the live row whose close waits for a second press
  // The machine the contents belong to (an absent name is this computer); unset at first.
  std::optional<std::optional<std::string>> machine_key;
  std::optional<std::chrono::steady_clock::time_point> last_fetch;  // none: fetch next tick
  style::PulseState pane_motion;                                    // the detail pane's slide
  std::map<std::string, std::string> prompts;  // pane id → the line a blocked agent waits on
  std::unordered_set<std::string> dismissed;   // hidden resumable sessions' row ids
  std::uint64_t generation = 0;                // fetch answers of another generation are dropped
  bool in_flight = false;
  bool refresh_requested = false;
  bool details_open = false;
  bool answer_mode = false;  // the detail pane's answer field has the keys
  bool machine_menu_open = false;

  // What leaving the page clears: answer mode, the pending close, the selection, the busy line;
  // the pane's spring rests closed at once. The window clears its page flag with it.
  void close();
  // The manual refresh: the next tick fetches, asking the daemon to refresh first; a fetch still
  // running is outdated; the button reads "Refreshing" until the next snapshot says otherwise.
  void refresh();
  // The window shows another machine (an absent name is this computer): the contents, the
  // questions, the dismissed sessions and the row marks go, the generation grows so that answers
  // for the old machine are dropped, and the next fetch runs at once, refreshing first.
  void reset_for_machine(std::optional<std::string> machine);
  // A fetch answer of this generation: the snapshot and questions replace the old ones and the
  // error goes, or the error is kept beside the old snapshot; a selection no longer listed goes.
  // False (nothing changed) for an answer of another generation.
  bool apply_fetch(std::uint64_t fetched_generation,
                   jobs::Outcome<jobs::MissionFetch> fetch,
                   std::chrono::steady_clock::time_point now);
};

// The listed rows of the snapshot (none without one), dismissed sessions left out.
std::vector<ListedRow> listed_rows(const MissionPageState& page);

// The wait before the next fetch of `page`.
std::chrono::milliseconds fetch_interval(const MissionPageState& page, bool app_active);
// Whether a fetch is due at `now`: none has run yet, or one interval has passed. A last fetch
// after `now` (the clock stepped back) counts as no time passed.
bool fetch_due(const MissionPageState& page, bool app_active,
               std::chrono::steady_clock::time_point now);

// The selected row as a copy, with its id; none when nothing is selected or it is not listed.
struct SelectedRow {
  std::string id;
  MissionRow row;
};
std::optional<SelectedRow> selected_row(const MissionPageState& page);

// Selects `id` (none clears): a selection that changes ends answer mode and drops a pending
// close.
void select_row(MissionPageState& page, std::optional<std::string> id);

// The number after the last colon of a resumable row's id ("resume:claude:w1:2" gives 2); 0 when
// there is none.
std::size_t resume_index(std::string_view id);

}  // namespace korvo::gui::mission
