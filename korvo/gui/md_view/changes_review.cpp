/*
 * Turns a previewed Markdown file into a flat list of rows and draws that list. `preview_rows`
 * reduces blocks, notes and the open composer to pairs of a kind and an index, which must be
 * stored in the preview before rendering, as the render only reads them. `render_changes_review`
 * fits the surface's list to their number and gives it a callback, through which
 * `render_changes_row` picks the drawing for each row by its kind. Block rows and the selection
 * handlers share the surface's `spans`, so both must number blocks alike.
 */
#include "korvo/gui/md_view/changes_review.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include <QPainter>
#include <QPainterPath>
#include <fmt/format.h>

#include "korvo/gui/diff/note_views.h"
#include "korvo/gui/line_marks.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/notice.h"

namespace korvo::gui::md_view {
namespace {

using diff_model::PreviewRow;
using diff_model::PreviewText;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;

// The previewed text when it is the selected file's and loaded; else null.
const PreviewText* shown_preview(const diff_model::DiffState& state) {
  if (!state.preview || !state.preview->content || !state.selection) return nullptr;
  const diff_model::FileKey& key = state.preview->key;
  // Layer and path must both match, so a preview left from another file, or from the same path in
  // another layer, is not drawn. The pointer returned leads into `state` and lasts only as long as
  // its preview content.
  if (key.layer != state.selection->first || key.path != state.selection->second) return nullptr;
  return &*state.preview->content;
}

// The text of span {block, span} of the previewed blocks.
text_input::BlockText preview_span_text(std::shared_ptr<const std::vector<markdown::MdBlock>> blocks) {
  // The lambda owns a share of the blocks, so the views it returns stay backed while it lives,
  // even if the state moves on to another preview. A key outside the blocks or their spans gives
  // no text.
  return [blocks = std::move(blocks)](text_input::BlockKey key) -> std::optional<std::string_view> {
    if (!blocks || key.first >= blocks->size()) return std::nullopt;
    const auto& texts = (*blocks)[key.first].span_texts;
    if (key.second >= texts.size()) return std::nullopt;
    return texts[key.second];
  };
}

// The marks drawn over block row `index` whose paddings are `pad`.
void add_marks(Element& row, std::size_t index, const RowMarks& marks, RowPadding pad,
               const style::Theme& theme) {
  // The bar is inset by the paddings, so it runs beside the block's content and not through the
  // gaps between rows.
  if (marks.changed) {
    row.child(div()
                  .id(fmt::format("korvo-md-changed-{}", index))
                  .absolute()
                  .left(px(4))
                  .top(px(pad.top))
                  .bottom(px(pad.bottom))
                  .w(px(3))
                  .bg(style::to_hsla(theme.ok)));
  }
  // Centres an 8 px marker in the padding: 20 gives 6, so it covers 6 to 14. A padding under 8
  // cannot hold the marker, so -4 centres it on the row's edge instead, half of it outside the
  // row.
  auto half = [](float padding) { return padding < 8.0f ? -4.0f : padding / 2.0f - 4.0f; };
  if (marks.mark_before) {
    row.child(deletion_marker(
        theme.alert,
        div().id(fmt::format("korvo-md-deleted-above-{}", index)).top(px(half(pad.top))).h(px(8))));
  }
  // Has no height of its own: top and bottom stretch it over the content, which puts the wedge at
  // the content's middle.
  if (marks.mark_inside) {
    row.child(deletion_marker(theme.alert, div()
                                               .id(fmt::format("korvo-md-deleted-inside-{}", index))
                                               .top(px(pad.top))
                                               .bottom(px(pad.bottom))));
  }
  if (marks.mark_after) {
    row.child(deletion_marker(theme.alert, div()
                                               .id(fmt::format("korvo-md-deleted-below-{}", index))
                                               .bottom(px(half(pad.bottom)))
                                               .h(px(8))));
  }
}

Element comment_button(const ChangesReviewInputs& in, std::size_t index, const std::string& group,
                       const markdown::MdBlock& block, float top) {
  const style::Theme& theme = in.look.theme;
  // Follows the interface text size, so 13 gives an 18 px button, and never drops below 8.
  const float side = std::max(in.diff->look.ui_size + 5.0f, 8.0f);
  // Copied out because the click handler runs after this call and must not hold a reference to the
  // block.
  const std::uint32_t first = block.first_line;
  const std::uint32_t last = block.last_line;
  return div()
      .id(fmt::format("korvo-md-comment-{}", index))
      .absolute()
      .top(px(top))
      .right(px(10))
      .w(px(side))
      .h(px(side))
      .flex()
      .items_center()
      .justify_center()
      .rounded(px(style::corner_radius() * 2.0f / 3.0f))
      .bg(style::to_hsla(theme.panel))
      .border(1)
      .border_color(style::to_hsla(theme.border))
      .cursor_pointer()
      .opacity(0.0f)
      .group_hover(group, [](korvo_ui::Style& s) { s.opacity_factor = 1; })
      .child(style::icon("message-square")
                 .size(px(side * 0.65f))
                 .text_color(style::to_hsla(theme.muted)))
      // The press is the button's, not the start of a text selection.
      .on_mouse_down(korvo_ui::MouseButton::Left,
                     [](const korvo_ui::MouseDownEvent&, korvo_ui::EventContext& ecx) {
                       ecx.stop_propagation();
                     })
      .on_click([comment = in.comment, first, last](const korvo_ui::ClickEvent&,
                                                    korvo_ui::EventContext& ecx) {
        // Keeps the click from also reaching the handlers of the elements around the button.
        ecx.stop_propagation();
        // The callback is optional, and calling an empty `std::function` would throw.
        if (comment) comment(first, last, ecx);
      });
}

// `index` is the position among the rows and names the elements; `block_index` is the position
// among the parsed blocks and finds the content. They differ as soon as a note or a folded run
// stands above the block.
Element block_row(const ChangesReviewInputs& in, const PreviewText& text, std::size_t index,
                  std::size_t block_index,
                  const std::optional<text_input::MdSelection>* selection) {
  if (!text.parsed || block_index >= text.parsed->size()) return div();
  const markdown::MdBlock& block = (*text.parsed)[block_index];
  // Paddings are sized for 13 px body text: a body of 13 gives 1, a body of 26 gives 2.
  const float scale = in.look.sizes.body / 13.0f;
  const RowPadding pad =
      block_padding(index, block.node.kind == markdown::MdKind::Heading, scale);
  // The row and its button must use the same group name, or hovering the row would not reveal the
  // button.
  const std::string group = fmt::format("korvo-md-block-{}", index);
  // Carries `block_index`, not `index`, because `preview_span_text` looks a span's text up by its
  // block's position.
  const markdown::SelectionHandle handle{selection, in.surface->spans, block_index};
  Element row = div()
                    .id(fmt::format("korvo-md-row-{}", index))
                    .group(group)
                    .relative()
                    .w_full()
                    .pt(px(pad.top))
                    .pb(px(pad.bottom))
                    .px(rem(0.75))
                    .child(markdown::render_cached(block, in.look, handle));
  if (text.changes) {
    add_marks(row, index,
              line_range_has_mark(text.block_spans, block_index, text.changed_spans,
                                  text.deletions),
              pad, in.look.theme);
  }
  return std::move(row).child(comment_button(in, index, group, block, pad.top));
}

Element folded_row(const ChangesReviewInputs& in, std::size_t count) {
  const std::string label =
      count == 1 ? std::string("1 unchanged block") : fmt::format("{} unchanged blocks", count);
  return div()
      .py(rem(0.5))
      .px(rem(0.75))
      .text_size(px(in.look.sizes.small))
      .text_color(style::to_hsla(in.look.theme.muted))
      .child(korvo_ui::text(label));
}

}  // namespace

std::vector<PreviewRow> preview_rows(std::span<const diff_model::PreviewBlock> blocks,
                                     std::span<const diff_model::LineNote> notes,
                                     const diff_model::NoteComposer& composer,
                                     const std::optional<std::vector<bool>>& shown) {
  std::vector<std::uint32_t> first_lines;
  first_lines.reserve(blocks.size());
  for (const auto& block : blocks) first_lines.push_back(block.first_line);
  std::vector<RowNote> placed;
  placed.reserve(notes.size());
  for (const auto& note : notes) {
    // The end is raised to the start, so a range never runs backwards: start 8 with end 0 becomes
    // 8 to 8. The flag is true for notes on the new side only. One entry is added per note, so
    // positions in `placed` and `notes` agree.
    placed.push_back({note.start_line, std::max(note.start_line, note.end_line),
                      note.side == korvo_client::diff::NoteSide::New});
  }
  RowEditor editor;
  // A composer with a note id edits that note, found by its position in `notes`. If the id is no
  // longer among them, `editor` keeps its default value and does not turn into a new note.
  if (composer.open && composer.note_id) {
    const auto it = std::ranges::find(notes, *composer.note_id, &diff_model::LineNote::id);
    if (it != notes.end()) {
      editor = {RowEditor::Kind::Edit, static_cast<std::size_t>(it - notes.begin()), 0};
    }
  } else if (composer.open) {
    editor = {RowEditor::Kind::New, 0, composer.start_line};
  }
  std::vector<PreviewRow> rows;
  for (const MdRow& row : build_rows(first_lines, placed, editor, shown)) {
    PreviewRow::Kind kind = PreviewRow::Kind::Block;
    switch (row.kind) {
      case RowKind::Block: kind = PreviewRow::Kind::Block; break;
      case RowKind::Note: kind = PreviewRow::Kind::Note; break;
      case RowKind::Editor: kind = PreviewRow::Kind::Editor; break;
      case RowKind::HiddenHeader: kind = PreviewRow::Kind::HiddenHeader; break;
      case RowKind::Folded: kind = PreviewRow::Kind::Folded; break;
    }
    // The index is passed on as it is and its meaning depends on the kind: a block's position, a
    // note's position, or for a folded run the number of blocks in it.
    rows.push_back({kind, row.index});
  }
  return rows;
}

Element deletion_marker(const style::Rgba& colour, Element container) {
  // Converted here and captured by value, since the canvas paints later, when the `colour`
  // reference may be gone.
  const QColor fill = QColor::fromRgbF(colour.r, colour.g, colour.b, colour.a);
  return std::move(container)
      .absolute()
      .left(px(4))
      .w(px(8))
      .child(korvo_ui::canvas([](QRectF, korvo_ui::Window&) {},
                              [fill](QRectF b, QPainter& painter, korvo_ui::Window&) {
                                const double x = b.left();
                                // The wedge reaches 4 px above and below the middle, so in an 8 px
                                // high marker it fills the height exactly, and in a taller one it
                                // stays the same size.
                                const double y = b.center().y();
                                QPainterPath wedge;
                                wedge.moveTo(x, y - 4);
                                wedge.lineTo(x + 5, y);
                                wedge.lineTo(x, y + 4);
                                wedge.closeSubpath();
                                painter.fillPath(wedge, fill);
                              })
                 .size_full());
}

std::optional<Element> render_bar(std::string_view) { return std::nullopt; }

Element render_changes_row(const ChangesReviewInputs& in, std::size_t index,
                           const std::optional<text_input::MdSelection>* selection) {
  if (in.diff == nullptr) return div();
  // Looks the preview up again at each call, so `index` is checked against the rows as they are
  // when the row is built, not as they were when the list was set up.
  const PreviewText* text = shown_preview(in.diff->state);
  if (text == nullptr || index >= text->rows.size()) return div();
  const PreviewRow row = text->rows[index];
  const auto& notes = in.diff->state.file_notes;
  switch (row.kind) {
    case PreviewRow::Kind::Block:
      return block_row(in, *text, index, row.index, selection);
    case PreviewRow::Kind::Note:
      // The row stores only a position, so it is checked against the notes the state holds now.
      return row.index < notes.size() ? diff::render_note_thread(*in.diff, notes[row.index])
                                      : div();
    case PreviewRow::Kind::Editor:
      return diff::render_note_editor(*in.diff);
    case PreviewRow::Kind::HiddenHeader:
      return div().px(rem(0.75)).pt(rem(0.75)).child(
          style::muted_label(in.look.theme, "NOTES ON LINES NOT SHOWN", in.look.sizes.small));
    case PreviewRow::Kind::Folded:
      // Here `row.index` is a count of blocks, not a position.
      return folded_row(in, row.index);
  }
  return div();
}

Element render_changes_review(const ChangesReviewInputs& in) {
  // `scroll` is not required here: without it the list just gets no scroll requests.
  if (in.diff == nullptr || in.surface == nullptr || in.selection == nullptr) return div();
  const PreviewText* text = shown_preview(in.diff->state);
  if (text == nullptr) return div();
  // Both must be empty, as a file without blocks can still have rows, such as its notes or the
  // editor.
  if (text->blocks.empty() && text->rows.empty()) {
    return style::centered_notice_static("This file is empty", in.look.theme, in.appearance);
  }
  MdSurface& surface = *in.surface;
  // Emptied before the rows are built, because each block row is handed these same spans through
  // its selection handle.
  surface.spans->clear_spans();
  // Comes before the scroll requests, so that `scroll_to` refers to an item of the list at its new
  // length.
  if (surface.list.item_count() != text->rows.size()) surface.list.reset(text->rows.size());
  // The row is revealed first and the relative step is taken from there. The request is then
  // replaced by a fresh one holding just the row count, so it is applied once and not again on the
  // next frame.
  if (in.scroll != nullptr) {
    if (in.scroll->scroll_to) surface.list.scroll_to_reveal_item(*in.scroll->scroll_to);
    if (in.scroll->scroll_by != 0) surface.list.scroll_by(in.scroll->scroll_by);
    *in.scroll = diff_model::PreviewScroll{text->rows.size()};
  }
  // Worked out once per render and shared: the list's callback keeps it alive, while the rows get
  // a plain pointer to it.
  const auto selection = std::make_shared<const std::optional<text_input::MdSelection>>(
      shown_selection(*in.selection, text_input::Rgba{in.look.theme.selection_bg.r,
                                                      in.look.theme.selection_bg.g,
                                                      in.look.theme.selection_bg.b,
                                                      in.look.theme.selection_bg.a}));
  Element root = div().id("korvo-md-diff").relative().size_full().min_h(px(0));
  root = with_selection_handlers(std::move(root), surface.spans, preview_span_text(text->parsed),
                                 in.update_selection)
             .child(korvo_ui::list(surface.list,
                                   [in, selection](std::size_t i, korvo_ui::Window&) {
                                     // The callback holds its own copy of `in`, and with it
                                     // `keeps_diff`, so the diff inputs last as long as the
                                     // callback. `surface` is a plain pointer and must be kept
                                     // alive by the caller.
                                     return render_changes_row(in, i, selection.get());
                                   })
                        .size_full());
  if (auto bar = render_bar("korvo-md-diff")) root.child(*std::move(bar));
  return root;
}

}  // namespace korvo::gui::md_view
