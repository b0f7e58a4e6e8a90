// korvo/gui/diff/note_views.h — the two note entries of the diff body, also drawn by the Markdown
// review: the line-note editor (where the note attaches, its kind, its text field, Save and
// Cancel) and a note's thread (kind, lines, state, deliveries, text and its four actions).
//   if (state.composer.open) body.child(diff::render_note_editor(in));
//   body.child(diff::render_note_thread(in, state.file_notes[i]));
#pragma once

#include "korvo/gui/diff/view_inputs.h"
#include "korvo/gui/diff_model.h"
#include "korvo_ui/element.h"

namespace korvo::gui::diff {

// The pending note's editor; an empty element while no note is being written.
korvo_ui::Element render_note_editor(const DiffViewInputs& in);

// One note's thread. Its Delete reads "Confirm delete" (danger look) while it is the note armed
// for deletion.
korvo_ui::Element render_note_thread(const DiffViewInputs& in, const diff_model::LineNote& note);

}  // namespace korvo::gui::diff
