// korvo/gui/files/files_document.cpp — the document view: its two caches, the header, banner,
// disk-change prompt and body, and the listeners of its buttons.
#include "korvo/gui/files/files_document.h"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/files/doc_view_model.h"
#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_editor.h"
#include "korvo/gui/files/files_tab_parts.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/files/find_bar.h"
#include "korvo/gui/files/image_kind.h"
#include "korvo/gui/files/image_preview.h"
#include "korvo/gui/files/preview_image.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/line_diff.h"
#include "korvo/gui/md_notes/note_surface.h"
#include "korvo/gui/md_view/review.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/notice.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/notes_surface.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo_client/git_paths.h"

namespace korvo::gui::files {
namespace {

using korvo_ui::Context;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::sized;

constexpr std::string_view kMinusSign = "\xE2\x88\x92";  // U+2212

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

void on_disk_reload(KorvoView& v, Context& cx) {
  files_revert(v, cx);
  files_resume_action(v, cx, files::ReloadAction{});
}

Element title(KorvoView& v, const files::OpenDoc& doc, bool dirty, float f) {
  const style::Theme& t = v.theme;
  const auto slash = doc.path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : doc.path.substr(0, slash);
  const std::string name = slash == std::string::npos ? doc.path : doc.path.substr(slash + 1);
  Element block = div()
                      .id("korvo-files-doc-title")
                      .flex()
                      .flex_grow()
                      .min_w_0()
                      .overflow_hidden()
                      .whitespace_nowrap()
                      .text_ellipsis()
                      .font_family(v.settings.terminal_font)
                      .text_size(px(sized(f, -1)));
  if (!folder.empty()) {
    block.child(korvo_ui::text(fmt::format("{}/", session_display_name(v, v.endpoint, folder)))
                    .id("korvo-files-doc-folder")
                    .text_color(style::to_hsla(t.muted)));
  }
  // As git quotes it: a name with a line feed stays on its line.
  block.child(korvo_ui::text(korvo_client::git_paths::shown(name))
                  .id("korvo-files-doc-name")
                  .font_bold()
                  .text_color(style::to_hsla(t.panel_fg)));
  return div()
      .flex()
      .items_center()
      .gap(rem(0.5))
      .flex_grow()
      .min_w_0()
      .child(style::icon("file")
                 .size(px(sized(f, 0)))
                 .flex_shrink_0()
                 .text_color(style::to_hsla(t.muted)))
      .child(std::move(block))
      .when(dirty, [&](Element& e) {
        e.child(korvo_ui::text("\xE2\x80\xA2")
                    .id("korvo-files-doc-dirty")
                    .pl(rem(0.25))
                    .text_color(style::to_hsla(t.muted)));
      });
}

void add_counts(Element& row, const line_diff::LineChanges* counts, const style::Theme& t,
                float f) {
  if (counts == nullptr) return;
  if (counts->added > 0) {
    row.child(korvo_ui::text(fmt::format("+{}", counts->added))
                  .id("korvo-files-doc-added")
                  .text_size(px(sized(f, -1)))
                  .text_color(style::to_hsla(t.ok)));
  }
  if (counts->removed > 0) {
    row.child(korvo_ui::text(fmt::format("{}{}", kMinusSign, counts->removed))
                  .id("korvo-files-doc-removed")
                  .text_size(px(sized(f, -1)))
                  .text_color(style::to_hsla(t.alert)));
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

Element header(KorvoView& v, const files::OpenDoc& doc, const files::DocFlags& flags) {
  const style::Theme& t = v.theme;
  const style::Appearance a = files_appearance(v);
  const files::FilesTab& tab = v.pages.get<files::FilesView>().tab;
  const files::HeaderContext context{tab.wide_layout, v.settings.files_tree_hidden,
                                     files::image_kind(doc.path) == files::ImageKind::Svg};
  Element row = div()
                    .id("korvo-files-doc-header")
                    .flex()
                    .items_center()
                    .gap(rem(0.5))
                    .py(rem(0.5))
                    .px(rem(0.75))
                    .border_b(1)
                    .border_color(style::to_hsla(t.border));
  bool counts_placed = false;
  const line_diff::LineChanges* counts = counts_of(v, doc);
  for (const files::HeaderButton& b : files::header_buttons(doc, flags, context)) {
    if (b.id != "korvo-files-doc-tree" && !counts_placed) {
      row.child(title(v, doc, flags.dirty, a.ui_font_size));
      add_counts(row, counts, t, a.ui_font_size);
      counts_placed = true;
    }
    row.child(style::toolbar_icon_button(t, a, std::string(b.id), style::icon_bytes(b.icon),
                                         b.tooltip, b.active, false)
                  .on_click(view_click(v.self, click_of(b.id))));
  }
  return row;
}

Element banner(const style::Theme& t) {
  return div()
      .id("korvo-files-doc-truncated")
      .py(rem(0.25))
      .px(rem(0.75))
      .text_color(style::to_hsla(t.alert))
      .child("TRUNCATED: only the start of this file is shown");
}

Element disk_prompt(KorvoView& v, float f) {
  const style::Theme& t = v.theme;
  return div()
      .id("korvo-files-disk-prompt")
      .flex()
      .items_center()
      .gap(rem(0.5))
      .py(rem(0.25))
      .px(rem(0.75))
      .border_b(1)
      .border_color(style::to_hsla(t.border))
      .child(korvo_ui::text("Changed on disk since you opened it")
                 .flex_grow()
                 .min_w_0()
                 .overflow_hidden()
                 .whitespace_nowrap()
                 .text_ellipsis()
                 .text_color(style::to_hsla(t.alert)))
      .child(style::text_button("korvo-files-disk-reload", "Reload", style::ButtonKind::Danger, t,
                                true, sized(f, -1), 24, 8)
                 .on_click(view_click(v.self, &on_disk_reload)))
      .child(style::text_button("korvo-files-disk-keep", "Keep Mine", style::ButtonKind::Secondary,
                                t, true, sized(f, -1), 24, 8)
                 .on_click(view_click(v.self, &files_keep_mine)));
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
  const style::Appearance a = files_appearance(v);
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
        return calls::md_notes_bar(v, window,
                                   {md_notes::NoteSurface::Files, path, selection, blocks,
                                    &clear_document_selection});
      }};
  area.child(md_view::render_review(in));
  return area;
}

Element body(KorvoView& v, korvo_ui::Window& window, files::OpenDoc& doc, files::DocBody kind) {
  const style::Theme& t = v.theme;
  const style::Appearance a = files_appearance(v);
  using files::DocBody;
  switch (kind) {
    case DocBody::SideBySide: {
      Element editor = render_files_editor(v, window);
      return div()
          .flex()
          .size_full()
          .child(div()
                     .flex()
                     .flex_col()
                     .flex_1()
                     .min_w_0()
                     .h_full()
                     .border_r(1)
                     .border_color(style::to_hsla(t.border))
                     .child(std::move(editor)))
          .child(div().flex().flex_col().flex_1().min_w_0().h_full().child(markdown_review(v, window, doc)));
    }
    case DocBody::Editor:
    case DocBody::ReadOnlyEditor:
      return render_files_editor(v, window);
    case DocBody::Loading:
    case DocBody::WaitingForEditor:
      return style::centered_notice_static("Loading\xE2\x80\xA6", t, a);
    case DocBody::MarkdownReview:
      return markdown_review(v, window, doc);
    case DocBody::TooLarge:
      return style::centered_notice_static("This file is too large to edit here", t, a);
    case DocBody::Image: {
      const auto& image = std::get<std::shared_ptr<const files::DocImage>>(doc.content);
      if (!image) return div();
      return files::image_preview(image->image, t, a.ui_font_size);
    }
    case DocBody::Failed:
      return style::centered_notice(fmt::format("Could not read this file: {}",
                                                std::get<files::DocFailed>(doc.content).message),
                                    t, a);
  }
  return div();
}

}  // namespace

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

