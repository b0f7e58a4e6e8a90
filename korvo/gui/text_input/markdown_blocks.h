// korvo/gui/text_input/markdown_blocks.h — the parts of a Markdown document that are highlighted
// in a language of their own: YAML front matter, fenced code blocks by their info word, and in
// MDX the JavaScript module lines (import and export up to the next blank line). Found by plain
// line scans, before and apart from any grammar.
//   auto layout = markdown_blocks(lines, /*mdx=*/false);
//   // lines [layout.markdown_from, end) are Markdown; then each block in order over them
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::gui::text_input {

// Lines [from, to) highlighted with the grammar of `language`.
struct CodeBlock {
  std::size_t from = 0;
  std::size_t to = 0;
  std::string language;
  friend bool operator==(const CodeBlock&, const CodeBlock&) = default;
};

struct MarkdownLayout {
  std::size_t markdown_from = 0;  // the line after the front matter, or 0
  // The front matter's content, the fenced blocks, then the module blocks: each later block
  // takes its lines over from the ones before it.
  std::vector<CodeBlock> blocks;
  friend bool operator==(const MarkdownLayout&, const MarkdownLayout&) = default;
};

// `lines` are the document's lines without their breaks.
MarkdownLayout markdown_blocks(std::span<const std::string_view> lines, bool mdx);

}  // namespace korvo::gui::text_input
