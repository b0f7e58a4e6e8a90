// korvo/gui/files/files_edit_session.cpp — the open document's editor session: its unsaved
// text and the "Save Changes?" question that guards it, starting and resuming the session, back
// to the preview, revert, save on a worker, and keeping the preview and the caret in step with
// the editor (files_documents.cpp holds the document's other operations).
#include <algorithm>
#include <memory>
#include <utility>

#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/jobs/files_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs/dialog_openers.h"
#include "korvo/gui/window/panes/pane_commands.h"
#include "korvo/gui/window/session/host_targets.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/handles.h"

namespace korvo::gui::files {
namespace {

using files::OpenDoc;
using korvo_ui::Context;

// The width editing asks the right sidebar for.
constexpr float kEditingSidebarWidth = 760;

// A reference into the field's shared text: copy it before anything that may change the field, as
// files_save does for its worker.
const std::string& editor_text_of(const KorvoView& v) {
  return v.pages.get<files::FilesWindow>().editor->shared_text->text();
}

// Fills the editor for a new session: the index copy as the base of its change marks, the path
// for highlighting, and the text with the caret at the start. A text that may not be written
// takes no typing.
void load_editor_session(KorvoView& v, const OpenDoc& doc) {
  const std::string& text = doc.text()->text;
  v.pages.get<files::FilesWindow>().editor.update([&](text_input::TextInput& editor, Context& ecx) {
    editor.read_only = doc.text()->replaced;
    editor.set_diff_base(doc.index_copy, ecx);
    editor.set_path(doc.path, ecx);
    editor.replace_text(text, ecx);
  });
}

// An expanded sidebar is left alone and sidebar_widened stays as it was, so the flag is set here
// only when editing itself asked for the width.
void widen_for_editing(KorvoView& v, Context& cx) {
  LayoutMotion& motion = v.layout_motion;
  if (motion.expanded) return;
  v.pages.get<files::FilesView>().tab.sidebar_widened = true;
  motion.widen_right_sidebar(true, kEditingSidebarWidth, cx.app().now());
  if (cx.app().reduced_motion()) motion.stop();
}

}  // namespace

// The whole text is compared with the last saved one, so typing a letter and deleting it again
// leaves the document clean. The view mode plays no part: edits shown in the preview still count
// as unsaved.
bool files_doc_dirty(const KorvoView& v) {
  const auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!doc) return false;
  const files::Editing* session = doc->session();
  return session != nullptr && editor_text_of(v) != session->saved_text;
}

// True means the question now holds `action` and the caller must stop; false means there is
// nothing to lose and the caller carries on itself.
bool files_confirm_discard(KorvoView& v, Context& cx, files::PendingAction action) {
  if (!files_doc_dirty(v)) return false;
  open_dialog(v, cx, SaveChanges{v.pages.get<files::FilesView>().tab.doc->path, std::move(action)},
              "Save Changes?", "", "");
  return true;
}

void files_resume_editing(KorvoView& v, Context& cx) {
  auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!doc) return;
  // Taken out of the document, so a kept state is restored at most once.
  std::optional<files::KeptEditor> kept = std::exchange(doc->kept_editor, std::nullopt);
  if (!kept) {
    // With nothing kept, plain text goes straight into editing, while markdown stays in its
    // preview and a running session is not disturbed.
    if (doc->session() || doc->text() == nullptr || doc->text()->markdown) return;
    files_start_editing(v, cx);
    return;
  }
  files_start_editing(v, cx);
  // files_start_editing makes no session for a missing, cut or too long text; the kept state is
  // then dropped.
  files::Editing* session = doc ? doc->session() : nullptr;
  if (session == nullptr) return;
  // A text that may not be written stays in the read-only preview.
  if (files::editable(*doc->text())) doc->mode = kept->mode;
  session->scroll = std::move(kept->scroll);
  // The text may have become shorter since the caret was kept: offset 120 in a text of 80 bytes
  // becomes 80. Storing the offset really used also keeps render_files_editor from taking it for a
  // caret move and scrolling away from the restored position.
  session->caret = place_editor_caret(v, kept->caret);
  if (doc->mode == files::ViewMode::Preview) sync_files_preview(v);
}

