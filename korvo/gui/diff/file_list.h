// korvo/gui/diff/file_list.h — the Changes view's list of changed files: the loading skeleton,
// the "nothing matches" line, and the files grouped by layer (conflicts, staged, changes,
// untracked) as flat lists or directory trees; and one file's row with its status letter, name,
// notes pill, line counts, viewed box and stage and discard controls.
//   page.child(diff::render_file_list(in, lines, /*side_by_side=*/true, 280, list_height));
#pragma once

#include <cstdint>

#include "korvo/gui/diff/view_inputs.h"
#include "korvo/gui/diff_model.h"
#include "korvo_ui/element.h"
#include "korvo_ui/list_state.h"

namespace korvo::gui::diff {

// "korvo-diff-files": `width` px wide and the page's height beside the body, or the page's
// width and `stacked_height` px above it. Its lines (headers, files, directories) are a virtual
// list over `lines`, which the window keeps: only those near the viewport are built.
korvo_ui::Element render_file_list(const DiffViewInputs& in, korvo_ui::ListState lines,
                                   bool side_by_side, float width, float stacked_height);

// "korvo-diff-file-{layer}-{path}". In the tree (`tree`) it is indented by its depth and shows
// no directory.
korvo_ui::Element render_file_row(const DiffViewInputs& in, const diff_model::ChangedFile& file,
                                  bool tree, std::uint16_t depth);

// The text a layer's group header shows ("CONFLICTS", "STAGED", "CHANGES", "UNTRACKED").
const char* layer_heading(diff_model::Layer layer);

}  // namespace korvo::gui::diff
