// korvo/gui/overview/overview_upkeep.h — what keeps the overview current: its refresh (120 s,
// 600 s while the application is inactive), the reply box's repeated lookups (3 s / 15 s) and
// the chat summaries (2 s / 10 s). UI thread; the lookups run on workers that answer
// on the overview topic.
//   changed |= keep_overview_fresh(view, cx);   // the event pump, once per tick
#pragma once

#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
namespace jobs {
struct ReplyLookup;
}
}  // namespace korvo::gui

namespace korvo::gui::overview {

// The pump step: the overview's three timers while it is open and shows no item. True when
// something the page shows changed.
bool keep_overview_fresh(KorvoView& view, korvo_ui::Context& cx);

// Starts the overview's GitHub refresh now when it can start (overview_refresh.h); the next one is
// due a full interval after the start. True when the overview shows a change.
bool refresh_overview_now(KorvoView& view, korvo_ui::Context& cx);

// Starts a lookup of what the reply box's agent last said: nothing without a picked agent or
// while a lookup runs (the start time is stamped either way); without a daemon to ask, the box
// shows "Couldn't reach that machine's daemon.". The transcript is read only when indexing is on
// for this computer, the agent is this computer's and it is not blocked; else its screen.
void spawn_reply_lookup(KorvoView& view, korvo_ui::Context& cx);

// A lookup's answer (the overview topic): applied to the reply box only when it is for the box's
// agent. True when the box changed.
bool apply_reply_lookup(KorvoView& view, jobs::ReplyLookup&& answer);

}  // namespace korvo::gui::overview
