// korvo/gui/search/index_upkeep.h — the window's transcript index upkeep and the search topic's
// answers: an update of the ticked machines at most every 30 s while a page that shows indexed
// data is open, each machine's outcome (its error line, or a fresh read of the index when its
// sessions changed), the update's end (the search, the statistics and the recent sessions read the
// index again), and the end of a Continue or Fork. UI thread; the update runs on a worker.
//   changed |= apply_index_results(view, cx);
//   changed |= keep_index_fresh(view, cx);
#pragma once

#include <chrono>

#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::search {

// An update runs again only once more than this many whole seconds have passed since the last.
inline constexpr std::chrono::seconds kIndexUpdateGap{29};

// Drains the search topic: each machine's outcome, an update's end, notices as toasts, a
// Continue's or Fork's outcome ("Resumed {title}" / "Forked {title}", which moves the window to
// the session's machine, or "Couldn't resume: {}" / "Couldn't fork: {}").
bool apply_index_results(KorvoView& view, korvo_ui::Context& cx);

// Starts an update when the search, statistics or overview page is open, indexing is on, none
// runs, and none has run yet or the last ended more than 29 whole seconds ago.
bool keep_index_fresh(KorvoView& view, korvo_ui::Context& cx);

// Starts the window's transcript index update of the ticked machines, unless indexing is off, one
// runs or none is ticked; first deletes what earlier unticks left of their machines.
void spawn_index_update(KorvoView& view);

}  // namespace korvo::gui::search
