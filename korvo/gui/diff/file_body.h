// korvo/gui/diff/file_body.h — the Changes view's body: the list's states (reading, the error,
// no changes, nothing selected), the selected file's header (its name and fold chevron, the
// counts, Comment, a Markdown file's Changed, Full and Diff, the viewed box) and its content:
// the diff rows, a one-line message, or the Markdown review.
//   page.child(diff::render_file_body(in, {rows_list, review}));
#pragma once

#include <functional>

#include "korvo/gui/diff/view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::diff {

// What the window builds inside the body: the virtual list of display rows (over a list state
// it owns) and the Markdown review of the selected file.
struct BodyParts {
  std::function<korvo_ui::Element()> rows;
  std::function<korvo_ui::Element()> review;
};

// Fills the space it is given, both ways.
korvo_ui::Element render_file_body(const DiffViewInputs& in, const BodyParts& parts);

// The truncation line of a bounded patch: "TRUNCATED: the daemon bounded this patch", and
// " and dropped {n} lines" when lines were dropped.
std::string patch_truncation_text(std::uint32_t omitted_lines);

}  // namespace korvo::gui::diff