  const files::DocFlags flags =
      files::doc_flags(doc, files_doc_dirty(v), v.pages.get<files::FilesView>().tab.room_for_split);
  const files::DocBody kind = files::doc_body(doc, flags);
  if (kind == files::DocBody::SideBySide) sync_files_preview(v);
  auto& focus = v.pages.get<files::FilesView>().doc_focus;
  if (!focus) focus.emplace();

  Element root = div()
                     .id("korvo-files-doc")
                     .flex()
                     .flex_col()
                     .size_full()
                     .min_h(px(0))
                     .key_context("FilesDoc")
                     .track_focus(*focus);
  root.child(header(v, doc, flags));
  if (const files::DocText* text = doc.text(); text && text->cut) root.child(banner(v.theme));
  if (doc.newer_stamp) root.child(disk_prompt(v, files_appearance(v).ui_font_size));
  if (doc.session() && doc.mode != files::ViewMode::Preview &&
      v.pages.get<files::FilesView>().find.open) {
    root.child(render_files_find_bar(v, window));
  }
  root.child(div()
                 .id("korvo-files-doc-body")
                 .flex()
                 .flex_col()
                 .flex_1()
                 .min_h(px(0))
                 .child(body(v, window, doc, kind)));
  return root;
}

}  // namespace korvo::gui::files
