// korvo/gui/files/find_bar.h — the window's side of the Files tab's find bar: opening it over
// the document being edited, the search kept current from the find field and the editor's text,
// stepping, replacing and closing, and the keys the bar takes while it is open. The model is
// korvo/gui/file_find.h; the Files tab draws the bar from its FilesView's `find`. UI thread.
//   open_find_bar(view, cx, /*replace=*/false);   // FindInFile
#pragma once

#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::files {

// The Files tab's open document is a loaded text that the editor takes (files::editable).
bool editable_text_document(const KorvoView& view);

// Only while the right sidebar shows its Files tab with a text document open: the sidebar takes
// the keys, the document goes into editing, and when it is then edited outside Preview the bar
// opens, its field taking a short one-line selection as the query, and searches. `replace` also
// shows the replace row and, with a query, focuses the replace field with its text selected.
void open_find_bar(KorvoView& view, korvo_ui::Context& cx, bool replace);
// Recomputes the matches when the query or the editor's text changed; true when it searched.
bool update_find_matches(KorvoView& view);
void step_find_match(KorvoView& view, korvo_ui::Context& cx, bool forward);
void replace_current_match(KorvoView& view, korvo_ui::Context& cx);
// Replaces every listed match and toasts "Replaced {n}" (", and more remain" past the cap).
void replace_all_matches(KorvoView& view, korvo_ui::Context& cx);
// Clears the bar and gives the editor the focus back.
void close_find_bar(KorvoView& view, korvo_ui::Context& cx);

// While the bar is open: Ctrl+Shift+G (and with Alt, backwards) steps, Enter in the find field
// steps (Shift: backwards), Enter in the replace field replaces one (Ctrl+Shift: all), Escape
// closes. True when the key was taken.
bool find_bar_key(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx);

// The open document's keys while the right sidebar holds the keyboard on its Files tab (or on
// Changes or History while the focused pane shows no diff): the find bar's keys, else Escape
// leaves the edited source, else gives the keyboard back. True when the key was taken.
bool files_document_key(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx,
                        bool pane_has_diff);

}  // namespace korvo::gui::files
