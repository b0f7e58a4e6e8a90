/*
 * Carries out the Changes view's moves as plain edits of DiffState, with no I/O. Selecting a file
 * clears what belonged to the previous one; diff_request and markdown_request then compare the
 * selected file's key with what is loaded or in flight and name what still has to be read. The
 * cursor, range and composer functions share `cursor`, `range_anchor` and `range_active`: a range
 * starts at the cursor, grows as the cursor moves and ends when a note is begun. Functions that
 * return a text leave it to the caller to show it.
 */
#include "korvo/gui/diff/diff_actions.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "korvo/gui/diff/preview.h"
#include "korvo/gui/diff_refresh.h"

namespace korvo::gui::diff {
namespace {

using diff_model::ChangedFile;
using diff_model::NoteSide;
using diff_model::RowKind;
using diff_model::RowLine;

// Returns a reference into the row, valid as long as the row itself.
const std::optional<std::uint32_t>& number_on(const RowLine& row, NoteSide side) {
  return side == NoteSide::Old ? row.old_line : row.new_line;
}

NoteSide other_side(NoteSide side) { return side == NoteSide::Old ? NoteSide::New : NoteSide::Old; }

// Opening the editor always ends a range, because its lines now live in the composer.
void open_composer(DiffState& state, diff_model::NoteComposer composer) {
  composer.open = true;
  state.composer = std::move(composer);
  state.range_active = false;
}

}  // namespace

// The pointer leads into state.changes and must not be kept once the list is replaced.
const ChangedFile* selected_file(const DiffState& state) {
  if (!state.selection || !state.changes) return nullptr;
  for (const ChangedFile& file : state.changes->files) {
    if (file.layer == state.selection->first && file.path == state.selection->second) return &file;
  }
  return nullptr;
}

bool select_file(DiffState& state, LayerPath file) {
  // Selecting the same file again must not throw away its loaded diff or a note being written.
  if (state.selection == file) return false;
  state.selection = std::move(file);
  state.pending_selection.reset();
  state.animate_chevron = false;
  state.loaded.reset();
  state.fetching.reset();
  state.preview.reset();
  state.preview_fetching.reset();
  state.composer = {};
  state.range_active = false;
  state.pending_delete.reset();
  diff_model::clear_rows(state);
  return true;
}

std::optional<FileKey> diff_request(const DiffState& state) {
  const ChangedFile* file = selected_file(state);
  if (file == nullptr) return std::nullopt;
  // The fingerprint is part of the key, so a listed file whose fingerprint changes is asked for
  // again even though its layer and path are the same.
  FileKey key{file->layer, file->path, file->fingerprint};
  // An empty `fetching` never equals a key, so it needs no check of its own.
  if ((state.loaded && state.loaded->key == key) || state.fetching == key) return std::nullopt;
  return key;
}

std::optional<FileKey> markdown_request(const DiffState& state) {
  const ChangedFile* file = preview_file(state);
  if (file == nullptr) return std::nullopt;
  FileKey key{file->layer, file->path, file->fingerprint};
  // The key alone counts, with or without content, so a text that failed to load is not asked for
  // again until the key changes.
  if ((state.preview && state.preview->key == key) || state.preview_fetching == key) {
    return std::nullopt;
  }
  return key;
}

// Takes `row` as given, without a check against the loaded rows; begin_range and begin_note test
// the cursor before they index with it.
void set_cursor(DiffState& state, std::size_t row, NoteSide side) {
  state.cursor = row;
  state.active_side = side;
  state.scroll_to_cursor = true;
  state.pending_delete.reset();
}

std::optional<std::string> begin_range(DiffState& state) {
  if (!state.loaded || state.cursor >= state.loaded->flat.rows.size() ||
      state.loaded->flat.rows[state.cursor].kind == RowKind::HunkHeader) {
    return kMoveOntoLine;
  }
  state.range_active = true;
  state.range_anchor = state.cursor;
  state.status = kRangeStatus;
  return std::nullopt;
}

NoteBegun begin_note(DiffState& state) {
  if (!state.loaded) return {};
  // Reads the flag and clears it in one step, so the range is over even when a toast is returned
  // below.
  const bool ranged = std::exchange(state.range_active, false);
  const auto& rows = state.loaded->flat.rows;
  const std::size_t cursor = state.cursor;
  if (cursor >= rows.size() || rows[cursor].kind == RowKind::HunkHeader) {
    return {false, kMoveOntoLine};
  }
  // The cursor may have moved up from the anchor: anchor 9 and cursor 5 give rows 5 to 9.
  const std::size_t first = ranged ? std::min(state.range_anchor, cursor) : cursor;
  const std::size_t last = ranged ? std::max(state.range_anchor, cursor) : cursor;
  NoteSide side = state.active_side;
  // The cursor's row decides the side for the whole range; rows without a number on that side are
  // passed over.
  if (!number_on(rows[cursor], side)) side = other_side(side);
  std::optional<std::uint32_t> low;
  std::optional<std::uint32_t> high;
  // The anchor was set earlier and may lie past the end of the rows, hence the second bound here
  // and the clamp on the composer's anchor row.
  for (std::size_t r = first; r <= last && r < rows.size(); ++r) {
    if (rows[r].kind == RowKind::HunkHeader) continue;
    if (const auto& n = number_on(rows[r], side)) {
      low = std::min(low.value_or(*n), *n);
      high = std::max(high.value_or(*n), *n);
    }
  }
  if (!low) return {false, kMoveOntoLine};
  open_composer(state, {true, std::nullopt, *low, *high, side, diff_model::NoteKind::Question,
                        std::min(last, rows.size() - 1)});
  state.editor_reveal = 2;
  state.status.clear();
  return {true, std::nullopt};
}

void begin_note_lines(DiffState& state, std::uint32_t start, std::uint32_t end) {
  state.pending_send.reset();
  open_composer(state,
                {true, std::nullopt, start, end, NoteSide::New, diff_model::NoteKind::Question, 0});
  if (state.preview && state.preview->content) state.preview->content->reveal = 2;
}

std::optional<std::string> edit_note(DiffState& state, const std::string& id) {
  const auto note = std::ranges::find(state.file_notes, id, &diff_model::LineNote::id);
  if (note == state.file_notes.end()) return std::nullopt;
  std::size_t anchor = 0;
  if (state.loaded) {
    const auto& rows = state.loaded->flat.rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // The editor goes under the note's last line. If the diff does not show that line, the
      // anchor stays at row 0.
      if (rows[r].kind != RowKind::HunkHeader && number_on(rows[r], note->side) == note->end_line) {
        anchor = r;
        break;
      }
    }
  }
  open_composer(state,
                {true, note->id, note->start_line, note->end_line, note->side, note->kind, anchor});
  state.editor_reveal = 2;
  if (state.preview && state.preview->content) state.preview->content->reveal = 2;
  return note->body;
}

