// korvo/gui/files/files_document.cpp — the document view in the window: its two caches and the
// find marks kept in step, its inputs read from the window (files_doc_render.h draws it), the
// Markdown review it places, and what its buttons do.
#include "korvo/gui/files/files_document.h"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/files/doc_view_model.h"
#include "korvo/gui/files/files_doc_render.h"
#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_editor.h"
#include "korvo/gui/files/files_tab_parts.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/files/find_bar.h"
#include "korvo/gui/files/image_kind.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/line_diff.h"
#include "korvo/gui/md_notes/note_surface.h"
#include "korvo/gui/md_view/review.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/notes_surface.h"
#include "korvo/gui/window/view/page_calls.h"

namespace korvo::gui::files {
namespace {

using korvo_ui::Context;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;

// The line diff for the counts: dropped without an index copy, made once per text and copy.
void refresh_doc_diff(files::OpenDoc& doc) {
  files::DocText* text = doc.text();
  if (text == nullptr) return;
  if (!doc.index_copy) {
    text->diff.reset();
  } else if (!text->diff) {
    text->diff = line_diff::diff_lines(*doc.index_copy, text->text);
  }
}

// The find bar's matches as the editor's marks; none while the bar is closed.
void refresh_find_marks(KorvoView& v) {
  const file_find::FindState& find = v.pages.get<files::FilesView>().find;
  std::vector<text_input::ByteRange> marks;
  if (find.open) {
    marks.reserve(find.matches.size());
    for (const file_find::Match& m : find.matches) marks.push_back({m.start, m.end});
  }
  if (v.pages.get<files::FilesWindow>().editor->find_marks == marks) return;
  v.pages.get<files::FilesWindow>().editor.update([&](text_input::TextInput& t, Context& cx) {
    t.find_marks = std::move(marks);
    cx.notify();
  });
}

const line_diff::LineChanges* counts_of(KorvoView& v, const files::OpenDoc& doc) {
  if (!doc.index_copy) return nullptr;
  if (doc.session()) {
    if (const line_diff::LineChanges* marks = v.pages.get<files::FilesWindow>().editor.update(
            [](text_input::TextInput& t, Context&) { return t.diff_hunks(); })) {
      return marks;
    }
  }
  const files::DocText* text = doc.text();
  return text && text->diff ? &*text->diff : nullptr;
}

void focus_editor(KorvoView& v) {
  if (v.window_active) v.pages.get<files::FilesWindow>().editor->focus.focus(v.window);
}

void on_edit(KorvoView& v, Context& cx) {
  const auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!doc) return;
  if (doc->session() && doc->mode != files::ViewMode::Preview) {
    files_stop_editing(v, cx);
    return;
  }
  files_start_editing(v, cx);
  focus_editor(v);
}

void on_close(KorvoView& v, Context& cx) {
  const auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!doc) return;
  if (!doc->session() || doc->mode == files::ViewMode::Preview) {
    files_close_doc(v, cx);
  } else {
    files_stop_editing(v, cx);
  }
}

using ClickFn = void (*)(KorvoView&, Context&);
ClickFn click_of(std::string_view id) {
  if (id == "korvo-files-doc-tree") return &files_toggle_tree;
  if (id == "korvo-files-doc-svg-source") {
    return [](KorvoView& v, Context& cx) {
      files_resume_action(v, cx, files::ToggleSvgSourceAction{});
    };
  }
  if (id == "korvo-files-doc-edit") return &on_edit;
  if (id == "korvo-files-doc-split") return &files_toggle_split;
  if (id == "korvo-files-doc-revert") return &files_revert;
  if (id == "korvo-files-doc-save") {
    return [](KorvoView& v, Context& cx) { files_save(v, cx); };
  }
  if (id == "korvo-files-doc-reload") return &files_reload;
  return &on_close;
}

// The open document's selection, once a note has taken it.
void clear_document_selection(KorvoView& v) {
  auto& open = v.pages.get<files::FilesView>().tab.doc;
  if (files::DocText* text = open ? open->text() : nullptr) text->selection = {};
}

