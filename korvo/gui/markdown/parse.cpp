/*
 * Reads a Markdown or MDX text into one tree and cuts its top-level children into blocks. Front
 * matter is found first and its lines emptied, so that the body keeps its line numbers. With mdx,
 * the constructs are scanned, their inner text is parsed by recursion, and the results are merged
 * with cmark's blocks by line. A failed parse comes back as nullopt: the MDX reading then gives
 * way to plain Markdown, and that to a single Text block.
 */
#include "korvo/gui/markdown/parse.h"

#include <optional>
#include <utility>

#include "korvo/gui/markdown/internal/cmark_tree.h"
#include "korvo/gui/markdown/internal/front_matter.h"
#include "korvo/gui/markdown/internal/mdx_blocks.h"
#include "korvo/gui/markdown/internal/source_lines.h"
#include "korvo/gui/markdown/span_texts.h"

namespace korvo::gui::markdown {
namespace {

using internal::LineRange;
using internal::SourceLine;

// Moves a subtree parsed from a piece of a text to where the piece lies in the whole text.
void shift(MdNode& node, MdPlace origin) {
  auto move = [origin](MdPlace& place) {
    // Columns move only on the piece's first line, so the line is tested before it changes. With
    // origin 5:3, place 1:4 becomes 5:6 and 2:4 becomes 6:4.
    if (place.line == 1) place.column += origin.column - 1;
    place.line += origin.line - 1;
  };
  if (node.position) {
    move(node.position->start);
    move(node.position->end);
  }
  for (MdNode& child : node.children) shift(child, origin);
}

std::optional<MdNode> parse_tree(std::string_view text, bool mdx, int depth);

// Markdown around the MDX constructs: cmark reads the text with the constructs' lines emptied,
// and each construct goes in before the first Markdown block that starts after it.
std::optional<MdNode> parse_mdx_tree(std::string_view text, int depth) {
  const std::vector<SourceLine> lines = internal::split_lines(text);
  std::optional<std::vector<internal::MdxBlock>> constructs =
      internal::scan_mdx_blocks(text, lines);
  if (!constructs) return std::nullopt;

  std::vector<LineRange> taken;
  taken.reserve(constructs->size());
  for (internal::MdxBlock& block : *constructs) {
    taken.push_back(block.lines);
    if (block.inner.empty()) continue;
    std::optional<MdNode> inside = parse_tree(block.inner, true, depth + 1);
    if (!inside) return std::nullopt;
    // The child tree is already right within block.inner, so each level of recursion adds just its
    // own offset.
    for (MdNode& child : inside->children) shift(child, block.inner_start);
    block.node.children = std::move(inside->children);
  }
  std::optional<MdNode> root = internal::parse_commonmark(
      internal::blank_lines(text, lines, taken), internal::kMaxTreeDepth - depth);
  if (!root) return std::nullopt;

  std::vector<MdNode> children;
  children.reserve(root->children.size() + constructs->size());
  auto next = constructs->begin();
  for (MdNode& markdown : root->children) {
    const std::uint32_t line = markdown.position ? markdown.position->start.line : 0;
    for (; next != constructs->end() && next->lines.first < line; ++next) {
      children.push_back(std::move(next->node));
    }
    children.push_back(std::move(markdown));
  }
  for (; next != constructs->end(); ++next) children.push_back(std::move(next->node));
  root->children = std::move(children);
  return root;
}

std::optional<MdNode> parse_tree(std::string_view text, bool mdx, int depth) {
  // Recursion and cmark share one depth budget, so nested constructs can't each start again with
  // the full depth.
  if (depth >= internal::kMaxTreeDepth) return std::nullopt;
  if (!mdx) return internal::parse_commonmark(text, internal::kMaxTreeDepth - depth);
  return parse_mdx_tree(text, depth);
}

std::optional<MdNode> parse_root(std::string_view text, bool mdx) {
  const std::vector<SourceLine> lines = internal::split_lines(text);
  std::optional<MdNode> front_matter = internal::find_front_matter(lines);
  // Owns the bytes that body views, so it must live as long as the parsing below.
  std::string emptied;
  std::string_view body = text;
  if (front_matter) {
    const LineRange fence_to_fence{1, front_matter->position->end.line};
    emptied = internal::blank_lines(text, lines, {&fence_to_fence, 1});
    body = emptied;
  }
  std::optional<MdNode> root;
  if (mdx) root = parse_tree(body, true, 0);
  if (!root) root = parse_tree(body, false, 0);
  if (root && front_matter) root->children.insert(root->children.begin(), std::move(*front_matter));
  return root;
}

std::uint32_t last_content_line(const MdPosition& position) {
  const bool takes_break = position.end.column == 1 && position.end.line > position.start.line;
  return takes_break ? position.end.line - 1 : position.end.line;
}

// running_line carries the end of the last block that had a position; a block without one takes
// that line for all three fields.
MdBlock make_block(MdNode node, std::uint32_t& running_line) {
  MdBlock block;
  if (node.position) {
    block.first_line = node.position->start.line;
    block.end_line = node.position->end.line;
    block.last_line = last_content_line(*node.position);
    running_line = block.end_line;
  } else {
    block.first_line = block.end_line = block.last_line = running_line;
  }
  // Must run before node is moved away.
  block.span_texts = span_texts(node);
  block.node = std::move(node);
  return block;
}

}  // namespace

std::vector<MdBlock> parse_markdown(std::string_view text, bool mdx) {
  std::optional<MdNode> root = parse_root(text, mdx);
  if (!root) {
    root.emplace();
    root->kind = MdKind::Text;
    root->value = std::string(text);
  }
  std::vector<MdBlock> blocks;
  std::uint32_t running_line = 1;
  if (root->kind != MdKind::Root) {
    blocks.push_back(make_block(std::move(*root), running_line));
    return blocks;
  }
  blocks.reserve(root->children.size());
  for (MdNode& child : root->children) blocks.push_back(make_block(std::move(child), running_line));
  return blocks;
}

}  // namespace korvo::gui::markdown
