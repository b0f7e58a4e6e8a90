// korvo/gui/markdown/render.h — Markdown drawn natively: one parsed block (parse.h) becomes a tree
// of elements whose every text is a selectable span. Every Markdown surface (the Files tab's
// review list, the changes view, chat rows, GitHub bodies, notes) draws each of its blocks with
// `render_cached`, once per frame for the blocks on screen:
//   MarkdownLook look{theme, text_sizes(ui_font_size), ui_family, settings.terminal_font};
//   registry->clear_spans();                                  // once per frame, before the rows
//   for (std::size_t i : visible)
//     list.child(render_cached(blocks[i], look, SelectionHandle{&selection, registry, i}));
// The selection's ends are BlockKey{block index, span index} and a byte offset into that span's
// text (MdBlock::span_texts), so `plain_text(blocks, anchor, head)` copies what is drawn.
// Shaping is cached by the element layer (keyed by text, style and width), so an unchanged block
// costs no new text layout; the element tree itself is rebuilt, which is cheap.
// UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "korvo/gui/markdown/md_node.h"
#include "korvo/gui/markdown/parse.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/md_select.h"
#include "korvo_ui/element.h"

namespace korvo::gui::markdown {

// The three text sizes Markdown draws with, from the interface font size s: body max(s, 8), code
// max(s − 1, 8), small max(s − 2, 8).
struct TextSizes {
  float body = 14;
  float code = 13;
  float small = 12;
};
TextSizes text_sizes(float ui_font_size);

// What a surface hands the renderer of its window: theme, sizes and the two families.
struct MarkdownLook {
  style::Theme theme;
  TextSizes sizes;
  std::string ui_family;    // the interface font (style::system_font_name)
  std::string mono_family;  // the terminal font setting
  float corner_radius = 8;  // style::corner_radius() of this frame
};

// The surface's selection for one block: the current selection (may be null or none), the
// surface's span registry (may be null: nothing registers, nothing is selectable) and the block's
// index in its list.
struct SelectionHandle {
  const std::optional<text_input::MdSelection>* selection = nullptr;
  std::shared_ptr<text_input::SpanRegistry> registry;
  std::uint64_t block = 0;
};

// Built per block by render_cached; render's recursion reads it and counts spans in it.
struct MarkdownContext {
  const MarkdownLook* look = nullptr;
  SelectionHandle selection;
  std::uint64_t next_span = 0;  // the running span counter, from 0 in each block
};

// The block drawn at block level.
korvo_ui::Element render_cached(const MdBlock& block, const MarkdownLook& look,
                                SelectionHandle selection);

// One node at block level; recursive. A kind without a drawing gives an empty element.
korvo_ui::Element render(const MdNode& node, MarkdownContext& cx);

// Inline children as one paragraph: one span of wrapped text, or, with code chips, a row of words
// and chips that wraps and aligns them on their first baseline.
korvo_ui::Element render_inline(std::span<const MdNode> children, MarkdownContext& cx, bool bold,
                                float size, float line_height);

// Table rows [first, end) of a Table node (TableRow children counted, the header row 0), drawn as
// a stretch of the whole table: its top edge and corners only with the header, its bottom only
// with the last row. The cells of the rows before `first` are counted as spans, so a table drawn
// in parts registers the same span indexes as one drawn whole. A long table is a list row per
// part, so only the parts in view are built.
korvo_ui::Element render_table_rows(const MdNode& table, MarkdownContext& cx, std::size_t first,
                                    std::size_t end);
// Its TableRow children.
std::size_t table_row_count(const MdNode& table);

// A code block: the caption (not selectable) over the code, one span in the monospace family.
korvo_ui::Element render_code_block(std::optional<std::string_view> caption,
                                    std::string_view code, MarkdownContext& cx);

// A fenced "mermaid" block: once the diagram cache has it drawn, the picture framed as
// `korvo-md-mermaid-{block}`; until then, and when it cannot be drawn, the source as a code block
// captioned "mermaid", so it is always readable. Never waits: the cache draws on its workers.
korvo_ui::Element render_mermaid_block(std::string_view source, MarkdownContext& cx);

// One list child with its marker ("•", "3.", or "☐"/"☑" for a task item); a child that is not a
// ListItem gives an empty element.
korvo_ui::Element render_list_item(const MdNode& node, std::string_view marker,
                                   MarkdownContext& cx);

// A text element of `text` with `runs` (markdown RunStyles packed into TextRun::style) registered
// as the context's next span at byte `base` of it, its selected part highlighted. `style` is the
// element's base style (family, size, line height, colour). Empty text: an empty element.
korvo_ui::Element selectable_text(MarkdownContext& cx, std::string_view text,
                                  std::vector<text_input::TextRun> runs,
                                  const korvo_ui::TextStyle& style);

}  // namespace korvo::gui::markdown
