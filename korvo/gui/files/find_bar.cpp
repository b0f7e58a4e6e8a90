/*
 * Runs find and replace over the open document by handing file_find three things: the FindState
 * kept in FilesView, the query as it stands in the find field, and the editor's own text. The
 * query is read from the field again for every operation, so the field has to be filled before a
 * search starts. Keys enter at files_document_key, which checks that the sidebar holds the
 * keyboard and offers them to find_bar_key before it treats Escape itself.
 */
#include "korvo/gui/files/find_bar.h"

#include "korvo/gui/file_find.h"
#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::files {
namespace {

using korvo_ui::Context;

file_find::FindState& find_state_of(KorvoView& v) { return v.pages.get<files::FilesView>().find; }
std::string find_query_of(const KorvoView& v) {
  return v.pages.get<files::FilesWindow>().find->shared_text->text();
}
// A mutable reference to the text the editor holds, not a copy, so a replacement changes the
// edited document directly.
text_input::SharedText& find_doc_of(KorvoView& v) {
  return *v.pages.get<files::FilesWindow>().editor->shared_text;
}

bool files_tab_on_show(const KorvoView& v) {
  return v.layout_motion.open && v.right_sidebar.tab == RightSidebarTab::Files;
}

// Guards two cases: no document, and a document whose text() is null. Code that dereferences
// tab.doc or its text relies on this having returned true.
bool text_document_in_files_tab(const KorvoView& v) {
  const auto& doc = v.pages.get<files::FilesView>().tab.doc;
  return doc && doc->text() != nullptr;
}

// The document goes from viewing into editing when it may be edited.
void start_editing_for_find(KorvoView& v, Context& cx) {
  // Dereferences tab.doc unchecked, so the caller must have made sure that a document is open. One
  // that already has a session is left alone.
  if (v.pages.get<files::FilesView>().tab.doc->session() || !editable_text_document(v)) return;
  files_start_editing(v, cx);
}

void select_all_of_field(const TextField& field) {
  auto& text = *field->shared_text;
  text.set_selection(0, text.text().size());
}

}  // namespace

bool editable_text_document(const KorvoView& v) {
  return text_document_in_files_tab(v) &&
         files::editable(*v.pages.get<files::FilesView>().tab.doc->text());
}

void open_find_bar(KorvoView& v, Context& cx, bool replace) {
  if (!files_tab_on_show(v) || !text_document_in_files_tab(v)) return;
  v.overlays.right_sidebar_focused = true;
  start_editing_for_find(v, cx);
  const auto& doc = *v.pages.get<files::FilesView>().tab.doc;
  // The document may have refused editing, or may be in Preview. No bar opens then, but the
  // sidebar has already taken the focus, so a redraw is still requested.
  if (!doc.session() || doc.mode == files::ViewMode::Preview) {
    cx.notify();
    return;
  }
  // Without a usable selection the field keeps its earlier query, which is then selected whole.
  if (auto query =
          file_find::selection_query(v.pages.get<files::FilesWindow>().editor->selected_text())) {
    v.pages.get<files::FilesWindow>().find.update(
        [&](text_input::TextInput& t, Context& fcx) { t.set_text(*query, fcx); });
  }
  // Comes after set_text because the selection's end is the size of the text now in the field.
  select_all_of_field(v.pages.get<files::FilesWindow>().find);
  v.pages.get<files::FilesWindow>().find->focus.focus(v.window);
  file_find::FindState& find = find_state_of(v);
  // Reads the query from the field, so this must follow the update above: with "foo" selected in
  // the editor, the search runs for "foo" and not for the former query.
  file_find::open(find, find_query_of(v), find_doc_of(v));
  if (replace) {
    find.replace_open = true;
    // With an empty query the focus stays in the find field, where the query has to be typed
    // first.
    if (!find_query_of(v).empty()) {
      select_all_of_field(v.pages.get<files::FilesWindow>().replace);
      v.pages.get<files::FilesWindow>().replace->focus.focus(v.window);
    }
  }
  cx.notify();
}

