// Block-level drawing of a Markdown syntax tree: headings, lists, quotes, tables, code blocks.
#include "korvo/gui/markdown/render.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "korvo/gui/mermaid/cache.h"

namespace korvo::gui::markdown {

namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;

korvo_ui::Hsla hsla(const style::Rgba& c) { return style::to_hsla(c); }

// line_height is a factor of size, not pixels: 14 and 1.5 give 21 px.
korvo_ui::TextStyle text_style(const std::string& family, float size, float line_height,
                               const style::Rgba& colour) {
  korvo_ui::TextStyle s;
  s.font_family = family;
  s.font_size = px(size);
  s.line_height = px(size * line_height);
  s.color = style::to_hsla(colour);
  return s;
}

// Draws the children in order, which also hands out their span numbers in document order through
// cx. min_w_0 lets the column get narrower than its content, so that long text can wrap.
Element column_of(std::span<const MdNode> children, MarkdownContext& cx, float gap) {
  Element col = div().flex().flex_col().w_full().min_w_0().gap(px(gap));
  for (const MdNode& child : children) col.child(render(child, cx));
  return col;
}

bool is_mermaid(const std::optional<std::string>& lang) {
  constexpr std::string_view kMermaid = "mermaid";
  // Sizes are compared first because std::equal reads as many characters of kMermaid as lang has.
  // "Mermaid" matches, "mermaid2" does not.
  if (!lang || lang->size() != kMermaid.size()) return false;
  return std::equal(lang->begin(), lang->end(), kMermaid.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

Element heading(const MdNode& node, MarkdownContext& cx) {
  static constexpr float kScale[] = {1.6f, 1.35f, 1.15f};
  // Levels 1 to 3 pick a factor; any other depth takes 1.0, so kScale is not read out of range.
  // With a 14 px body, level 2 is 18.9 px.
  const float scale = node.depth >= 1 && node.depth <= 3 ? kScale[node.depth - 1] : 1.0f;
  Element text = render_inline(node.children, cx, true, cx.look->sizes.body * scale, 1.3f);
  if (node.depth > 2) return text;
  return div().w_full().border_b(1).border_color(hsla(cx.look->theme.border)).pb(rem(0.25)).child(
      std::move(text));
}

Element list(const MdNode& node, MarkdownContext& cx) {
  Element col = div().flex().flex_col().w_full().min_w_0().gap(px(node.spread ? 8 : 4));
  // Numbering goes on from the list's start: a list that starts at 3 shows "3.", then "4.".
  std::uint64_t n = node.start.value_or(1);
  for (const MdNode& child : node.children) {
    const std::string marker = node.ordered ? fmt::format("{}.", n++) : std::string("\xE2\x80\xA2");
    col.child(render_list_item(child, marker, cx));
  }
  return col;
}

Element table(const MdNode& node, MarkdownContext& cx) {
  return render_table_rows(node, cx, 0, table_row_count(node));
}

Element blockquote(const MdNode& node, MarkdownContext& cx) {
  return div()
      .flex()
      .flex_row()
      .w_full()
      .gap(rem(0.75))
      .child(div().w(px(3)).flex_shrink_0().rounded(px(9999)).bg(hsla(cx.look->theme.border)))
      .child(column_of(node.children, cx, 8).flex_1().min_w_0());
}

}  // namespace

// Sizes step down by one but stay at 8 or more: 14 gives 14, 13 and 12, while 8.5 gives 8.5, 8 and
// 8.
TextSizes text_sizes(float s) {
  return {std::max(s, 8.0f), std::max(s - 1, 8.0f), std::max(s - 2, 8.0f)};
}

// Each call starts a fresh context at span 0, since spans are numbered within a block. The context
// points at look instead of copying it, for the length of this call.
Element render_cached(const MdBlock& block, const MarkdownLook& look, SelectionHandle selection) {
  MarkdownContext cx{&look, std::move(selection), 0};
  return render(block.node, cx);
}

// Chooses the drawing by kind and recurses through column_of, list and blockquote. cx goes through
// the whole tree by reference, so the order of drawing decides the span numbers; they have to
// agree with MdBlock::span_texts, which plain_text indexes when a selection is copied.
Element render(const MdNode& node, MarkdownContext& cx) {
  const MarkdownLook& look = *cx.look;
  switch (node.kind) {
    case MdKind::MdxJsxFlowElement:
      // An element with nothing inside shows its name as a self-closing tag; one with children
      // falls through and shows just those.
      if (node.children.empty()) {
        return selectable_text(cx, fmt::format("<{} />", node.name.value_or("")), {},
                               text_style(look.mono_family, look.sizes.small, 1.5f, look.theme.muted));
      }
      [[fallthrough]];
    case MdKind::Root:
    case MdKind::FootnoteDefinition:
    case MdKind::Delete:
    case MdKind::Emphasis:
    case MdKind::Strong:
    case MdKind::Link:
    case MdKind::LinkReference:
    case MdKind::MdxJsxTextElement:
    case MdKind::TableRow:
    case MdKind::TableCell:
    case MdKind::ListItem:
      return column_of(node.children, cx, 8);
    case MdKind::Blockquote:
      return blockquote(node, cx);
    case MdKind::List:
      return list(node, cx);
    case MdKind::MdxjsEsm:
      return render_code_block("esm", node.value, cx);
    case MdKind::Toml:
    case MdKind::Yaml:
      return render_code_block("front matter", node.value, cx);
    case MdKind::MdxFlowExpression:
      return render_code_block("expression", node.value, cx);
    case MdKind::Code:
      if (is_mermaid(node.lang)) return render_mermaid_block(node.value, cx);
      return render_code_block(node.lang ? std::optional<std::string_view>(*node.lang)
                                         : std::nullopt,
                               node.value, cx);
    case MdKind::Html:
      // Raw HTML is shown as its source, never interpreted.
      return selectable_text(cx, node.value, {},
                             text_style(look.ui_family, look.sizes.body, 1.65f, look.theme.muted))
          .w_full();
    case MdKind::Text:
      return selectable_text(cx, node.value, {},
                             text_style(look.ui_family, look.sizes.body, 1.65f, look.theme.fg))
          .w_full();
    case MdKind::Heading:
      return heading(node, cx);
    case MdKind::Table:
      return table(node, cx);
    case MdKind::ThematicBreak:
      return div().w_full().h(px(1)).my(rem(0.25)).bg(hsla(look.theme.border));
    case MdKind::Paragraph:
      return render_inline(node.children, cx, false, look.sizes.body, 1.65f);
    // Kinds without a case, such as Break or InlineCode, give an empty div when reached directly;
    // inside a paragraph they are left to render_inline.
    default:
      return div();
  }
}

// Uses the same kind test as render_table_rows, so that row numbers mean the same in both.
std::size_t table_row_count(const MdNode& table) {
  return static_cast<std::size_t>(std::count_if(
      table.children.begin(), table.children.end(),
      [](const MdNode& child) { return child.kind == MdKind::TableRow; }));
}

// Draws the rows from first up to, but not including, end, so a table can be drawn in parts. Of
// three rows, part 0 to 2 gets the top border and upper corners, part 2 to 3 the bottom ones; both
// have the sides. cx must come in with the span number of the table's first cell, as the skipped
// rows are counted here.
Element render_table_rows(const MdNode& node, MarkdownContext& cx, std::size_t first,
                          std::size_t end) {
  const MarkdownLook& look = *cx.look;
  const std::size_t count = table_row_count(node);
  // An end past the table means its last row, and must be cut before the comparisons with count
  // below.
  end = std::min(end, count);
  const float r = look.corner_radius;
  Element col = div()
                    .flex()
                    .flex_col()
                    .w_full()
                    .border_l(1)
                    .border_r(1)
                    .border_color(hsla(look.theme.border))
                    .overflow_hidden();
  if (first == 0) col.border_t(1);
  if (end == count) col.border_b(1);
  col.rounded_corners(korvo_ui::Corners{first == 0 ? r : 0, first == 0 ? r : 0,
                                        end == count ? r : 0, end == count ? r : 0});
  std::size_t index = 0;
  for (const MdNode& row_node : node.children) {
    if (row_node.kind != MdKind::TableRow) continue;
    const std::size_t at = index++;
    if (at < first) {
      // Their cells were drawn by an earlier part: count their spans.
      for (const MdNode& cell : row_node.children)
        if (cell.kind == MdKind::TableCell) ++cx.next_span;
      continue;
    }
    if (at >= end) break;
    // Row 0 of the whole table, not of this part, so a later part has no header.
    const bool header = at == 0;
    Element row = div().flex().flex_row().w_full();
    if (header) {
      row.bg(hsla(look.theme.panel_dim));
    } else {
      // The line above a row belongs to that row, so it also divides one part from the part
      // before.
      row.border_t(1).border_color(hsla(look.theme.border));
    }
    for (const MdNode& cell : row_node.children) {
      if (cell.kind != MdKind::TableCell) continue;
      // A zero basis with equal growth gives the cells of a row equal widths whatever their text,
      // so rows with the same number of cells line up, across parts too.
      row.child(div()
                    .flex_1()
                    .flex_basis(px(0))
                    .min_w_0()
                    .py(px(5))
                    .px(rem(0.5))
                    .child(render_inline(cell.children, cx, header, look.sizes.body, 1.65f)));
    }
    col.child(std::move(row));
  }
  return col;
}

Element render_code_block(std::optional<std::string_view> caption, std::string_view code,
                          MarkdownContext& cx) {
  const MarkdownLook& look = *cx.look;
  Element col = div()
                    .flex()
                    .flex_col()
                    .w_full()
                    .gap(rem(0.25))
                    .rounded(px(look.corner_radius))
                    .bg(hsla(look.theme.panel_dim))
                    .py(rem(0.5))
                    .px(rem(0.75))
                    .overflow_hidden()
                    .text_size(px(look.sizes.small))
                    .line_height(px(look.sizes.small * 1.5f))
                    .text_color(hsla(look.theme.fg));
  // The caption is drawn without cx, so it takes no span number; the code below is the selectable
  // text.
  if (caption) {
    col.child(korvo_ui::text(std::string(*caption))
                  .font_family(look.ui_family)
                  .text_color(hsla(look.theme.muted)));
  }
  col.child(selectable_text(cx, code, {},
                            text_style(look.mono_family, look.sizes.small, 1.5f, look.theme.fg)));
  return col;
}

// Shows the diagram once the cache has it ready, and the source as a code block in any other
// state.
Element render_mermaid_block(std::string_view source, MarkdownContext& cx) {
  const MarkdownLook& look = *cx.look;
  const mermaid::CacheAnswer answer = mermaid::cached_render(source, look.theme, look.sizes.body);
  if (answer.state != mermaid::DiagramState::Ready || !answer.diagram) {
    return render_code_block("mermaid", source, cx);
  }
  const mermaid::RenderedDiagram& diagram = *answer.diagram;
  // An 800 by 400 diagram has ratio 2, so in 600 px of room it is drawn 600 by 300.
  const auto w = static_cast<float>(diagram.width);
  const auto h = static_cast<float>(diagram.height);
  // The diagram at its own width, shrunk to the frame when wider, at its own proportions.
  return div()
      .id(fmt::format("korvo-md-mermaid-{}", cx.selection.block))
      .flex()
      .flex_row()
      .justify_center()
      .items_start()
      .w_full()
      .rounded(px(look.corner_radius))
      .bg(hsla(look.theme.panel_dim))
      .p(rem(0.75))
      .overflow_hidden()
      .child(korvo_ui::img(diagram.image, korvo_ui::ObjectFit::Fill)
                 .id(fmt::format("korvo-md-mermaid-{}-image", cx.selection.block))
                 .w(px(w))
                 .max_w(korvo_ui::relative(1))
                 .aspect_ratio(w / h));
}

Element render_list_item(const MdNode& node, std::string_view marker, MarkdownContext& cx) {
  if (node.kind != MdKind::ListItem) return div();
  const MarkdownLook& look = *cx.look;
  std::string shown(marker);
  // A task's box replaces the bullet or number: ticked for true, empty for false. An item with no
  // checked value keeps its marker.
  if (node.checked) shown = *node.checked ? "\xE2\x98\x91" : "\xE2\x98\x90";
  // The marker is at least 16 px wide and aligned right, so that items with short markers start
  // their text at the same place; a wider marker takes the room it needs.
  return div()
      .flex()
      .flex_row()
      .w_full()
      .gap(rem(0.5))
      .child(korvo_ui::text(std::move(shown))
                 .flex_shrink_0()
                 .min_w(px(16))
                 .text_right()
                 .font_family(look.ui_family)
                 .text_size(px(look.sizes.body))
                 .line_height(px(look.sizes.body * 1.65f))
                 .text_color(hsla(look.theme.muted)))
      .child(column_of(node.children, cx, node.spread ? 8 : 4).flex_1().min_w_0());
}

}  // namespace korvo::gui::markdown