void files_start_editing(KorvoView& v, Context& cx) {
  auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!doc || doc->text() == nullptr) return;
  const files::DocText& text = *doc->text();
  // A text of exactly kEditableLimit bytes may still be edited.
  if (text.cut || text.text.size() > files::kEditableLimit) return;
  if (doc->session() == nullptr) {
    // The saved text starts as the loaded one, and load_editor_session puts the same text into the
    // field, so files_doc_dirty stays false until something is typed.
    doc->edit = files::Editing{0, text.text, std::make_shared<korvo_ui::ScrollHandle>()};
    doc->saving = false;
    load_editor_session(v, *doc);
    if (text.replaced) {
      // Writing this text back would change every byte that was not UTF-8: shown read-only.
      doc->mode = files::ViewMode::Preview;
    } else {
      doc->mode = files::ViewMode::SourceOnly;
      widen_for_editing(v, cx);
    }
  } else if (doc->mode == files::ViewMode::Preview && !text.replaced) {
    // Back from the preview to a running session: only the mode changes, so the field keeps its
    // unsaved text.
    doc->mode = files::ViewMode::SourceOnly;
  }
  cx.notify();
}

// The session outlives the switch to the preview. Unsaved text stays in the field, the preview is
// brought up to date with it, and files_start_editing returns to it.
void files_stop_editing(KorvoView& v, Context& cx) {
  auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!doc || doc->session() == nullptr) return;
  doc->mode = files::ViewMode::Preview;
  sync_files_preview(v);
  cx.notify();
}

// Goes back to the text the session last knew as saved; the disk is not read.
void files_revert(KorvoView& v, Context& cx) {
  auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!doc || doc->session() == nullptr) return;
  const std::string saved = doc->session()->saved_text;
  v.pages.get<files::FilesWindow>().editor.update(
      [&](text_input::TextInput& editor, Context& ecx) { editor.set_text(saved, ecx); });
  doc->session()->caret = 0;
  cx.notify();
}

// False when no worker was started: there is no session, a save is still running, the text is
// read-only or unchanged, or the host or the thread was refused. Only the last two tell the user.
bool files_save(KorvoView& v, Context& cx) {
  auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!doc || doc->session() == nullptr || doc->saving) return false;
  if (doc->text() != nullptr && doc->text()->replaced) return false;
  // A copy, because typing may go on while the worker writes.
  std::string text = editor_text_of(v);
  if (text == doc->session()->saved_text) return false;
  auto host = remote_read_target(v, doc->machine.endpoint());
  if (!host) {
    show_error(v, cx, std::move(host.error()));
    return false;
  }
  ++doc->revision;
  doc->saving = true;
  auto started =
      jobs::start_job(v.results->files.tx, [host = *std::move(host), machine = doc->machine,
                                            path = doc->path, text = std::move(text)]() mutable {
        return jobs::save_document(std::move(host), std::move(machine), std::move(path),
                                   std::move(text));
      });
  cx.notify();
  if (started_or_toast(v, cx, started)) return true;
  // No worker will answer, so `saving` is cleared here; otherwise later saves in this session
  // would be turned away at the top. The action that waited for this save is dropped with it.
  doc->saving = false;
  v.pages.get<files::FilesView>().tab.after_save.reset();
  return false;
}

void sync_files_preview(KorvoView& v) {
  auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!doc || doc->text() == nullptr) return;
  const std::string& typed = editor_text_of(v);
  // An unchanged text is not set again, which spares the work when only the mode was switched.
  if (typed != doc->text()->text)
    doc->text()->set_text(typed, v.pages.get<files::FilesView>().markdown_renderer);
  files::DocText* text = doc->text();
  // Without an index copy there is nothing to compare with, so marks left from an earlier one are
  // removed. With one, the diff is worked out only when none is held.
  if (!doc->index_copy) {
    text->diff.reset();
  } else if (!text->diff) {
    text->diff = line_diff::diff_lines(*doc->index_copy, text->text);
  }
}

// Returns the offset really used, which may be smaller than the one asked for.
std::size_t place_editor_caret(KorvoView& v, std::size_t offset) {
  return v.pages.get<files::FilesWindow>().editor.update([&](text_input::TextInput& editor,
                                                             Context& ecx) {
    const std::string& text = editor.shared_text->text();
    std::size_t at = std::min(offset, text.size());
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the start of the character. In "é",
    // bytes C3 A9, offset 1 falls on A9 and moves to 0. The end of the text is already a boundary
    // and is not read.
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
      --at;
    }
    editor.shared_text->set_selection(at, at);
    ecx.notify();
    return at;
  });
}

}  // namespace korvo::gui::files
