// korvo/gui/files/files_documents.cpp — the open document's operations: show, load, reload,
// close, and the steps held by the "Save Changes?" question taken up again (files_doc_load.cpp
// reads the document; files_edit_session.cpp holds the editor session and asks the question).
#include "korvo/gui/files/files_documents.h"

#include <string>
#include <utility>

#include "korvo/gui/files/files_doc_load.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_tree_ops.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::files {
namespace {

using korvo_ui::Context;

void toggle_svg_source(KorvoView& v, Context& cx) {
  if (files_confirm_discard(v, cx, files::ToggleSvgSourceAction{})) return;
  const auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (doc) {
    const std::string path = doc->path;
    const bool svg_source = !doc->svg_source;
    // Reads from the document's own machine, which need not be the one the window is on now.
    files_load_document_from(v, cx, path, svg_source, doc->machine);
  }
  cx.notify();
}

}  // namespace

void files_show_doc(KorvoView& v, Context& cx, const std::string& path) {
  // The action carries the path, so that files_resume_action can call this again once the question
  // is answered.
  if (files_confirm_discard(v, cx, files::OpenAction{path})) return;
  files_sync_machine(v);
  if (!v.layout_motion.open) toggle_right_sidebar(v, cx);
  // Taken before the tab and the document change; later it would name the place being gone to, and
  // Back would lead nowhere.
  right_sidebar::Location before = right_sidebar_tab_key(v);
  const RightSidebarTab old_tab = v.right_sidebar.tab;
  v.right_sidebar.tab = RightSidebarTab::Files;
  // Read after the toggle above, so a sidebar that is not open does not get the keyboard.
  v.overlays.right_sidebar_focused = v.layout_motion.open;
  files_load_document(v, cx, path, false);
  // Pushed after the load has put the new document in place, so the second location describes it.
  v.right_sidebar.history.push(std::move(before), right_sidebar_tab_key(v));
  if (v.right_sidebar.tab != old_tab) save_right_sidebar_layout(v);
  cx.notify();
}

void files_load_document(KorvoView& v, Context& cx, const std::string& path, bool svg_source) {
  files_load_document_from(v, cx, path, svg_source, files::Machine::of(v.endpoint));
}

void files_reload(KorvoView& v, Context& cx) {
  if (files_confirm_discard(v, cx, files::ReloadAction{})) return;
  auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!doc) return;
  // Stays empty for a document without a session, which has no editor place to restore. The caret
  // comes from the live field.
  std::optional<files::KeptEditor> kept;
  if (const files::Editing* session = doc->session()) {
    kept = files::KeptEditor{
        session->scroll, v.pages.get<files::FilesWindow>().editor->shared_text->head(), doc->mode};
  }
  // Copied out first, since the load works on the same slot that `doc` refers to.
  const std::string path = doc->path;
  const bool svg_source = doc->svg_source;
  const files::Machine machine = doc->machine;
  files_load_document_from(v, cx, path, svg_source, machine);
  // In time although the load has started: its answer is applied by the tab's drain on this same
  // thread, and files_resume_editing then uses the kept place.
  if (doc) doc->kept_editor = std::move(kept);
  cx.notify();
}

void files_close_doc(KorvoView& v, Context& cx) {
  if (files_confirm_discard(v, cx, files::CloseAction{})) return;
  // Must come before the reset, while the location still includes the document.
  right_sidebar::Location before = right_sidebar_tab_key(v);
  v.pages.get<files::FilesView>().tab.doc.reset();
  v.pages.get<files::FilesView>().document.reset();
  v.right_sidebar.history.push(std::move(before), right_sidebar_tab_key(v));
  cx.notify();
}

// Runs the whole step again, its own files_confirm_discard included, so a document that is still
// dirty is asked about once more.
void files_resume_action(KorvoView& v, Context& cx, files::PendingAction action) {
  std::visit(korvo_client::Overloaded{
                 [&](files::CloseAction) { files_close_doc(v, cx); },
                 [&](files::ReloadAction) { files_reload(v, cx); },
                 [&](files::OpenAction& open) { files_show_doc(v, cx, open.path); },
                 [&](files::ToggleSvgSourceAction) { toggle_svg_source(v, cx); },
             },
             action);
}

void files_discard_and_resume(KorvoView& v, Context& cx, files::PendingAction action) {
  // The revert has to come first: it makes the document clean, and the resumed step then passes
  // its own check without asking again.
  files_revert(v, cx);
  files_resume_action(v, cx, std::move(action));
}

}  // namespace korvo::gui::files
