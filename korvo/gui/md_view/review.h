// korvo/gui/md_view/review.h — the review list of one Markdown document: a virtual list with one
// row per block (only the rows in view and 600 px around them are drawn), each row the block from
// markdown::render_cached, and the pointer's text selection over all of them. The Files tab's
// document view places it; the inputs come from its window half.
//   ReviewInputs in{"korvo-md-files", rendered, &files.md, &text.selection, look, appearance, update};
//   body.child(render_review(in));
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "korvo/gui/markdown/render.h"
#include "korvo/gui/md_view/md_view.h"
#include "korvo/gui/style/appearance.h"
#include "korvo_ui/element.h"

namespace korvo::gui::md_view {

struct ReviewInputs {
  std::string_view id;                                  // "korvo-md-files"
  std::shared_ptr<const files::RenderedMarkdown> rendered;  // none: an empty element
  MdSurface* surface = nullptr;
  const text_input::TextSelection* selection = nullptr;  // as this frame draws it
  markdown::MarkdownLook look;
  style::Appearance appearance;                          // the notice's font
  // Runs a pointer step on the document's live selection (when the document is still open) and
  // redraws when the step says so; the listeners call it, never a pointer kept from the frame.
  using SelectionStep = std::function<bool(text_input::TextSelection&)>;
  std::function<void(const SelectionStep&)> update_selection;
};

korvo_ui::Element render_review(const ReviewInputs& in);

// `root` carrying the pointer's Markdown selection over `spans` (both surfaces' roots);
// `span_text` answers a span's text for word and block selection.
korvo_ui::Element with_selection_handlers(
    korvo_ui::Element root, std::shared_ptr<text_input::SpanRegistry> spans,
    text_input::BlockText span_text,
    std::function<void(const ReviewInputs::SelectionStep&)> update);

// A block row's padding above and below: 12 px above the first row; above others 14 × scale for
// a heading, none else; below 6 × scale for a heading, 12 × scale else.
struct RowPadding {
  float top = 0;
  float bottom = 0;
};
RowPadding block_padding(std::size_t index, bool heading, float scale);

// Row `index` of the list: the block with its paddings (12 px above the first row; above others
// 14 × scale for a heading, none else; below 6 × scale for a heading, 12 × scale else).
// `selection` is the surface's, as markdown::SelectionHandle reads it.
korvo_ui::Element render_row(const ReviewInputs& in, std::size_t index,
                             const std::optional<text_input::MdSelection>* selection);

}  // namespace korvo::gui::md_view
