// korvo/gui/markdown/internal/cmark_tree.h — CommonMark with the GitHub extensions (tables,
// strikethrough, task items, autolink literals, footnotes) through cmark-gfm, turned into our
// syntax tree with each node's source position.
#pragma once

#include <optional>
#include <string_view>

#include "korvo/gui/markdown/md_node.h"

namespace korvo::gui::markdown::internal {

// Deeper trees are cut: a node at this depth holds its subtree's text as one Text node, so that
// no walk over a hostile document ("> > > …" many thousand times) runs out of stack.
inline constexpr int kMaxTreeDepth = 128;

// The Root of `text`, nodes nested at most `depth_budget` deep below it; nullopt when the parser
// gives no document (it runs out of memory).
std::optional<MdNode> parse_commonmark(std::string_view text, int depth_budget);

}  // namespace korvo::gui::markdown::internal
