// korvo/gui/search/consent_actions.h — what the consent and sources panel does: ticking and
// unticking a machine (an untick with indexing allowed deletes that machine's rows), allowing
// indexing, closing the panel, turning indexing off with the two presses that delete the index,
// and ticking this computer the first time a page asks. Each change of the two settings is saved
// at once. UI thread.
//   toggle_source(view, "local");  allow_indexing(view);  press_delete(view, now);
#pragma once

#include <chrono>
#include <string>

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::search {

inline constexpr char kIndexDeleted[] = "Search index deleted";
inline constexpr char kIndexDeleteFailed[] = "Couldn't delete the search index: {}";

// Unticks a ticked machine, else ticks it. With indexing allowed an untick deletes the machine's
// rows on a handle of its own, and drops its error line and the machine filter on it; a tick starts
// an update. Then the search runs again. A failed delete keeps the error as the machine's line
// and is tried again when the next update starts.
void toggle_source(KorvoView& view, const std::string& name);
// With at least one machine ticked: allows indexing, closes the panel, updates and searches.
void allow_indexing(KorvoView& view);
// "Done": the panel closes and the delete button is disarmed.
void close_sources(KorvoView& view);
// The first press arms the delete button; the second turns indexing off, deletes the index and
// forgets what the page showed of it. The ticks stay.
void press_delete(KorvoView& view, std::chrono::steady_clock::time_point now);
// Without indexing and without ticks, ticks this computer, so that the panel offers it.
void enable_local_indexing(KorvoView& view);
// Deletes the rows of the machines an earlier untick could not clear, keeping each failure as its
// machine's error line. Called as an update starts.
void forget_pending_machines(KorvoView& view);

}  // namespace korvo::gui::search
