// korvo/gui/files/files_documents.h — the Files tab's open document on the window: showing a
// path, loading it on a worker, the editor session over it and back, reverting, reloading,
// saving on a worker, and the "Save Changes?" question that guards every step that would drop
// unsaved text. The tab's drain applies the workers' answers (files_doc_results.h). UI thread.
//   files_show_doc(view, cx, "/w/src/main.rs");
//   files_save(view, cx);  // "Saved main.rs" once the worker answers
#pragma once

#include <cstddef>
#include <string>

#include "korvo/gui/files/files_tab.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::files {

// An editor session exists and its text differs from the text last loaded or saved.
bool files_doc_dirty(const KorvoView& view);

// Shows `path` in the Files tab of the right sidebar (shown first when hidden) as one step of
// the sidebar's history; asks "Save Changes?" first when the open document is dirty.
void files_show_doc(KorvoView& view, korvo_ui::Context& cx, const std::string& path);
// Reads `path` from the window's machine on a worker; the open document of the same path keeps
// its index copy and, while the new read is of the same kind, its content until the answer.
void files_load_document(KorvoView& view, korvo_ui::Context& cx, const std::string& path,
                         bool svg_source);
// After every text load: a reload's kept editor place comes back; a plain text opens straight
// into the editor.
void files_resume_editing(KorvoView& view, korvo_ui::Context& cx);
// Starts the editor session (refused for a cut or over-1-MiB text; a text whose bytes were not
// UTF-8 opens read-only) and widens the sidebar for it.
void files_start_editing(KorvoView& view, korvo_ui::Context& cx);
// To the preview; the session and any unsaved text stay.
void files_stop_editing(KorvoView& view, korvo_ui::Context& cx);
// The saved text back into the editor.
void files_revert(KorvoView& view, korvo_ui::Context& cx);
// Loads the document again from its own machine, keeping the editor's place.
void files_reload(KorvoView& view, korvo_ui::Context& cx);
void files_close_doc(KorvoView& view, korvo_ui::Context& cx);
// Writes the editor's text on the document's own machine; false when no save started (no
// session, one running, nothing changed, a text that may not be written, no read target, or a
// refused thread).
bool files_save(KorvoView& view, korvo_ui::Context& cx);
// Asks "Save Changes?" for a dirty document and returns true (the caller stops); otherwise
// drops the action and returns false.
bool files_confirm_discard(KorvoView& view, korvo_ui::Context& cx, files::PendingAction action);
void files_resume_action(KorvoView& view, korvo_ui::Context& cx, files::PendingAction action);
// "Don't Save": the saved text back, then the action.
void files_discard_and_resume(KorvoView& view, korvo_ui::Context& cx, files::PendingAction action);

// Copies the editor's text into the open document when it changed, and keeps its line diff
// against the index copy.
void sync_files_preview(KorvoView& view);
// Moves the editor's caret to `offset` (clamped, moved back to its character's start); returns
// the offset used.
std::size_t place_editor_caret(KorvoView& view, std::size_t offset);

}  // namespace korvo::gui::files
