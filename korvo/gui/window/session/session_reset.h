// korvo/gui/window/session/session_reset.h — the steps that every change of the window's session
// connection shares (an attach, a reconnect, a disconnect): a fresh local echo, a fresh agent
// feed, and the client state and size a session needs when it comes to the front.
#pragma once

#include <optional>

#include "korvo_client/connection.h"
#include "korvo_client/control.h"
#include "korvo_client/machines.h"

namespace korvo::gui {

class KorvoView;

// The local echo starts over: no predictions, nothing measured, no interrupt owed.
void reset_predictions(KorvoView& view);
// Where the agent feed of a session of `machine` (none: this computer) reads: the machine's SSH
// target, this computer's session socket; none for a machine without SSH, whose daemon only ssh
// reaches (this computer's socket would show and command the wrong one).
std::optional<korvo_client::control::Endpoint> feed_endpoint(
    const KorvoView& view, const std::optional<korvo_client::machines::MachineInfo>& machine);

// Replaces the agent feed with a foreground one for the current endpoint: the machine's SSH
// target, this computer's session socket; none for a machine without SSH.
void restart_agent_feed(KorvoView& view);
// Ends the agent feed (a disconnect); restart_agent_feed starts the next.
void stop_agent_feed(KorvoView& view);
// Sends "in front" (client state 2) and the window's size on `connection`; an open resize batch
// records that the session now has the size. Send failures are dropped: the disconnect that
// follows is what the window acts on.
void bring_to_front(KorvoView& view, const korvo_client::Connection& connection);

}  // namespace korvo::gui
