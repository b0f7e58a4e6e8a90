// korvo/gui/window/session/session_commands.h — stopping and deleting this computer's sessions
// from the session menu. A session with a start, stop or delete in flight is busy (the view's
// starting_sessions) and takes no other request. Stopping the window's own session first moves the
// window to another running session; the attach runs on a worker, so the stop waits for it and
// starts only once that attach has moved the window away. UI thread.
//   confirm_session_command(view, cx, "work", /*deleted=*/false);
#pragma once

#include <string>

#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;

// The menu's confirmed stop or delete of `name`: nothing while it is busy; otherwise it becomes
// busy and its command starts. Stopping the window's session with no other session running is
// refused ("{name} is the only running session", an info toast); with one, the window attaches to
// the first other running session in list order and the stop waits for that attach.
void confirm_session_command(KorvoView& view, korvo_ui::Context& cx, const std::string& name,
                             bool deleted);

// Pump (after the session connection events): a stop whose attach has ended starts when the
// window left the session; when that attach failed or a newer one won, the session is no longer
// busy and nothing is stopped.
bool start_stop_after_attach(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
