#include "korvo/gui/md_view/md_view.h"

#include <algorithm>

#include "korvo/gui/markdown/render.h"

namespace korvo::gui::md_view {

std::vector<MdRow> build_rows(std::span<const markdown::MdBlock> blocks) {
  std::vector<MdRow> rows;
  rows.reserve(blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto index = static_cast<std::uint32_t>(i);
    const auto table_rows = blocks[i].node.kind == markdown::MdKind::Table
                                ? static_cast<std::uint32_t>(markdown::table_row_count(blocks[i].node))
                                : 0u;
    if (table_rows <= kTableRowsPerPart) {
      rows.push_back({RowKind::Block, index});
      continue;
    }
    for (std::uint32_t first = 0; first < table_rows; first += kTableRowsPerPart)
      rows.push_back({RowKind::Block, index, first, std::min(table_rows, first + kTableRowsPerPart)});
  }
  return rows;
}

std::shared_ptr<const files::RenderedMarkdown> open(std::string_view text, bool mdx) {
  auto rendered = std::make_shared<files::RenderedMarkdown>();
  rendered->blocks = markdown::parse_markdown(text, mdx);
  rendered->rows = build_rows(rendered->blocks);
  return rendered;
}

std::optional<text_input::MdSelection> shown_selection(const text_input::TextSelection& selection,
                                                       const text_input::Rgba& highlight) {
  if (!selection.active) return std::nullopt;
  return text_input::MdSelection{selection.anchor, selection.head, highlight};
}

}  // namespace korvo::gui::md_view
