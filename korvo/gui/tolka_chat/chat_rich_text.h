// korvo/gui/tolka_chat/chat_rich_text.h — the text of a chat line or transcript item as an
// element: Markdown when it looks like Markdown, else plain text. Parsing is the costly step, so
// each distinct Markdown text is parsed once into its blocks, kept in a cache the caller owns
// (the chat page's record) and emptied whole once it holds more than 400 texts. UI thread only.
//   Element body = render_rich_text(*page.md_cache, look, line.text, theme.fg, sizes);
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "korvo/gui/markdown/parse.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::markdown {
struct MarkdownLook;
}  // namespace korvo::gui::markdown

namespace korvo::gui::tolka_chat {

// The five text sizes of a caller, largest first: headings, subheadings, body, small, smallest.
// The fourth is the body size of a rich text.
using TextSizes = std::array<float, 5>;

using BlockList = std::shared_ptr<const std::vector<markdown::MdBlock>>;

// Parsed texts by their whole text (compared byte for byte).
class MdBlockCache {
 public:
  // Past this many texts the next lookup empties the cache first; there is no other eviction.
  static constexpr std::size_t kMaxTexts = 400;

  // The blocks of `text`, parsed (Markdown, no MDX) when it is not held yet.
  BlockList lookup(std::string_view text);
  std::size_t size() const { return texts_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, BlockList, Hash, std::equal_to<>> texts_;
  bool taken_ = false;  // a lookup inside a lookup is a programming error
};

// `text` in `color`: one plain text element when it does not look like Markdown (nothing cached),
// else its blocks through render_cached with `look`'s theme (its text colour `color`) at the block
// sizes (body and code sizes[3], small sizes[4]), each in a full-width box whose top and bottom
// margins are k × (14, 6) × 0.5 px for a thematic break and k × (0, 12) × 0.5 px for any other
// block, k = sizes[3] / 13; the last block has no bottom margin.
korvo_ui::Element render_rich_text(MdBlockCache& cache, const markdown::MarkdownLook& look,
                                   std::string_view text, style::Rgba color,
                                   const TextSizes& sizes);

}  // namespace korvo::gui::tolka_chat
