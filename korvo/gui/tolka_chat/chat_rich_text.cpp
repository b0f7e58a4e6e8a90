/*
 * Turns a text into an element: one plain text box, or a column of rendered Markdown blocks when
 * the text looks like Markdown. render_rich_text gets the blocks from the cache and spaces them by
 * the body size; parsing happens inside lookup, on a miss. The block list is shared, so a caller's
 * copy outlives an emptying of the cache.
 */
#include "korvo/gui/tolka_chat/chat_rich_text.h"

#include <cassert>
#include <utility>

#include "korvo/gui/markdown/md_node.h"
#include "korvo/gui/markdown/render.h"
#include "korvo/gui/tolka_social/chat_text.h"

namespace korvo::gui::tolka_chat {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;

// The reference body size the block margins are given for.
constexpr float kReferenceBodySize = 13;

struct Margins {
  float top, bottom;
};
constexpr Margins kRuleMargins{14, 6};
constexpr Margins kBlockMargins{0, 12};

}  // namespace

BlockList MdBlockCache::lookup(std::string_view text) {
  assert(!taken_ && "the block cache is taken once at a time");
  taken_ = true;
  // Tested before the search, so the cache can reach 401 texts, and the next lookup then drops
  // them even when its own text is among them.
  if (texts_.size() > kMaxTexts) texts_.clear();
  auto it = texts_.find(text);
  if (it == texts_.end()) {
    auto blocks = std::make_shared<const std::vector<markdown::MdBlock>>(
        markdown::parse_markdown(text, false));
    it = texts_.emplace(std::string(text), std::move(blocks)).first;
  }
  BlockList out = it->second;
  taken_ = false;
  return out;
}

Element render_rich_text(MdBlockCache& cache, const markdown::MarkdownLook& look,
                         std::string_view text, style::Rgba color, const TextSizes& sizes) {
  if (!looks_like_markdown(text)) {
    return div()
        .w_full()
        .whitespace_normal()
        .text_color(style::to_hsla(color))
        .child(korvo_ui::text(std::string(text)));
  }
  const BlockList blocks = cache.lookup(text);
  markdown::MarkdownLook tinted = look;
  tinted.theme.fg = color;
  tinted.sizes = {sizes[3], sizes[3], sizes[4]};
  const float k = sizes[3] / kReferenceBodySize;
  Element column = div().flex().flex_col().w_full();
  for (std::size_t i = 0; i < blocks->size(); ++i) {
    const markdown::MdBlock& block = (*blocks)[i];
    const Margins m =
        block.node.kind == markdown::MdKind::ThematicBreak ? kRuleMargins : kBlockMargins;
    const bool last = i + 1 == blocks->size();
    // With a body size of 13, k is 1: a paragraph gets 6 px below it, a rule 7 px above and 3 px
    // below.
    column.child(div()
                     .w_full()
                     .mt(px(k * m.top * 0.5f))
                     .mb(px(last ? 0 : k * m.bottom * 0.5f))
                     .child(markdown::render_cached(block, tinted, {})));
  }
  return column;
}

}  // namespace korvo::gui::tolka_chat
