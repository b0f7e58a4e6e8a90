// korvo/gui/diff/diff_rows.h — the body of one file's diff, one element per display-list entry:
// hunk headers, unified lines, side-by-side pairs and the two note entries; and the pieces they
// are built from, which the History tab reuses with rows of its own: the line-number gutter, the
// hunk header line and the line with its mark and coloured text. A line's add-note button shows
// while its row (or half) is hovered; its press is the note start on a diff line.
//   list.child(diff::render_display_row(in, index));
//   row.child(diff::render_gutter(look, line.old_line)).child(diff::render_row(look, line));
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "korvo/gui/diff/view_inputs.h"
#include "korvo/gui/diff_model.h"
#include "korvo_ui/element.h"

namespace korvo::gui::diff {

// The element of display-list entry `index`; an empty element without a loaded diff, past the
// list's end, or for a note past the file's notes.
korvo_ui::Element render_display_row(const DiffViewInputs& in, std::size_t index);

// One line-number cell, S + 27 px wide whether or not it holds a number.
korvo_ui::Element render_gutter(const RowLook& look, std::optional<std::uint32_t> line);
// One hunk header line ("korvo-diff-hunk-{index}").
korvo_ui::Element render_hunk(const RowLook& look, std::size_t index, const std::string& header);
// The mark ("+", "−" or a space) and the coloured text of one line, without gutters. Reads the
// kind, the text and the spans; not the line numbers.
korvo_ui::Element render_row(const RowLook& look, const diff_model::RowLine& line);
// One side of a pair ("korvo-diff-half-{2·index + side}"): the filler when it has no line.
// `number_side` picks the number its gutter shows.
korvo_ui::Element render_half(const DiffViewInputs& in, std::size_t index,
                              std::optional<std::size_t> row, diff_model::NoteSide side,
                              diff_model::NoteSide number_side);
// A line's add-note button ("korvo-diff-add-{number}"), seen only while `hover_group` is hovered.
// A left press on it is the note start on its line; neither the press nor the click reaches
// the row below.
korvo_ui::Element render_add_button(const DiffViewInputs& in, std::size_t number,
                                    const std::string& hover_group, std::size_t row,
                                    diff_model::NoteSide side);
// "TRUNCATED: only the start of this file is shown", above a Markdown file's review.
korvo_ui::Element render_truncated_notice(style::Rgba color, float font_size);

}  // namespace korvo::gui::diff