bool update_find_matches(KorvoView& v) {
  return file_find::refresh(find_state_of(v), find_query_of(v), find_doc_of(v));
}

void step_find_match(KorvoView& v, Context& cx, bool forward) {
  if (file_find::step(find_state_of(v), find_query_of(v), find_doc_of(v), forward)) cx.notify();
}

void replace_current_match(KorvoView& v, Context& cx) {
  file_find::replace_current(find_state_of(v), find_query_of(v), find_doc_of(v),
                             v.pages.get<files::FilesWindow>().replace->shared_text->text(),
                             cx.app().now());
  cx.notify();
}

void replace_all_matches(KorvoView& v, Context& cx) {
  auto done = file_find::replace_all(find_state_of(v), find_query_of(v), find_doc_of(v),
                                     v.pages.get<files::FilesWindow>().replace->shared_text->text(),
                                     cx.app().now());
  // An empty result means there is no count to report, so neither a toast nor a redraw follows.
  if (!done) return;
  v.toasts.push(ToastLevel::Success, std::nullopt, file_find::replaced_message(*done),
                cx.app().now());
  cx.notify();
}

void close_find_bar(KorvoView& v, Context& cx) {
  file_find::close(find_state_of(v));
  // In an inactive window the focus is left where it is, and an editor that already has it is not
  // focused again.
  if (v.window_active && !v.pages.get<files::FilesWindow>().editor->focus.is_focused(v.window)) {
    v.pages.get<files::FilesWindow>().editor->focus.focus(v.window);
  }
  cx.notify();
}

bool find_bar_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, Context& cx) {
  if (!find_state_of(v).open) return false;
  const korvo_ui::Modifiers& m = e.keystroke.modifiers;
  const std::string& key = e.keystroke.key;
  // Alt is left out here because the two users treat it differently: with G it reverses the
  // direction, with Enter it makes the chord unknown. Both "g" and "G" are accepted since Shift is
  // part of the chord.
  const bool command = m.control && m.shift && !m.super_key;
  if (command && (key == "g" || key == "G")) {
    step_find_match(v, cx, !m.alt);
    return true;
  }
  if (key == "escape" || key == "esc") {
    close_find_bar(v, cx);
    return true;
  }
  if (key != "enter") return false;
  if (v.pages.get<files::FilesWindow>().find->focus.is_focused(v.window)) {
    // Shift is missing from this test because it picks the direction: Shift+Enter steps backwards,
    // while Ctrl+Enter is not taken.
    if (m.control || m.alt || m.super_key) return false;
    step_find_match(v, cx, !m.shift);
    return true;
  }
  if (v.pages.get<files::FilesWindow>().replace->focus.is_focused(v.window)) {
    if (command && !m.alt) {
      replace_all_matches(v, cx);
    } else if (!m.any()) {
      replace_current_match(v, cx);
    } else {
      return false;
    }
    return true;
  }
  return false;
}

bool files_document_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, Context& cx,
                        bool pane_has_diff) {
  const RightSidebarTab tab = v.right_sidebar.tab;
  const bool shows_document =
      tab == RightSidebarTab::Files ||
      ((tab == RightSidebarTab::Changes || tab == RightSidebarTab::History) && !pane_has_diff);
  const auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!v.layout_motion.open || !shows_document || !v.overlays.right_sidebar_focused || !doc) {
    return false;
  }
  // The bar comes first, so Escape undoes one layer per press: it closes an open bar, then leaves
  // the edited source, then gives up the keyboard.
  if (find_bar_key(v, e, cx)) return true;
  if (e.keystroke.key != "escape" && e.keystroke.key != "esc") return false;
  if (doc->session() && doc->mode != files::ViewMode::Preview) {
    files_stop_editing(v, cx);
  } else {
    // Also reached in Preview with a session: Escape then gives the keyboard back without stopping
    // the editing.
    v.overlays.right_sidebar_focused = false;
  }
  cx.notify();
  return true;
}

}  // namespace korvo::gui::files
