// korvo/gui/diff_refresh.h — how the Changes view takes in what its workers answer: a refreshed
// change list with its notes (and which file it then selects), one file's diff, and the reset
// when the window moves to another endpoint. Pure steps on the
// view's state; the window's event pump starts the workers and shows the toasts.
//   auto effect = diff_model::apply_change_list(state, std::move(list), std::move(notes));
//   if (effect.fetch_diff) diff_load_selected(view, cx);
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/diff_model.h"

namespace korvo::gui::diff_model {

// A new row view: the selected file's notes are taken again and the rows laid out afresh.
void clear_rows(DiffState& state);

// The view as a new window has it, keeping what the person chose for its display (filter, search,
// list or tree, layout, preview, full file, files marked viewed).
void reset_for_endpoint(DiffState& state);

// What a refreshed list asks of the window.
struct ListApplied {
  bool reselected = false;  // the selection was set anew (cleared when the list is empty)
  bool fetch_diff = false;  // the selected file's diff is to be fetched
};

// A refresh's list and notes. The selected file is fetched again while it is still listed;
// otherwise the pending selection (taken) picks the file, else the first file the list shows.
ListApplied apply_change_list(DiffState& state, ChangeList list, std::vector<LineNote> notes);
// A refresh without a list: the error shows instead of it; list and selection stay.
void apply_list_error(DiffState& state, std::string error);

// The key a diff of the selected file is fetched under (its fingerprint from the list).
std::optional<FileKey> selected_key(const DiffState& state);

// One file's diff, applied only while it is the selected file. The same file again keeps the
// cursor (clamped to its rows); another one puts it on row 1 (0 when it has one row) on the new
// side, and ends a range and closes the note editor. A failed one clears the loaded diff and
// gives the toast "Could not load {path}: {error}". An applied one makes the display list stale
// and its next build start at the top.
std::optional<std::string> apply_file_diff(DiffState& state, Layer layer, const std::string& path,
                                           std::expected<FileDiff, std::string> diff);

}  // namespace korvo::gui::diff_model
