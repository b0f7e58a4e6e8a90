/*
 * Turns presses into changes of a DiffState and derives from it the texts and rows the view shows.
 * A line or add-note press settles the range and moves the cursor through set_cursor, in an order
 * that matters because a new range's anchor is the cursor before the move. A thread's Send fills
 * the optional pending_send; the scope and agent choices change it only while it exists, and
 * send_description reads it back as text.
 */
#include "korvo/gui/diff/row_clicks.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <utility>

#include "korvo/gui/diff/diff_actions.h"

namespace korvo::gui::diff {
namespace {

using diff_model::LineNote;
using diff_model::NoteState;
using diff_model::SendScope;

// "s" unless there is exactly one.
const char* plural(std::size_t n) { return n == 1 ? "" : "s"; }

std::size_t open_notes_among(std::span<const LineNote> notes) {
  return static_cast<std::size_t>(std::ranges::count(notes, NoteState::Open, &LineNote::state));
}

// The note the panel's "this note" stands for: its captured one, else the one under the cursor.
const LineNote* panel_note(const DiffState& state) {
  // A captured id that is not in file_notes gives null, not the note under the cursor, so the
  // panel can't describe another note than the one it was opened on. The pointer leads into
  // file_notes and holds only until that vector changes.
  if (state.pending_send && state.pending_send->from_note) {
    const auto it =
        std::ranges::find(state.file_notes, *state.pending_send->from_note, &LineNote::id);
    return it != state.file_notes.end() ? &*it : nullptr;
  }
  const auto at = diff_model::note_at_cursor(state);
  return at ? &state.file_notes[*at] : nullptr;
}

}  // namespace

void press_line(DiffState& state, const LinePress& press) {
  const bool shift = press.shift && press.from_pointer;
  // The anchor has to be taken before set_cursor overwrites the cursor: with the cursor on 5, a
  // Shift press on 9 gives anchor 5 and cursor 9. A range already running keeps its anchor and
  // just gets a new end.
  if (shift && !state.range_active) {
    state.range_active = true;
    state.range_anchor = state.cursor;
  } else if (!shift) {
    state.range_active = false;
  }
  set_cursor(state, press.row, press.side);
}

void press_add_note(DiffState& state, const LinePress& press) {
  // The cursor may lie above or below the anchor, hence min and max: anchor 10 and cursor 4 cover
  // rows 4 to 10.
  if (state.range_active && press.row >= std::min(state.range_anchor, state.cursor) &&
      press.row <= std::max(state.range_anchor, state.cursor)) {
    return;
  }
  const std::size_t before = state.cursor;
  set_cursor(state, press.row, press.side);
  state.range_active = press.shift && press.from_pointer;
  // Shift outside a running range starts a new one: with anchor 10 and cursor 4, a press on 12
  // leaves anchor 4 and cursor 12.
  if (state.range_active) state.range_anchor = before;
}

bool choose_kind(DiffState& state, diff_model::NoteKind kind) {
  if (!state.composer.open) return false;
  state.composer.kind = kind;
  return true;
}

void cancel_note(DiffState& state) { state.composer = {}; }

void send_from_note(DiffState& state, const std::string& id) {
  state.composer = {};
  // Capturing the id keeps panel_note on this thread wherever the cursor is.
  state.pending_send = diff_model::PendingSend{SendScope::ThisNote, 0, id};
}

bool choose_scope(DiffState& state, SendScope scope) {
  if (!state.pending_send) return false;
  state.pending_send->scope = scope;
  return true;
}

bool choose_agent(DiffState& state, std::size_t agent) {
  if (!state.pending_send) return false;
  state.pending_send->agent = agent;
  return true;
}

std::string line_span_label(diff_model::NoteSide side, std::uint32_t first, std::uint32_t last) {
  const char letter = side == diff_model::NoteSide::Old ? 'L' : 'R';
  if (last == first) return fmt::format("{}{}", letter, first);
  return fmt::format("{}{}\u2013{}", letter, first, last);
}

std::string send_description(const DiffState& state) {
  if (!state.pending_send) return {};
  switch (state.pending_send->scope) {
    case SendScope::AllOpenNotes: {
      // A file is a path with its layer, so one path with open notes in two layers counts twice,
      // while three open notes in one layer of it count once.
      std::set<std::pair<std::string, diff_model::Layer>> files;
      for (const LineNote& note : state.notes) {
        if (note.state == NoteState::Open) files.emplace(note.path, note.layer);
      }
      const std::size_t open = open_notes_among(state.notes);
      return fmt::format("{} open note{} across {} file{}", open, plural(open), files.size(),
                         plural(files.size()));
    }
    case SendScope::FileOpenNotes: {
      std::string name = "this file";
      if (const diff_model::ChangedFile* file = selected_file(state)) {
        // src/a.txt becomes a.txt; README has no slash and stays whole.
        const auto slash = file->path.rfind('/');
        name = slash == std::string::npos ? file->path : file->path.substr(slash + 1);
      }
      const std::size_t open = open_notes_among(state.file_notes);
      return fmt::format("{} open note{} in {}", open, plural(open), name);
    }
    case SendScope::ThisNote:
      if (const LineNote* note = panel_note(state)) {
        return "The note on " + line_span_label(note->side, note->start_line, note->end_line);
      }
      return "No note selected";
  }
  return {};
}

diff_model::DisplayList shown_rows(const DiffState& state, bool split) {
  if (!state.loaded) return {};
  std::optional<std::size_t> editor;
  if (state.composer.open) editor = state.composer.anchor_row;
  return diff_model::display_rows(state.loaded->flat.rows, split, state.file_notes, editor);
}

const char* kind_label(diff_model::NoteKind kind) {
  for (const KindChip& chip : kKindChips) {
    if (chip.kind == kind) return chip.label;
  }
  return "";
}

const char* state_label(NoteState state) {
  switch (state) {
    case NoteState::Resolved:
      return "Resolved";
    case NoteState::Outdated:
      return "Outdated";
    case NoteState::Orphaned:
      return "Orphaned";
    case NoteState::Open:
      break;
  }
  return "";
}

}  // namespace korvo::gui::diff
