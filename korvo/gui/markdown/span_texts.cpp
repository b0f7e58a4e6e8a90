/*
 * Walks a Markdown tree in two ways, for the selectable spans and for copying and searching. Both
 * walks append to a list in document order and share the cell loop and render_children. The span
 * walk must follow the renderer's numbering exactly, so it drops empty texts; the other keeps
 * them.
 */
#include "korvo/gui/markdown/span_texts.h"

#include <utility>

#include "korvo/gui/markdown/inline_builder.h"

namespace korvo::gui::markdown {
namespace {

// The table's cells, row by row, each as the inline text of its children.
template <typename Add>
void each_cell_text(const MdNode& table, Add&& add) {
  for (const MdNode& row : table.children) {
    if (row.kind != MdKind::TableRow) continue;
    for (const MdNode& cell : row.children) {
      if (cell.kind == MdKind::TableCell) add(render_children(cell));
    }
  }
}

void collect_spans(const MdNode& node, std::vector<std::string>& out) {
  // selectable_text uses no span index for an empty text, so an entry here would put each later
  // text one place off.
  auto add = [&out](std::string text) {
    if (!text.empty()) out.push_back(std::move(text));
  };
  switch (node.kind) {
    case MdKind::Code:
    case MdKind::Html:
    case MdKind::Text:
    case MdKind::Toml:
    case MdKind::Yaml:
    case MdKind::MdxjsEsm:
    case MdKind::MdxFlowExpression:
      add(node.value);
      return;
    case MdKind::MdxJsxFlowElement:
      // A childless element counts as its own tag, so "Chart" gives "<Chart />" and a missing name
      // "< />". With children, it is their texts that count.
      if (node.children.empty()) {
        add("<" + node.name.value_or("") + " />");
        return;
      }
      break;
    case MdKind::Heading:
    case MdKind::Paragraph:
    case MdKind::TableCell:
      add(render_children(node));
      return;
    case MdKind::Table:
      // A table draws only its rows' cells.
      each_cell_text(node, add);
      return;
    // These return instead of going on to the children. Inline code or an image inside a paragraph
    // still counts, through the paragraph's inline text.
    case MdKind::ThematicBreak:
    case MdKind::Break:
    case MdKind::InlineCode:
    case MdKind::InlineMath:
    case MdKind::MdxTextExpression:
    case MdKind::FootnoteReference:
    case MdKind::Image:
    case MdKind::ImageReference:
    case MdKind::Math:
    case MdKind::Definition:
      return;
    default:
      break;
  }
  for (const MdNode& child : node.children) collect_spans(child, out);
}

}  // namespace

std::vector<std::string> span_texts(const MdNode& node) {
  std::vector<std::string> out;
  collect_spans(node, out);
  return out;
}

// Values go in unfiltered, so an empty heading adds "". Module lines have no case here: they reach
// the default, where their value is not taken.
void markdown_text_blocks(const MdNode& node, std::vector<std::string>& out) {
  switch (node.kind) {
    case MdKind::Code:
    case MdKind::Html:
    case MdKind::Yaml:
    case MdKind::Toml:
    case MdKind::Text:
    case MdKind::MdxFlowExpression:
      out.push_back(node.value);
      return;
    case MdKind::Heading:
    case MdKind::Paragraph:
      out.push_back(render_children(node));
      return;
    case MdKind::Table:
      each_cell_text(node, [&out](std::string text) { out.push_back(std::move(text)); });
      return;
    case MdKind::Definition:
      if (node.label) out.push_back("[" + *node.label + "]");
      return;
    case MdKind::ThematicBreak:
      return;
    default:
      break;
  }
  for (const MdNode& child : node.children) markdown_text_blocks(child, out);
}

std::string render_children(const MdNode& node) { return inline_plain_text(node.children); }

}  // namespace korvo::gui::markdown
