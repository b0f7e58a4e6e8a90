// korvo/gui/automations/page_state.h — the automations page's state, one record per window, held
// by the window and read and written on the UI thread only: the daemon's last list and counters,
// the selection and the detail panel's slot, the outcome line of the last action, and the panel's
// opening spring. The window reaches the page through this header alone.
//   if (auto enabled = automations::enabled_of(page, id)) pause_or_enable(id, !*enabled);
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo/gui/style/springs.h"
#include "korvo_client/mission.h"

namespace korvo::gui::automations {

using korvo_client::mission::AutomationDetail;
using korvo_client::mission::AutomationRow;

// The counters of the snapshot's automation summary; all 0 and no next run before the first one.
struct AutomationSummary {
  std::optional<std::uint64_t> next_run_at{};
  std::uint32_t definitions = 0;
  std::uint32_t enabled = 0;
  std::uint32_t scheduled = 0;
  std::uint32_t running = 0;
  std::uint32_t review = 0;
  std::uint32_t failed = 0;
  friend bool operator==(const AutomationSummary&, const AutomationSummary&) = default;
};

// The detail panel's result: on its way, failed with the daemon's text, or loaded.
struct DetailLoading {
  friend bool operator==(const DetailLoading&, const DetailLoading&) = default;
};
struct DetailError {
  std::string text;
  friend bool operator==(const DetailError&, const DetailError&) = default;
};
using DetailResult = std::variant<DetailLoading, DetailError, AutomationDetail>;

struct AutomationsPage {
  AutomationSummary summary;
  std::optional<std::vector<AutomationRow>> rows;  // none until the machine's first snapshot
  std::optional<std::string> error;                // the last failed refresh's text
  std::string action_message;                      // the last run / pause / enable outcome
  std::optional<std::string> selected;
  // The id the panel shows: follows `selected` and keeps the last id while the panel closes.
  std::optional<std::string> panel_id;
  std::optional<std::string> detail_id;  // whose detail `detail` is (loading or loaded)
  std::optional<DetailResult> detail;
  std::optional<std::chrono::steady_clock::time_point> last_refresh;  // none: refresh next tick
  style::PulseState panel_spring;
  std::optional<std::string> machine_key;
  std::uint64_t generation = 0;
  bool in_flight = false;
  bool machine_menu_open = false;
};

// The row with `id`, or null.
const AutomationRow* find_row(const AutomationsPage& page, std::string_view id);

// The name people read for automation `id`: its row's name when that is not empty, else the id.
std::string display_name(const AutomationsPage& page, std::string_view id);

// Whether `id` is enabled: the loaded detail's flag when the detail slot holds `id`'s, else its
// row's; none when neither exists.
std::optional<bool> enabled_of(const AutomationsPage& page, std::string_view id);

// How long the shown page waits between refreshes: 3 s, 15 s while the application is inactive.
inline constexpr std::chrono::seconds kRefreshActive{3};
inline constexpr std::chrono::seconds kRefreshInactive{15};

// The window shows machine `key`: a new key starts over (summary, rows, error, selection, detail
// and the running refresh go; the generation grows, so answers for the old machine are dropped).
// The same key changes nothing.
void set_machine(AutomationsPage& page, const std::string& key);
// Whether a refresh is due at `now`: none has run, or the interval has passed since the last. A
// last refresh after `now` (the clock stepped back) counts as no time passed.
bool refresh_due(const AutomationsPage& page, bool app_active,
                 std::chrono::steady_clock::time_point now);
// A snapshot answer of `generation`: the summary and rows replace the old ones and the error goes,
// or the error is kept beside the old rows; a selection no longer listed goes with its detail.
// False (nothing changed) for an answer of another generation.
bool apply_snapshot(AutomationsPage& page, std::uint64_t generation,
                    std::expected<korvo_client::mission::MissionSnapshot, std::string> snapshot,
                    std::chrono::steady_clock::time_point now);

// What closing the page clears (the window clears the page's open flag with it): the menu, the
// selection, the detail and the action line go; the panel is closed at rest at once (no slide).
// The summary and rows stay for the next opening on the same machine.
void reset(AutomationsPage& page);

}  // namespace korvo::gui::automations
