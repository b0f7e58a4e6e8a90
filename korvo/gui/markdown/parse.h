// korvo/gui/markdown/parse.h — a Markdown text cut into its top-level blocks, each with its syntax
// tree, the texts of its selectable spans and the source lines it covers. Every Markdown view (the
// review list, chat transcripts, the GitHub page, the browser's Markdown) starts here.
//   auto blocks = parse_markdown(text, highlight::is_mdx_path(path));
//   blocks[0].first_line   // 1-based; a note on the block points at these lines
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/markdown/md_node.h"

namespace korvo::gui::markdown {

struct MdBlock {
  MdNode node;
  std::vector<std::string> span_texts;  // see span_texts.h
  std::uint32_t first_line = 1;         // where the block starts
  std::uint32_t end_line = 1;           // where it ends
  // The last line with the block's content: end_line, less one when the block ends at column 1
  // of a later line (it takes its final line break).
  std::uint32_t last_line = 1;
};

// CommonMark with tables, strikethrough, task items, autolink literals, footnotes and YAML or
// TOML front matter; with `mdx` also the block-level MDX constructs (module lines, expressions,
// JSX elements). An MDX text that does not parse is read again as Markdown. Never fails: a text
// no parse takes is one Text block on line 1; the empty text has no blocks.
std::vector<MdBlock> parse_markdown(std::string_view text, bool mdx);

}  // namespace korvo::gui::markdown
