/*
 * Turns the open document, its edit session and the sidebar's size into plain values that the
 * drawing code can follow. doc_layout_flags says whether the editor and preview fit side by side,
 * doc_flags combines that with the document, and header_buttons and doc_body choose from those
 * flags and the document again. The flags must therefore come from the same document in the same
 * state. Nothing is stored or changed here.
 */
#include "korvo/gui/files/doc_view_model.h"

#include <algorithm>

#include "korvo/gui/highlight/language_words.h"

namespace korvo::gui::files {

DocFlags doc_flags(const OpenDoc& doc, bool dirty, bool room_for_split) {
  DocFlags f;
  const DocText* text = doc.text();
  f.editable = text != nullptr && !text->cut && text->text.size() <= kEditableLimit;
  f.markdown = highlight::is_markdown_path(doc.path);
  const bool editing = doc.session() != nullptr;
  f.editing_source = editing && doc.mode != ViewMode::Preview;
  f.dirty = editing && dirty;
  // Without room this is false although the mode stays SideBySide, so the split returns by itself
  // when the sidebar grows.
  f.side_by_side_shown =
      editing && doc.mode == ViewMode::SideBySide && f.editable && room_for_split;
  return f;
}

std::vector<HeaderButton> header_buttons(const OpenDoc& doc, const DocFlags& flags,
                                         const HeaderContext& cx) {
  std::vector<HeaderButton> out;
  const bool editing = doc.session() != nullptr;
  // The split button follows the chosen mode, not what fits, so it stays active while a narrow
  // sidebar shows the editor alone.
  const bool side_by_side = editing && doc.mode == ViewMode::SideBySide;
  if (cx.wide_layout) {
    out.push_back({"korvo-files-doc-tree", "layout-panel-left",
                   cx.tree_hidden ? "Show the file tree" : "Hide the file tree", !cx.tree_hidden});
  }
  const bool image = std::holds_alternative<std::shared_ptr<const DocImage>>(doc.content);
  if (cx.svg && (doc.svg_source || image)) {
    out.push_back({"korvo-files-doc-svg-source", "pencil",
                   doc.svg_source ? "Show the image" : "Show the source", doc.svg_source});
  }
  // An SVG shown as its source opens into the editor by itself; the button only brings a
  // paused edit back.
  const bool svg_as_source = cx.svg && doc.svg_source;
  // Markdown offers the button at any time, other text only within a session. For an SVG shown as
  // source it appears only when that session is in Preview.
  const bool edit_offered = flags.editable && (editing || flags.markdown) &&
                            (!svg_as_source || (editing && doc.mode == ViewMode::Preview));
  if (edit_offered) {
    std::string tip = "Edit";
    if (flags.editing_source) tip = flags.markdown ? "Preview" : "Read-only";
    out.push_back({"korvo-files-doc-edit", "pencil", std::move(tip), flags.editing_source});
  }
  if (flags.editable && flags.markdown) {
    out.push_back({"korvo-files-doc-split", "columns-2",
                   side_by_side ? "Source only" : "Side by side", side_by_side});
  }
  if (flags.dirty) {
    out.push_back({"korvo-files-doc-revert", "undo-2", "Revert changes", false});
    out.push_back({"korvo-files-doc-save", "check", "Save (Ctrl+Shift+S)", true});
  }
  out.push_back({"korvo-files-doc-reload", "refresh-cw", "Reload (Ctrl+Shift+R)", false});
  std::string close =
      cx.wide_layout ? "Close (Ctrl+Shift+W)" : "Back to the file tree (Ctrl+Shift+W)";
  // This replaces either layout's wording, since closing ends the editing first.
  if (flags.editing_source) close = "Stop editing (Ctrl+Shift+W)";
  out.push_back({"korvo-files-doc-close", "x", std::move(close), false});
  return out;
}

DocBody doc_body(const OpenDoc& doc, const DocFlags& flags) {
  const DocText* text = doc.text();
  // The order of the cases decides. Side by side also counts as editing the source, so it must be
  // tested before the plain editor.
  if (flags.side_by_side_shown) return DocBody::SideBySide;
  if (flags.editing_source && flags.editable) return DocBody::Editor;
  // Markdown in Preview is left out here and falls through to the review below.
  if (doc.session() && doc.mode == ViewMode::Preview && !flags.markdown && flags.editable) {
    return DocBody::ReadOnlyEditor;
  }
  if (std::holds_alternative<DocLoading>(doc.content)) return DocBody::Loading;
  // Markdown comes before the size check, so a text over the limit is still shown as a review.
  if (text != nullptr && flags.markdown) return DocBody::MarkdownReview;
  if (text != nullptr) return flags.editable ? DocBody::WaitingForEditor : DocBody::TooLarge;
  if (std::holds_alternative<DocFailed>(doc.content)) return DocBody::Failed;
  return DocBody::Image;
}

// Size 26 gives 480 px; 8 and anything smaller give about 148 px.
float tree_column_width(float f) { return std::max(f, 8.0f) / 13.0f * 240.0f; }

DocLayoutFlags doc_layout_flags(float width, float f, bool tree_hidden, bool doc_open) {
  DocLayoutFlags out;
  const float unit = std::max(f, 8.0f) / 13.0f;
  // This threshold is in fixed pixels, while the room for the split scales with the font.
  out.wide_layout = doc_open && width >= 640.0f;
  out.tree_beside_doc = out.wide_layout && !tree_hidden;
  const float tree_column = out.tree_beside_doc ? tree_column_width(f) : 0.0f;
  // The tree's column is taken off first. At size 13 a width of 840 leaves 600 and fits, 839
  // leaves 599 and does not.
  out.room_for_split = width - tree_column >= unit * 600.0f;
  return out;
}

}  // namespace korvo::gui::files
