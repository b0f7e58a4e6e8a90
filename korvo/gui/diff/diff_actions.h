// korvo/gui/diff/diff_actions.h — the Changes view's own moves that need no worker: selecting a
// file, which diff or Markdown text to ask for next, the cursor, line ranges and the note
// composer, the send panel, stepping through files and notes, and the display switches. Pure
// steps on the view's state, UI thread; the window starts the requests they name.
//   if (auto toast = diff::begin_range(state)) show_info(*toast);
//   if (auto target = diff::step_file(state, +1)) diff_open(view, cx, *target);
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "korvo/gui/diff_model.h"

namespace korvo::gui::diff {

using diff_model::DiffState;
using diff_model::FileKey;
using diff_model::LayerPath;

inline constexpr char kMoveOntoLine[] = "Move onto a line to leave a note";
inline constexpr char kRangeStatus[] = "Extend with j/k, Enter to write, Esc to cancel";
// The status line from a refresh by key until the list arrives.
inline constexpr char kRefreshingStatus[] = "Refreshing…";

// The listed file of the selection; null when nothing is selected or it is not listed.
const diff_model::ChangedFile* selected_file(const DiffState& state);

// A new selection: forgets the stage follow marker, the loaded diff, the preview and their reads
// in flight, closes the note editor, ends a range and drops a pending delete, and takes the
// file's notes. False (nothing changed) when `file` is the selection already.
bool select_file(DiffState& state, LayerPath file);

// The diff to ask for: the selected, listed file unless its key is loaded or in flight.
std::optional<FileKey> diff_request(const DiffState& state);
// The same for the Markdown preview: only for a previewable file with the preview on, unless
// its key is loaded (or failed) or in flight.
std::optional<FileKey> markdown_request(const DiffState& state);

// Puts the cursor on `row` and `side`, scrolls it into view and drops a pending delete.
void set_cursor(DiffState& state, std::size_t row, diff_model::NoteSide side);

// A range from the cursor, when a diff is loaded and the cursor is on a line (not a hunk
// header); else the toast text kMoveOntoLine.
std::optional<std::string> begin_range(DiffState& state);
// Opens the composer on the cursor's row, or on the range from the anchor to the cursor: the
// active side (the other one when the cursor's row has no number on it), the smallest and the
// largest number on that side, anchored under the last row. The toast text kMoveOntoLine when
// no row has a number there; nothing without a diff. True when the editor opened.
struct NoteBegun {
  bool opened = false;
  std::optional<std::string> toast{};
};
NoteBegun begin_note(DiffState& state);
// The composer on lines `start` to `end` of the new side, anchored at row 0 (the Markdown
// review's lines); the send panel closes and the preview scrolls to the editor.
void begin_note_lines(DiffState& state, std::uint32_t start, std::uint32_t end);
// The composer on the selected file's note `id` with its lines, side and kind; the text it
// starts with. None (nothing changes) when the file has no such note.
std::optional<std::string> edit_note(DiffState& state, const std::string& id);

// The send panel on `scope`, for agent 0, not tied to a note; the editor closes.
void open_send(DiffState& state, diff_model::SendScope scope);

// The file `step` places from the selection in the list's order, clamped to its ends; the first
// listed file when the selection is not listed. None for an empty list.
std::optional<LayerPath> step_file(const DiffState& state, int step);
// Moves the cursor to the next (or previous) note's first line, wrapping. False without notes.
bool step_note(DiffState& state, bool forward);

// Asks the next upkeep to refresh at once, recomputing the daemon's diff first; the status reads
// kRefreshingStatus until the list arrives.
void request_refresh(DiffState& state);
// List and tree; the open header menu closes.
void toggle_tree(DiffState& state);
// The preview switch; the editor closes and a range ends. The window then reads the text.
void toggle_preview(DiffState& state);
// The file of `fingerprint` in or out of the window's viewed set.
void mark_viewed(DiffState& state, const std::string& fingerprint);
diff_model::FileFilter next_filter(diff_model::FileFilter filter);
diff_model::DiffLayout next_layout(diff_model::DiffLayout layout);

}  // namespace korvo::gui::diff
