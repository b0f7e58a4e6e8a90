// korvo/gui/diff/list_clicks.h — the state steps of the Changes view's file list and file header:
// a directory click, folding the selected file, and the Markdown file's three view modes.
//   toggle_folder(state, {Layer::Worktree, "src"});
//   if (choose_mode(state, ReviewMode::Full)) load_markdown();
#pragma once

#include <chrono>

#include "korvo/gui/diff_model.h"

namespace korvo::gui::diff {

// How a Markdown file that qualifies for the review is shown.
enum class ReviewMode { Changed, Full, Diff };

// Whether the selected file can show the rendered review: a Markdown path, not binary, not
// deleted.
bool qualifies_for_review(const diff_model::ChangedFile& file);

// The mode the two preview switches stand for.
ReviewMode review_mode(const diff_model::DiffState& state);

// Whether `file` counts as viewed: the daemon says so or its fingerprint is marked here.
bool counts_as_viewed(const diff_model::DiffState& state, const diff_model::ChangedFile& file);

// A directory click: its key leaves the collapsed set when there, joins it otherwise, and it
// becomes the focused folder.
void toggle_folder(diff_model::DiffState& state, const diff_model::LayerPath& folder);

// Folds the selected file (closing the note editor and ending a range) or unfolds it.
void toggle_fold(diff_model::DiffState& state);

// Moves the switches to `mode`. True when the file's text must be asked for (the preview was
// off and is now on, or was on and is now off).
bool choose_mode(diff_model::DiffState& state, ReviewMode mode);

// A trigger click within this long of its own menu's dismissal is the press that dismissed it.
inline constexpr std::chrono::milliseconds kMenuReopenGuard{250};

// A header menu's trigger click at `now`: opens `menu` (closing the other) or closes it, unless
// the press that just dismissed it was this same click.
void toggle_menu(diff_model::DiffState& state, diff_model::HeaderMenu menu,
                 std::chrono::steady_clock::time_point now);
// A press outside the open menu's panel closes it and records the dismissal.
void dismiss_menu(diff_model::DiffState& state, std::chrono::steady_clock::time_point now);

}  // namespace korvo::gui::diff
