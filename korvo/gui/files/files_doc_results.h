// korvo/gui/files/files_doc_results.h — the open document's side of the Files tab's pump step:
// the answers of its loads, stamp checks, saves, pictures and index copies applied, and the
// background checks it starts (the sidebar narrowed once no document is open, the index copy
// read again when the change list moved, the file's change stamp polled). UI thread.
#pragma once

#include "korvo/gui/jobs/files_messages.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::files {

// Each returns true when the window must be redrawn.
bool files_text_loaded(KorvoView& view, korvo_ui::Context& cx, jobs::Document& loaded);
bool files_stamp_checked(KorvoView& view, korvo_ui::Context& cx, jobs::Stamp& checked);
bool files_saved(KorvoView& view, korvo_ui::Context& cx, jobs::Saved& saved);
bool files_preview_loaded(KorvoView& view, jobs::PreviewLoaded& loaded);
bool files_index_copy_loaded(KorvoView& view, korvo_ui::Context& cx, jobs::IndexCopyLoaded& loaded);

// With no document open, a widening for editing springs back (at once with reduced motion).
void files_narrow_sidebar(KorvoView& view, korvo_ui::Context& cx);
// Reads the document's index copy again when its change entry's fingerprint moved.
void files_request_index_copy(KorvoView& view, korvo_ui::Context& cx);
// Starts a stamp check when one is due: every 3 s while the application is active, else 15 s.
void files_check_stamp(KorvoView& view, korvo_ui::Context& cx, bool app_active);

}  // namespace korvo::gui::files
