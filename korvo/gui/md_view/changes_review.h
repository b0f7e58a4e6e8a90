// korvo/gui/md_view/changes_review.h — the Changes view's review of the selected Markdown file:
// its rows (blocks, the file's line notes between them, the note editor, folded runs and the
// notes no block shows) built by `preview_rows`, and the list drawn from them with the change
// and deletion marks and each block's comment button. The window sets the builder once and
// places the render in the file body:
//   changes.review_rows = &md_view::preview_rows;
//   body.review = [&] { return md_view::render_changes_review(in); };
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "korvo/gui/diff/view_inputs.h"
#include "korvo/gui/diff_model.h"
#include "korvo/gui/markdown/render.h"
#include "korvo/gui/md_view/md_view.h"
#include "korvo/gui/md_view/review.h"
#include "korvo/gui/style/appearance.h"
#include "korvo_ui/element.h"

namespace korvo::gui::md_view {

// The rows of the previewed file (diff::PreviewRowBuilder). A note on the old side numbers the
// old text: it has no lines here. A new note goes under the block of the editor's first line.
std::vector<diff_model::PreviewRow> preview_rows(
    std::span<const diff_model::PreviewBlock> blocks, std::span<const diff_model::LineNote> notes,
    const diff_model::NoteComposer& composer, const std::optional<std::vector<bool>>& shown);

struct ChangesReviewInputs {
  const diff::DiffViewInputs* diff = nullptr;  // the state, and the note rows' inputs
  std::shared_ptr<const void> keeps_diff;       // what keeps `diff` alive while rows are built
  MdSurface* surface = nullptr;
  const text_input::TextSelection* selection = nullptr;
  diff_model::PreviewScroll* scroll = nullptr;  // applied to the list and cleared by the render
  markdown::MarkdownLook look;
  style::Appearance appearance;
  std::function<void(const ReviewInputs::SelectionStep&)> update_selection;
  // A block's comment button: begins a new note on lines first to last (1-based).
  std::function<void(std::uint32_t first, std::uint32_t last, korvo_ui::EventContext&)> comment;
};

// The review's element, id "korvo-md-diff": empty unless the state's preview is of the selected
// file and loaded; "This file is empty" for a text without blocks and rows.
korvo_ui::Element render_changes_review(const ChangesReviewInputs& in);

// Row `index` of the previewed file's rows; an index past them, or past the blocks or notes it
// names, is an empty element.
korvo_ui::Element render_changes_row(const ChangesReviewInputs& in, std::size_t index,
                                     const std::optional<text_input::MdSelection>* selection);

// `container` placed absolutely 4 px from the row's left edge, 8 px wide, holding a wedge in
// `colour` that points right from its left edge at its vertical middle.
korvo_ui::Element deletion_marker(const style::Rgba& colour, korvo_ui::Element container);

// The notes bar's floating elements over the review of a surface; none yet.
std::optional<korvo_ui::Element> render_bar(std::string_view surface);

}  // namespace korvo::gui::md_view
