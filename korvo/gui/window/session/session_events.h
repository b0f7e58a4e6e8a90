// korvo/gui/window/session/session_events.h — the event pump's stretch for the session the window
// shows: what its connection delivered (screens, a lost connection, the daemon's requests for a
// notice, the clipboard, a URL or a sound), the local echo's upkeep, the batched resize and the
// toast timers. Each step is cheap when nothing happened. UI thread, inside the tick.
#pragma once

#include <vector>

#include "korvo_client/connection.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// Step 8: applies a finished attach, then drains the session connection.
bool drain_session_connection(KorvoView& view, korvo_ui::Context& cx);
// The drain's work on what the connection delivered, in order; full frames are moved into the
// screen. True when something drawn changed.
bool apply_session_events(KorvoView& view, korvo_ui::Context& cx,
                          std::vector<korvo_client::connection::SessionEvent> events);
// Step 9: the local echo follows the screen; only for a machine's session.
bool keep_predictions(KorvoView& view, korvo_ui::Context& cx);
// Step 10: sends the window's size once the batch is due, to whoever does not have it yet.
bool send_batched_resize(KorvoView& view, korvo_ui::Context& cx);
// Step 11: ages the toasts; the badge clears while the application is active.
bool age_toasts_and_badge(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
