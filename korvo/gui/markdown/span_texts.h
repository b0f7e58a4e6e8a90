// korvo/gui/markdown/span_texts.h — the plain texts of a Markdown tree: per selectable span, in
// the order the renderer draws and numbers them (what the selection's plain text is cut from),
// and per text block, for copying and searching rendered Markdown.
//   span_texts(table)              // {"a", "b", "c", "d"}: cells left to right, top to bottom
//   markdown_text_blocks(root, out);
#pragma once

#include <string>
#include <vector>

#include "korvo/gui/markdown/md_node.h"

namespace korvo::gui::markdown {

// One text per span the renderer draws for `node`: the value of code, raw HTML, text, front
// matter, module and expression nodes; "<Name />" for an MDX element without children; the inline
// text of each heading, paragraph and table cell. Images, breaks, thematic breaks, math,
// definitions and footnote references give nothing; other kinds give their children's texts.
// An empty text is no span and gives nothing, so the n-th text is the n-th span.
std::vector<std::string> span_texts(const MdNode& node);

// Appends one string per text block of `node`: the value of code, raw HTML, front matter, text
// and expression nodes; the plain text of each heading and paragraph (`render_children`); one
// string per table cell, row by row; a definition's label; nothing for a thematic break. Other
// nodes recurse into their children.
void markdown_text_blocks(const MdNode& node, std::vector<std::string>& out);

// The plain text of a node's children as the inline text draws them.
std::string render_children(const MdNode& node);

}  // namespace korvo::gui::markdown
