// korvo/gui/window/session/session_list.h — the pump's upkeep of this computer's session list and
// the window's small pending requests: the endpoint selection, the window's own sidebar layout, the
// results of session starts, stops and deletes, the rescan of the sessions, and the machine the
// window showed when the application last quit. UI thread (steps 21 to 24).
#pragma once

#include <chrono>

#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// How often this computer's sessions are listed again while the application is active, and
// while it is not.
inline constexpr std::chrono::seconds kSessionRescanActive{2};
inline constexpr std::chrono::seconds kSessionRescanInactive{10};

// When the sessions are next listed.
std::chrono::steady_clock::time_point session_rescan_due(const KorvoView& view);

// Step 21: a settled endpoint selection is cleared; a window without a sidebar layout of its own
// takes the daemon's, without the agents dock, and publishes it.
bool settle_pending_selections(KorvoView& view, korvo_ui::Context& cx);
// Step 22: a started session is attached; a deleted one loses its label and icon; failures
// are shown ("couldn't start {name}: {error}").
bool apply_session_commands(KorvoView& view, korvo_ui::Context& cx);
// Step 23: lists the sessions again once the rescan is due and no listing runs.
bool rescan_sessions(KorvoView& view, korvo_ui::Context& cx);
// Step 24: shows the machine the window showed at the last quit, once the window is attached
// here and the machine list says whether it is there.
bool apply_handover(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
