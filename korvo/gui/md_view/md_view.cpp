/*
 * Turns Markdown text into parsed blocks and the flat list of rows a review draws from them.
 * `open` parses the text and builds plain rows, splitting long tables into parts; a second builder
 * works from the blocks' first lines alone and weaves in notes, the note editor and folded runs.
 * Rows refer to blocks and notes by index, so they hold only for the blocks and notes they were
 * built from.
 */
#include "korvo/gui/md_view/md_view.h"

#include <algorithm>
#include <utility>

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
    // A table of exactly 32 rows stays whole. One of 100 becomes four rows with the same block
    // index: [0, 32), [32, 64), [64, 96) and [96, 100).
    if (table_rows <= kTableRowsPerPart) {
      rows.push_back({RowKind::Block, index});
      continue;
    }
    for (std::uint32_t first = 0; first < table_rows; first += kTableRowsPerPart)
      rows.push_back({RowKind::Block, index, first, std::min(table_rows, first + kTableRowsPerPart)});
  }
  return rows;
}

namespace {

// The last block whose first line is at most `line`; the first block when every one starts after.
std::size_t block_at(std::span<const std::uint32_t> first_lines, std::uint32_t line) {
  const auto after = std::ranges::upper_bound(first_lines, line);
  return after == first_lines.begin() ? 0 : static_cast<std::size_t>(after - first_lines.begin()) - 1;
}

MdRow row_of(RowKind kind, std::size_t index) {
  return {kind, static_cast<std::uint32_t>(index)};
}

}  // namespace

std::vector<MdRow> build_rows(std::span<const std::uint32_t> first_lines,
                              std::span<const RowNote> notes, RowEditor editor,
                              const std::optional<std::vector<bool>>& shown) {
  const std::size_t count = first_lines.size();
  std::vector<std::vector<std::size_t>> attached(count);
  std::vector<std::size_t> hidden;
  for (std::size_t n = 0; n < notes.size(); ++n) {
    // A file without blocks has nowhere to show a note's lines: it is listed with the hidden.
    if (!notes[n].has_lines || count == 0) {
      hidden.push_back(n);
      continue;
    }
    attached[block_at(first_lines, notes[n].last_line)].push_back(n);
  }
  for (auto& list : attached) {
    // Stable: equal lines keep the notes' order.
    std::ranges::stable_sort(list, [&](std::size_t a, std::size_t b) {
      return std::pair{notes[a].first_line, notes[a].last_line} <
             std::pair{notes[b].first_line, notes[b].last_line};
    });
  }
  // An edit of a note that is not in the list opens no editor, and the notes are drawn as usual.
  const bool editing = editor.kind == RowEditor::Kind::Edit && editor.note < notes.size();
  // Past every block when no new note is written here.
  const std::size_t editor_block = editor.kind == RowEditor::Kind::New && count > 0
                                       ? block_at(first_lines, editor.line)
                                       : count;
  auto push_note = [&](std::vector<MdRow>& rows, std::size_t n) {
    // The editor takes the place of the edited note's row, whether that note is under a block or
    // among the hidden ones.
    rows.push_back(editing && n == editor.note ? row_of(RowKind::Editor, 0) : row_of(RowKind::Note, n));
  };

  std::vector<MdRow> rows;
  rows.reserve(count + notes.size() + 2);
  std::size_t folded = 0;
  for (std::size_t b = 0; b < count; ++b) {
    const bool holds_editor = editor_block == b;
    // Flags may be fewer than the blocks; a block without one counts as not shown.
    const bool show = !shown || (b < shown->size() && (*shown)[b]) || !attached[b].empty() ||
                      holds_editor;
    if (!show) {
      ++folded;
      continue;
    }
    // The pending run is written before the block that ends it, and the count starts again at
    // zero. Five blocks with only 1 and 2 unshown give Block 0, Folded 2, Block 3, Block 4.
    if (folded > 0) rows.push_back(row_of(RowKind::Folded, std::exchange(folded, 0)));
    rows.push_back(row_of(RowKind::Block, b));
    for (std::size_t n : attached[b]) push_note(rows, n);
    // After the block's notes, so a new note is written below the existing ones.
    if (holds_editor) rows.push_back(row_of(RowKind::Editor, 0));
  }
  if (folded > 0) rows.push_back(row_of(RowKind::Folded, folded));
  if (!hidden.empty()) {
    rows.push_back(row_of(RowKind::HiddenHeader, 0));
    for (std::size_t n : hidden) push_note(rows, n);
  }
  // Without blocks the loop above had nowhere to put the editor, so it goes last, after any hidden
  // notes.
  if (editor.kind == RowEditor::Kind::New && count == 0) rows.push_back(row_of(RowKind::Editor, 0));
  return rows;
}

std::shared_ptr<const files::RenderedMarkdown> open(std::string_view text, bool mdx) {
  auto rendered = std::make_shared<files::RenderedMarkdown>();
  rendered->blocks = markdown::parse_markdown(text, mdx);
  // Built from the stored blocks, so that the row indices match them; both are then handed out as
  // const together.
  rendered->rows = build_rows(rendered->blocks);
  return rendered;
}

std::optional<text_input::MdSelection> shown_selection(const text_input::TextSelection& selection,
                                                       const text_input::Rgba& highlight) {
  if (!selection.active) return std::nullopt;
  return text_input::MdSelection{selection.anchor, selection.head, highlight};
}

}  // namespace korvo::gui::md_view
