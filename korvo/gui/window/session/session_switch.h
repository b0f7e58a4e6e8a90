// korvo/gui/window/session/session_switch.h — moving the window to a session on another endpoint. A
// pick of a parked endpoint becomes a pending focus: the target's daemon is told which session and
// size to prepare (its screen arrives tagged with the request's generation), and the window then
// swaps its own session with the parked one as one unit. A pick of an endpoint that is not
// connected waits as a pending connect until its link is parked. UI thread; the pump drives the
// waits (steps 13, 16 and 18).
//   select_session(view, cx, "build-box", std::nullopt, "%3");
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// A switch is judged this long after it began: done when the target has a screen and spoke
// since, else cancelled.
inline constexpr std::chrono::seconds kSwitchWait{8};

// A focus request for a session on another endpoint, until the window shows it.
struct PendingFocus {
  std::optional<std::string> endpoint;  // none: this computer
  std::optional<std::string> session;
  std::optional<std::string> pane;
  std::chrono::steady_clock::time_point started{};
  std::uint64_t generation = 0;  // the number the target's prepared screen carries
  bool sent = false;             // the target was asked to prepare it
  bool ready = false;            // that screen arrived: the switch completes on this tick
};

// What to show once the connect of an endpoint that is not linked yet succeeds.
struct PendingConnect {
  std::optional<std::string> endpoint;
  std::optional<std::string> session;
  std::optional<std::string> pane;
};

// The session rows' reorder animation: each moved row's offset when it began, which eases out
// over kRowSettleTime.
struct RowSettle {
  std::optional<std::chrono::steady_clock::time_point> start;
  std::map<std::string, float, std::less<>> offsets;  // by session name
};
inline constexpr std::chrono::milliseconds kRowSettleTime{340};

// The displacement left of the row of session `name`: its recorded offset times the damped
// spring's remainder, 0 without an animation, for a row without an offset and from its end on.
float row_settle_offset(const RowSettle& settle, std::string_view name,
                        std::chrono::steady_clock::time_point now);

// A workspace the person just picked, shown as selected before the daemon says so.
struct OptimisticWorkspace {
  std::optional<std::string> endpoint;
  std::string path;
  std::chrono::steady_clock::time_point at{};
};
// How long the pick wins over the daemon's own flag.
inline constexpr std::chrono::seconds kOptimisticSelection{4};

// The pane focus last asked of the feed, with when.
struct FocusRequest {
  std::optional<std::string> endpoint;
  std::string pane;
  std::chrono::steady_clock::time_point at{};
};

// Asks the shown session's daemon for `session` (a session switch by name).
void request_session(KorvoView& view, const std::string& session);
// Records the request and asks the agent feed to focus `pane`.
void focus_pane_via_feed(KorvoView& view, korvo_ui::Context& cx, std::string_view pane);
// Focuses a pane of a session on an endpoint: at once on the shown endpoint, else as a pending
// focus ("switching to {label}…") that the pump carries out.
void focus_pane(KorvoView& view, korvo_ui::Context& cx, std::optional<std::string> endpoint,
                std::optional<std::string> session, std::optional<std::string> pane);
// Ends a pending focus: its target goes back to the background.
void settle_pending_focus(KorvoView& view);

// The person picked an endpoint, maybe a session of it and a pane: shown at once, switched to,
// or connected first. A machine the window does not know shows "unknown machine `{name}`".
void select_session(KorvoView& view, korvo_ui::Context& cx, std::optional<std::string> endpoint,
                    std::optional<std::string> session, std::optional<std::string> pane);
// Swaps the shown session with the pending focus's parked one. Nothing when the target is no
// longer parked.
void switch_session(KorvoView& view, korvo_ui::Context& cx);

// Shows or hides the left sidebar: a change of the session's sidebar layout, published to every
// daemon, with the screen frozen while the reveal springs from where it stands.
void toggle_left_sidebar(KorvoView& view, korvo_ui::Context& cx);

// Starts a new session on this computer under a name no session has.
void new_session(KorvoView& view, korvo_ui::Context& cx);

// The endpoints the sidebar lists: this computer first, then in list order every machine (but
// one named "local") that is on show or parked.
std::vector<std::optional<std::string>> visible_endpoints(const KorvoView& view);
// The visible endpoint whose key is `key`, if any.
std::optional<std::optional<std::string>> endpoint_for_key(const KorvoView& view,
                                                           const std::string& key);
// Whether `endpoint` is being switched to, connected for a pick, or connected.
bool endpoint_matches_selection(const KorvoView& view, const std::optional<std::string>& endpoint);
// Whether the window shows `endpoint`, or the person's pending pick is it.
bool is_current_endpoint(const KorvoView& view, const std::optional<std::string>& endpoint);
// Whether the machine is on show, parked or connecting.
bool endpoint_known(const KorvoView& view, const std::string& name);
// Whether the workspace at `path` (whose daemon flag is `selected`) shows as selected: the
// person's pick while it is fresher than kOptimisticSelection (or the clock went back), else the
// daemon's flag on the current endpoint.
bool is_selected_workspace(const KorvoView& view, const std::optional<std::string>& endpoint,
                           const std::string& path, bool selected,
                           std::chrono::steady_clock::time_point now);
// An item's name as a list shows it: as it stands on this computer, "{name} ({label})" on a
// machine.
std::string endpoint_label_or(const KorvoView& view, const std::optional<std::string>& endpoint,
                              const std::string& item);

// Pump step 13: completes a switch whose prepared screen arrived.
bool complete_ready_switch(KorvoView& view, korvo_ui::Context& cx);
// Pump step 16: a pending connect whose endpoint is now linked becomes its focus; the endpoint
// pick made before the window was visible is applied (a pick older than 20 s is dropped).
bool apply_pending_connect(KorvoView& view, korvo_ui::Context& cx);
// Pump step 18: asks the target to prepare the switch once it is live, and judges it after
// kSwitchWait.
bool drive_pending_switch(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
