// korvo/gui/search/session_resume.h — Continue and Fork of an indexed session, from the agent
// session page: one at a time per window, on a worker that talks to the session's machine's
// daemon and reports on the search topic (index_upkeep.h takes the outcome). UI thread.
//   spawn_session_resume(view, cx, session, /*fork=*/true);
#pragma once

#include <string_view>

#include "korvo_ui/entity.h"

namespace korvo_index::model {
struct IndexedSession;
}  // namespace korvo_index::model

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::search {

// Without a control client for the session's machine nothing starts.
inline constexpr std::string_view kMachineUnreachable = "Couldn't reach that machine's daemon";

// Nothing while one runs. Otherwise finds the control client of the session's machine ("local":
// this computer's session) and starts the worker; "failed to spawn thread" when the system
// refuses it, which leaves Continue and Fork enabled.
void spawn_session_resume(KorvoView& view, korvo_ui::Context& cx,
                          const korvo_index::model::IndexedSession& session, bool fork);

}  // namespace korvo::gui::search
