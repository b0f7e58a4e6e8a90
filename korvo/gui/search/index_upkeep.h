// korvo/gui/search/index_upkeep.h — the window's transcript index upkeep and the search topic's
// answers: an update of the index at most every 30 s while a page that shows indexed data is
// open, the update's end (the search, the statistics and the recent sessions read the index
// again), and the end of a Continue or Fork. UI thread; the update runs on a worker.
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

// Drains the search topic: an update's end, notices as toasts, a Continue's or Fork's outcome
// ("Resumed {name}" / "Forked {name}", or "Couldn't resume: {}" / "Couldn't fork: {}").
bool apply_index_results(KorvoView& view, korvo_ui::Context& cx);

// Starts an update when the search, statistics or overview page is open, indexing is on, none
// runs, and none has run yet or the last ended more than 29 whole seconds ago.
bool keep_index_fresh(KorvoView& view, korvo_ui::Context& cx);

// Starts the window's transcript index update, unless one runs.
void spawn_index_update(KorvoView& view);

}  // namespace korvo::gui::search
