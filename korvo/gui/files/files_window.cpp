/*
 * Joins the Files tab to the window: it makes the tab's records, gives the sidebar a table of
 * callbacks and passes calls from other parts on to the document functions. The callbacks share
 * one FilesView kept in the window's pages, so make_window_records has to run before they look it
 * up. A sidebar location carries the open path between them: locate copies it out and restore puts
 * it back.
 */
#include "korvo/gui/files/files_window.h"

#include <utility>

#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_tab_view.h"
#include "korvo/gui/files/files_tree_ops.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo/settings.h"

namespace korvo::gui::files {
namespace {

// The generation goes up even when the same path is opened again, so two openings can be told
// apart. Clearing loaded_at keeps the previous document's load time from counting for this one.
void open_document(FilesView& files, std::string path) {
  files.document = std::move(path);
  ++files.document_generation;
  files.loaded_at.reset();
}

// The document and its generation stay as they are: this drops load times, it does not close or
// reopen anything.
void mark_stale(KorvoView& v) {
  FilesView& files = v.pages.get<FilesView>();
  files.loaded_at.reset();
  files.tab.last_refresh.reset();  // the tree is read again at the next pump
}

void locate(const KorvoView& v, right_sidebar::Location& place) {
  place.doc_path = v.pages.get<FilesView>().document;
}

// The document is reopened only when another one (or none) is open.
void restore(KorvoView& v, korvo_ui::Context&, right_sidebar::Location& place) {
  FilesView& files = v.pages.get<FilesView>();
  if (!place.doc_path) {
    files.document.reset();
  } else if (files.document != place.doc_path) {
    // The path is moved out of `place`, so the caller must not read its doc_path afterwards.
    open_document(files, *std::move(place.doc_path));
  }
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs& in) {
  FilesView& files = pages.make<FilesView>();
  files.tab.restore(in.settings.files_folded);
  files.markdown_renderer = &md_view::open;
  auto field = [&](const FieldSpec& spec) {
    return make_text_field(in.app, in.settings, in.theme, spec);
  };
  pages.make<FilesWindow>(FilesWindow{.editor = field({"", true, false}),
                                      .replace = field({"Replace", false, false}),
                                      .find = field({"Find", false, false})});
}

SideTab side_tab() {
  return {.mark_stale = &mark_stale,
          .locate = &locate,
          .restore = &restore,
          .render = &render_files_sidebar};
}

const FilesTab* files_tab_of(const KorvoView& v) { return &v.pages.get<FilesView>().tab; }

void open_in_tab(KorvoView& v, korvo_ui::Context& cx, const std::string& path) {
  files_open_entry(v, cx, path);
}

void show_document_in_tab(KorvoView& v, korvo_ui::Context& cx, const std::string& path) {
  files_show_doc(v, cx, path);
}

void load_document_in_tab(KorvoView& v, korvo_ui::Context& cx, const std::string& path) {
  files_load_document(v, cx, path, false);
}

}  // namespace korvo::gui::files
