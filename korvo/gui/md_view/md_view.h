// korvo/gui/md_view/md_view.h — a Markdown document as the review list shows it: its blocks and
// the rows drawn from them, made once per text change (never per frame), and the state a surface
// keeps across frames (list, span registry, selection). The Files tab hands `open` to its
// documents as their renderer:
//   files.markdown_renderer = &md_view::open;
//   auto rendered = md_view::open(text, /*mdx=*/false);   // rendered->rows.size() == blocks
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "korvo/gui/markdown/parse.h"
#include "korvo/gui/text_input/md_select.h"
#include "korvo/gui/text_input/text_selection.h"
#include "korvo_ui/list_state.h"

namespace korvo::gui::md_view {

// A block; a line note (index into the notes); the note editor; the header over the notes no
// block shows, "NOTES ON LINES NOT SHOWN"; a run of blocks folded away (index: how many).
enum class RowKind : std::uint8_t { Block, Note, Editor, HiddenHeader, Folded };

struct MdRow {
  RowKind kind = RowKind::Block;
  std::uint32_t index = 0;  // into the blocks, into the notes, or the folded count
  // A part of a long table: its table rows [part_first, part_end); both 0 for a whole block.
  std::uint32_t part_first = 0;
  std::uint32_t part_end = 0;
  bool part() const { return part_end > 0; }
  friend bool operator==(const MdRow&, const MdRow&) = default;
};

// A table longer than this is split into list rows of this many table rows: a list row is built
// whole whenever any of it shows, and a 2,000-row table built whole costs tens of milliseconds.
inline constexpr std::uint32_t kTableRowsPerPart = 32;

// Every block shown, in order: one row each, a long table one row per part.
std::vector<MdRow> build_rows(std::span<const markdown::MdBlock> blocks);

// A line note as the rows place it: its lines (1-based) when it has lines in this text.
struct RowNote {
  std::uint32_t first_line = 0;
  std::uint32_t last_line = 0;
  bool has_lines = true;
};

// Where the note editor goes: under the note it edits (index into the notes), or, for a new
// note at `line`, under the last block starting at or before that line.
struct RowEditor {
  enum class Kind : std::uint8_t { None, Edit, New };
  Kind kind = Kind::None;
  std::size_t note = 0;
  std::uint32_t line = 0;
};

// The review's rows with notes, in display order. Each note with lines goes under the last block
// whose first line is at most its last line (the first block when none is), ordered by first
// line, last line, then position; notes without lines follow every block under the hidden-notes
// header. A block is shown when `shown` is none, its flag is set, it has notes or it holds the
// editor; runs of the others fold into one row each. `first_lines` is each block's first line,
// ascending. Blocks are whole rows here.
std::vector<MdRow> build_rows(std::span<const std::uint32_t> first_lines,
                              std::span<const RowNote> notes, RowEditor editor,
                              const std::optional<std::vector<bool>>& shown);

// The review list's 600 px of rows drawn above and below the viewport.
inline constexpr float kOverdraw = 600.0f;

// What a surface keeps between frames. The registry is emptied and filled by every render.
struct MdSurface {
  korvo_ui::ListState list{0, kOverdraw};
  std::shared_ptr<text_input::SpanRegistry> spans = std::make_shared<text_input::SpanRegistry>();
};

}  // namespace korvo::gui::md_view

namespace korvo::gui::files {

// A Markdown document's rendering (files/open_doc.h declares it).
struct RenderedMarkdown {
  std::vector<markdown::MdBlock> blocks;
  std::vector<md_view::MdRow> rows;
};

}  // namespace korvo::gui::files

namespace korvo::gui::md_view {

// The text parsed (with MDX constructs when `mdx`) and its rows built.
std::shared_ptr<const files::RenderedMarkdown> open(std::string_view text, bool mdx);

// The selection as the renderer reads it; none while inactive.
std::optional<text_input::MdSelection> shown_selection(const text_input::TextSelection& selection,
                                                       const text_input::Rgba& highlight);

}  // namespace korvo::gui::md_view
