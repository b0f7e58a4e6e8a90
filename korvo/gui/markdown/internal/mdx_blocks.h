// korvo/gui/markdown/internal/mdx_blocks.h — the block-level MDX constructs of a text, found on
// whole lines where a block may start: `import`/`export` paragraphs (MdxjsEsm), a `{…}`
// expression (MdxFlowExpression) and a JSX element, `<Name …/>` or `<Name …>…</Name>`
// (MdxJsxFlowElement). The lines in between are Markdown, parsed apart; so is an element's inside.
//   auto found = scan_mdx_blocks(text, split_lines(text));   // nullopt: a construct never closes
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "korvo/gui/markdown/internal/source_lines.h"
#include "korvo/gui/markdown/md_node.h"

namespace korvo::gui::markdown::internal {

struct MdxBlock {
  MdNode node;  // positioned; an element's children are still to be parsed from `inner`
  LineRange lines;
  std::string_view inner;  // an element's source between its tags; empty when it has none
  MdPlace inner_start;     // where `inner` begins in the text
};

// The constructs in text order; nullopt when one opens and never closes (an expression without its
// "}", a tag without its ">", an element without its closing tag), which is a parse error.
std::optional<std::vector<MdxBlock>> scan_mdx_blocks(std::string_view text,
                                                     std::span<const SourceLine> lines);

}  // namespace korvo::gui::markdown::internal