void open_send(DiffState& state, diff_model::SendScope scope) {
  state.composer = {};
  // Replaces a panel that is already open, so the highlight goes back to agent 0.
  state.pending_send = diff_model::PendingSend{scope, 0, std::nullopt};
}

std::optional<LayerPath> step_file(const DiffState& state, int step) {
  // These are indices into changes->files, in display order; they must not be taken for positions
  // in the shown list.
  const std::vector<std::size_t> shown = diff_model::visible_files(state);
  if (shown.empty()) return std::nullopt;
  const auto& files = state.changes->files;
  std::size_t target = 0;
  if (state.selection) {
    const auto at = std::ranges::find_if(shown, [&](std::size_t i) {
      return files[i].layer == state.selection->first && files[i].path == state.selection->second;
    });
    if (at != shown.end()) {
      // Signed arithmetic lets a step go below zero before the clamp: from place 0, step -1 gives
      // -1 and then 0; in a list of five, step +1 from place 4 stays at 4.
      const auto place = static_cast<long long>(at - shown.begin()) + step;
      target = static_cast<std::size_t>(
          std::clamp<long long>(place, 0, static_cast<long long>(shown.size()) - 1));
    }
  }
  const ChangedFile& file = files[shown[target]];
  return LayerPath{file.layer, file.path};
}

bool step_note(DiffState& state, bool forward) {
  if (!state.loaded) return false;
  std::vector<std::size_t> rows;
  for (const auto& [note, row] : diff_model::note_rows(state.file_notes, state.loaded->flat.rows)) {
    rows.push_back(row);
  }
  if (rows.empty()) return false;
  // The binary searches below need the rows in ascending order.
  std::ranges::sort(rows);
  std::size_t target = 0;
  if (forward) {
    // With notes on rows 3 and 10, forward from 3 gives 10 and from 10 wraps to 3; backward from 3
    // wraps to 10. A note on the cursor's own row is skipped both ways.
    const auto next = std::ranges::upper_bound(rows, state.cursor);
    target = next != rows.end() ? *next : rows.front();
  } else {
    const auto next = std::ranges::lower_bound(rows, state.cursor);
    target = next != rows.begin() ? *std::prev(next) : rows.back();
  }
  set_cursor(state, target, state.active_side);
  return true;
}

void request_refresh(DiffState& state) {
  state.refresh_first = true;
  state.last_fetch.reset();
  state.status = kRefreshingStatus;
}

void toggle_tree(DiffState& state) {
  using diff_model::FileDisplay;
  state.display = state.display == FileDisplay::List ? FileDisplay::Tree : FileDisplay::List;
  state.header_menu.reset();
}

void toggle_preview(DiffState& state) {
  state.markdown_preview = !state.markdown_preview;
  state.composer = {};
  state.range_active = false;
}

// The mark belongs to the fingerprint and not to the path, so a file whose fingerprint changes
// counts as unviewed again.
void mark_viewed(DiffState& state, const std::string& fingerprint) {
  if (auto it = state.viewed.find(fingerprint); it != state.viewed.end()) {
    state.viewed.erase(it);
  } else {
    state.viewed.insert(fingerprint);
  }
}

diff_model::FileFilter next_filter(diff_model::FileFilter filter) {
  using diff_model::FileFilter;
  switch (filter) {
    case FileFilter::All:
      return FileFilter::Unviewed;
    case FileFilter::Unviewed:
      return FileFilter::ModifiedSinceReview;
    case FileFilter::ModifiedSinceReview:
      return FileFilter::WithNotes;
    // Closes the cycle through the return after the switch, which also answers for a value outside
    // the enum.
    case FileFilter::WithNotes:
      break;
  }
  return FileFilter::All;
}

diff_model::DiffLayout next_layout(diff_model::DiffLayout layout) {
  using diff_model::DiffLayout;
  switch (layout) {
    case DiffLayout::Auto:
      return DiffLayout::Split;
    case DiffLayout::Split:
      return DiffLayout::Stack;
    case DiffLayout::Stack:
      break;
  }
  return DiffLayout::Auto;
}

}  // namespace korvo::gui::diff
