/*
 * Cuts the text between two selection points out of the blocks' span texts: it orders the ends,
 * walks the blocks and spans between them, trims the first and last span to the offsets and joins
 * what is left.
 */
#include "korvo/gui/markdown/plain_text.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace korvo::gui::markdown {
namespace {

using text_input::BlockKey;
using text_input::MdPoint;

// UTF-8 continuation bytes have the form 10xxxxxx, so an offset at one is inside a character; the
// end of the text counts as a boundary.
bool on_char_boundary(std::string_view text, std::size_t offset) {
  return offset >= text.size() || (static_cast<unsigned char>(text[offset]) & 0xc0) != 0x80;
}

}  // namespace

std::string plain_text(std::span<const MdBlock> blocks, MdPoint a, MdPoint b) {
  const MdPoint start = std::min(a, b);
  const MdPoint end = std::max(a, b);
  std::string out;
  if (blocks.empty()) return out;
  // An end past the last block is cut to it; the subtraction needs the empty check above.
  const std::uint64_t last_block = std::min<std::uint64_t>(end.block.first, blocks.size() - 1);
  for (std::uint64_t index = start.block.first; index <= last_block; ++index) {
    std::vector<std::string_view> parts;
    const std::vector<std::string>& texts = blocks[index].span_texts;
    for (std::uint64_t span = 0; span < texts.size(); ++span) {
      const BlockKey key{index, span};
      if (key < start.block || key > end.block) continue;
      const std::string_view text = texts[span];
      std::size_t from = 0;
      std::size_t to = text.size();
      if (key == start.block) from = std::min(start.offset, text.size());
      if (key == end.block) to = std::min(end.offset, text.size());
      if (from >= to || !on_char_boundary(text, from) || !on_char_boundary(text, to)) continue;
      parts.push_back(text.substr(from, to - from));
    }
    if (parts.empty()) continue;
    if (!out.empty()) out += "\n\n";
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) out += '\n';
      out += parts[i];
    }
  }
  return out;
}

}  // namespace korvo::gui::markdown
