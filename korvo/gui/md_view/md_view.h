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

// Only blocks are rows until the review's notes come; the other kinds are theirs.
enum class RowKind : std::uint8_t { Block };

struct MdRow {
  RowKind kind = RowKind::Block;
  std::uint32_t index = 0;  // into the blocks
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
