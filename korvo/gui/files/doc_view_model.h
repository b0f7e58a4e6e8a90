// korvo/gui/files/doc_view_model.h — what the Files tab's document view shows for the open
// document, decided apart from drawing: the flags derived from the document, the header's
// buttons with their tooltips and active states, which body case applies, and the two layout
// flags the right sidebar's width gives. No Qt.
//   auto flags = doc_flags(doc, dirty, tab.room_for_split);
//   for (const HeaderButton& b : header_buttons(doc, flags, {...})) ...
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/files/open_doc.h"

namespace korvo::gui::files {

struct DocFlags {
  bool editable = false;  // a whole text of at most kEditableLimit bytes
  bool markdown = false;
  bool editing_source = false;  // an editor session outside Preview
  bool dirty = false;
  bool side_by_side_shown = false;
};
// `dirty`: the editor's text differs from the saved text; `room_for_split` from the layout.
DocFlags doc_flags(const OpenDoc& doc, bool dirty, bool room_for_split);

struct HeaderButton {
  std::string_view id;
  std::string_view icon;
  std::string tooltip;
  bool active = false;
};
struct HeaderContext {
  bool wide_layout = false;
  bool tree_hidden = false;
  bool svg = false;  // the path names an SVG picture
};
// The header's buttons in their order: the tree toggle first, the others after the counts.
std::vector<HeaderButton> header_buttons(const OpenDoc& doc, const DocFlags& flags,
                                         const HeaderContext& context);

enum class DocBody : std::uint8_t {
  SideBySide,      // the editor beside the Markdown review
  Editor,          // the editor, editable
  ReadOnlyEditor,  // a non-Markdown text in Preview
  Loading,
  MarkdownReview,
  WaitingForEditor,  // a small plain text between its load and the editor session
  TooLarge,
  Image,
  Failed,
};
DocBody doc_body(const OpenDoc& doc, const DocFlags& flags);

// The width of the tree's column beside a document at interface font size `f`: 240 px at 13,
// scaled with the font (never below its size at 8).
float tree_column_width(float f);
// The right sidebar's layout flags at animated width `width` and interface font size `f`.
struct DocLayoutFlags {
  bool wide_layout = false;     // room for the tree column beside the document
  bool room_for_split = false;  // room for the editor beside the preview
  bool tree_beside_doc = false;
};
DocLayoutFlags doc_layout_flags(float width, float f, bool tree_hidden, bool doc_open);

}  // namespace korvo::gui::files
