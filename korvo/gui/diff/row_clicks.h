// korvo/gui/diff/row_clicks.h — what the pointer does to the Changes view's state through the
// diff rows, the note editor, the note threads and the send panel: a click on a line, a press
// on a line's add-note button, a kind chip, Cancel, a thread's Send, a scope and an agent; and
// the texts those pieces show (a note's lines, the send panel's description). Pure steps on the
// view's state, UI thread; the window then runs what needs it (beginning a note, saving,
// sending).
//   diff::press_line(state, {row, NoteSide::Old, shift});
//   if (diff::choose_agent(state, 1)) diff_send_notes(view, cx);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "korvo/gui/diff_model.h"

namespace korvo::gui::diff {

using diff_model::DiffState;

// A press on one side of one flattened row. `shift` counts only for a pointer press: an
// activation from the keyboard is a press without Shift.
struct LinePress {
  std::size_t row = 0;
  diff_model::NoteSide side = diff_model::NoteSide::New;
  bool shift = false;
  bool from_pointer = true;
  friend bool operator==(const LinePress&, const LinePress&) = default;
};

// A click on a line: with Shift and no range running, a range starts at the cursor's line;
// without Shift any range ends. Then the cursor goes to the line (scrolled into view, a pending
// delete dropped).
void press_line(DiffState& state, const LinePress& press);

// The add-note button's press, before the note is begun: inside a running range (either end
// included) the range stays; otherwise the cursor moves to the line and a range runs exactly
// when Shift is held, from the line the cursor was on.
void press_add_note(DiffState& state, const LinePress& press);

// The kind chips: the editor's kind; false (nothing changes) when no editor is open.
bool choose_kind(DiffState& state, diff_model::NoteKind kind);
// Cancel: the editor goes; the notes stay.
void cancel_note(DiffState& state);

// A thread's Send: the editor closes and the send panel opens on this note, first agent.
void send_from_note(DiffState& state, const std::string& id);
// The send panel's scope; false when no send is pending.
bool choose_scope(DiffState& state, diff_model::SendScope scope);
// The send panel's agent; false when no send is pending (then nothing is sent).
bool choose_agent(DiffState& state, std::size_t agent);

// "L" for the old side or "R" for the new one, the first line and, for a range, an en dash and
// the last line: "L7", "R12–15".
std::string line_span_label(diff_model::NoteSide side, std::uint32_t first, std::uint32_t last);

// The send panel's description of the pending scope: "3 open notes across 1 file", "2 open
// notes in README", "The note on R4–9", "No note selected". Empty when no send is pending.
std::string send_description(const DiffState& state);

// The display list of the loaded diff as the body shows it now: the editor under its anchor row
// while it is open. Empty without a loaded diff.
diff_model::DisplayList shown_rows(const DiffState& state, bool split);

// The kinds in the editor's order with their labels and chip ids.
struct KindChip {
  diff_model::NoteKind kind;
  const char* label;
  const char* id;
};
inline constexpr KindChip kKindChips[] = {
    {diff_model::NoteKind::Question, "Question", "korvo-diff-kind-question"},
    {diff_model::NoteKind::Issue, "Issue", "korvo-diff-kind-issue"},
    {diff_model::NoteKind::Suggestion, "Suggestion", "korvo-diff-kind-suggestion"},
    {diff_model::NoteKind::Praise, "Praise", "korvo-diff-kind-praise"},
};
const char* kind_label(diff_model::NoteKind kind);
// "Resolved", "Outdated", "Orphaned"; empty for an open note.
const char* state_label(diff_model::NoteState state);

}  // namespace korvo::gui::diff
