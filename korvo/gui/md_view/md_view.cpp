#include "korvo/gui/md_view/md_view.h"

namespace korvo::gui::md_view {

std::vector<MdRow> build_rows(std::span<const markdown::MdBlock> blocks) {
  std::vector<MdRow> rows;
  rows.reserve(blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i)
    rows.push_back({RowKind::Block, static_cast<std::uint32_t>(i)});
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