// The open Markdown document rendered: its blocks in the review list, selectable.
Element markdown_review(KorvoView& v, korvo_ui::Window& window, files::OpenDoc& doc) {
  Element area = div().id("korvo-files-doc-review").size_full().min_h(px(0));
  files::DocText* text = doc.text();
  if (!text || !text->rendered) return area;
  files::FilesView& files = v.pages.get<files::FilesView>();
  if (text->rows_stale) {
    // An edit re-parsed the text: the rows are new, and so are the spans a selection points at.
    files.md.list.reset(text->rendered->rows.size());
    text->selection = {};
    text->rows_stale = false;
  }
  const style::Appearance a = files_appearance(files_look(v));
  md_view::ReviewInputs in{
      "korvo-md-files",
      text->rendered,
      &files.md,
      &text->selection,
      markdown::MarkdownLook{v.theme, markdown::text_sizes(a.ui_font_size),
                             style::system_font_name(a).family, v.settings.terminal_font,
                             style::corner_radius()},
      a,
      [self = v.self](const md_view::ReviewInputs::SelectionStep& step) {
        auto view = self.upgrade();
        if (!view) return;
        view->update([&](KorvoView& v, Context& cx) {
          auto& open = v.pages.get<files::FilesView>().tab.doc;
          files::DocText* live = open ? open->text() : nullptr;
          if (live && step(live->selection)) cx.notify();
        });
      },
      [&v, &window, path = doc.path, selection = text->selection,
       blocks = std::shared_ptr<const std::vector<markdown::MdBlock>>(text->rendered,
                                                                      &text->rendered->blocks)] {
        return calls::md_notes_bar(
            v, window,
            {md_notes::NoteSurface::Files, path, selection, blocks, &clear_document_selection});
      }};
  area.child(md_view::render_review(in));
  return area;
}

}  // namespace

void files_disk_reload(KorvoView& v, Context& cx) {
  files_revert(v, cx);
  files_resume_action(v, cx, files::ReloadAction{});
}

void files_header_pressed(KorvoView& v, Context& cx, std::string_view id) { click_of(id)(v, cx); }

void files_toggle_split(KorvoView& v, Context& cx) {
  files_start_editing(v, cx);
  auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!doc || !doc->session()) return;
  const bool to_split = doc->mode != files::ViewMode::SideBySide;
  doc->mode = to_split ? files::ViewMode::SideBySide : files::ViewMode::SourceOnly;
  LayoutMotion& motion = v.layout_motion;
  if (to_split && !v.pages.get<files::FilesView>().tab.room_for_split && !motion.expanded) {
    const Instant now = cx.app().now();
    motion.expand_spring = LayoutSpring{now, motion.expand_progress(now), 1};
    motion.expanded = true;
    if (cx.app().reduced_motion()) motion.stop();
  }
  focus_editor(v);
  cx.notify();
}

void files_toggle_tree(KorvoView& v, Context& cx) {
  v.settings.files_tree_hidden = !v.settings.files_tree_hidden;
  v.save_settings();
  cx.notify();
}

void update_files_layout_flags(KorvoView& v, float width) {
  files::FilesTab& tab = v.pages.get<files::FilesView>().tab;
  const files::DocLayoutFlags flags = files::doc_layout_flags(
      width, v.settings.ui_font_size, v.settings.files_tree_hidden, tab.doc.has_value());
  tab.wide_layout = flags.wide_layout;
  tab.room_for_split = flags.room_for_split;
  tab.tree_beside_doc = flags.tree_beside_doc;
}

void files_keep_mine(KorvoView& v, Context& cx) {
  auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!doc || !doc->newer_stamp) return;
  doc->disk_stamp = std::move(doc->newer_stamp);
  doc->newer_stamp.reset();
  cx.notify();
}

Element render_files_document(KorvoView& v, korvo_ui::Window& window) {
  update_find_matches(v);
  refresh_find_marks(v);
  auto& doc_slot = v.pages.get<files::FilesView>().tab.doc;
  if (!doc_slot) return div();
  files::OpenDoc& doc = *doc_slot;
  refresh_doc_diff(doc);

  files::FilesView& files = v.pages.get<files::FilesView>();
  const files::DocFlags flags = files::doc_flags(doc, files_doc_dirty(v), files.tab.room_for_split);
  const files::DocBody kind = files::doc_body(doc, flags);
  if (kind == files::DocBody::SideBySide) sync_files_preview(v);
  if (!files.doc_focus) files.doc_focus.emplace();

  const auto slash = doc.path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : doc.path.substr(0, slash);
  files::FilesWindow& fields = v.pages.get<files::FilesWindow>();
  text_input::FieldView find(fields.find, window);
  text_input::FieldView replace(fields.replace, window);
  std::optional<files::FindBarInputs> find_bar;
  if (doc.session() && doc.mode != files::ViewMode::Preview && files.find.open) {
    find_bar = files_find_bar_inputs(v, window, find, replace);
  }
  const files::DocInputs in{
      .look = files_look(v),
      .doc = doc,
      .flags = flags,
      .body = kind,
      .header = {files.tab.wide_layout, v.settings.files_tree_hidden,
                 files::image_kind(doc.path) == files::ImageKind::Svg},
      .folder_place = folder.empty() ? std::string() : session_display_name(v, v.endpoint, folder),
      .counts = counts_of(v, doc),
      .find_bar = std::move(find_bar),
      .focus = *files.doc_focus,
      .editor = [&v, &window] { return render_files_editor(v, window); },
      .review = [&v, &window, &doc] { return markdown_review(v, window, doc); },
      .on = files_command_sink(v.self),
  };
  return files::render_document(in);
}

}  // namespace korvo::gui::files
