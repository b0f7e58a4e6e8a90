/*
 * Turns one NotesBarInputs into the elements over a file: composer or selection bar first, then
 * pill or list card. `render_bar` is the entry and checks the target, which the list and the
 * clickable agent rows then dereference without a check of their own. Nothing here changes a note
 * or a tick: each click hands a NotesAction to `on`, and the result shows when the caller draws
 * again with new inputs. The pill, the list and its counts all go through `notes_of_file`, so they
 * agree on which notes belong to the file.
 */
#include "korvo/gui/md_notes_view/notes_bar.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/checkbox.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/svg_document.h"

namespace korvo::gui::md_notes_view {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;

// In pixels, up to UI size 13; `render_list` adds what the size has over that.
constexpr float kListWidth = 360;
constexpr float kButtonHeight = 22;
constexpr float kButtonPadding = 8;

using OnClick = std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)>;

// The handler keeps its own copies of `on` and the action, because the inputs may be a temporary
// that is gone by the time of the click. Other mouse buttons are ignored, and so is a click when
// `on` is empty.
OnClick on_left_click(const NotesBarInputs& in, NotesAction action) {
  return [on = in.on, action = std::move(action)](const korvo_ui::ClickEvent& click,
                                                  korvo_ui::EventContext& cx) {
    if (click.down.button == korvo_ui::MouseButton::Left && on) on(action, cx);
  };
}

// `k` is an offset from the UI size, not a size: at 13, -2 asks for 11.
Element small(const NotesBarInputs& in, std::string text, float k, bool muted = true) {
  return div()
      .text_size(px(style::sized(in.ui_size, k)))
      .text_color(style::to_hsla(muted ? in.theme.muted : in.theme.fg))
      .child(korvo_ui::text(std::move(text)));
}

// The label is sized one below the UI size, while height and padding are fixed and do not grow
// with it.
Element button(const NotesBarInputs& in, std::string id, std::string label, NotesAction action,
               style::ButtonKind kind = style::ButtonKind::Ghost) {
  return style::text_button(std::move(id), std::move(label), kind, in.theme, true,
                            style::sized(in.ui_size, -1), kButtonHeight, kButtonPadding)
      .on_click(on_left_click(in, std::move(action)));
}

// `card` as an overlay over the review that eases in the first time `id` is drawn: its bottom
// right corner where it sits in the column of the notes' elements, kept inside the window.
Element overlay_card(std::string id, Element card) {
  // The animation's id is built from the card's, so the bar and the composer each fade in on their
  // own. The opacity follows `t` directly.
  return korvo_ui::deferred(
      korvo_ui::anchored(std::nullopt, korvo_ui::Corner::BottomRight)
          .child(std::move(card).with_animation(
              id + "-enter", style::with_ease_out(korvo_ui::Animation{style::kFadeInDuration}),
              [](Element e, float t) { return std::move(e).opacity(t); })));
}

Element note_row(const NotesBarInputs& in, const ExcerptNote& note, bool ticked) {
  // The element ids carry the note's id rather than its row number, so they stay with the note
  // when rows above it are deleted.
  const std::string id = std::to_string(note.id);
  // `min_w_0` lets this column become narrower than its text, while the icon buttons beside it
  // refuse to shrink. The quote is cut at three lines; the note's own body wraps in full.
  Element text = div()
                     .flex()
                     .flex_col()
                     .flex_1()
                     .min_w_0()
                     .gap(px(2))
                     .child(small(in, row_caption(note), -2))
                     .child(small(in, note.quote, -1).line_clamp(3).italic())
                     .child(small(in, note.body, -1, false).whitespace_normal());
  return div()
      .flex()
      .flex_row()
      .items_start()
      .gap(rem(0.5))
      .child(
          style::checkbox("korvo-md-tick-" + id, ticked, "", in.theme, style::sized(in.ui_size, -1))
              .cursor_pointer()
              .on_click(on_left_click(in, ToggleTick{note.id})))
      .child(std::move(text))
      .child(style::square_icon_button("korvo-md-edit-" + id, style::icon_bytes("pencil"),
                                       style::ButtonKind::Ghost, in.theme, kButtonHeight)
                 .flex_shrink_0()
                 .on_click(on_left_click(in, EditNote{note.id})))
      .child(style::square_icon_button("korvo-md-delete-" + id, style::icon_bytes("trash-2"),
                                       style::ButtonKind::Ghost, in.theme, kButtonHeight)
                 .flex_shrink_0()
                 .on_click(on_left_click(in, DeleteNote{note.id})));
}

// Without `clickable` the row is still drawn, but dimmed and with no handler, so a click on it
// yields no action. A clickable row reads `in.target`, which must be set.
Element agent_row(const NotesBarInputs& in, std::size_t index, const SendAgent& agent,
                  bool clickable) {
  const float s = in.ui_size;
  Element row = div()
                    .id(fmt::format("korvo-md-agent{}", index))
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(rem(0.5))
                    .h(px(style::sized(s, 11)))
                    .px(rem(0.5))
                    .rounded(px(style::corner_radius()));
  if (clickable) {
    // The resting colour is the hover colour with its alpha scaled to 0, so the row has no visible
    // background until it is hovered.
    row = style::tinted_child(std::move(row).cursor_pointer(),
                              in.theme.panel_dim.with_alpha_scaled(0), in.theme.panel_dim, 2);
  }
  // Only the icon and the name take this colour; workspace and status use the muted one in both
  // states.
  const style::Rgba fg = clickable
                             ? in.theme.panel_fg
                             : in.theme.panel_fg.with_alpha_scaled(style::kDisabledButtonOpacity);
  row.child(div()
                .size(px(style::sized(s, 0)))
                .flex_shrink_0()
                .text_color(style::to_hsla(fg))
                .child(style::svg_element(style::brand_mark(agent.kind)).size_full()));
  row.child(div()
                .flex_1()
                .min_w_0()
                .truncate()
                .text_size(px(s))
                .text_color(style::to_hsla(fg))
                .child(korvo_ui::text(agent.name)));
  // Added only when there is something to show, since an empty child would still take up a gap in
  // the row.
  if (!agent.workspace.empty()) row.child(small(in, agent.workspace, -2));
  row.child(small(in, agent.status, -2));
  if (!clickable) return row;
  // The agent and the endpoint are copied into the action, so the receiver can compare them with
  // its current list; the index alone could point to a different agent by then.
  return std::move(row).on_click(on_left_click(in, SendTo{index, agent, in.target->endpoint}));
}

}  // namespace

// The pointers lead into `notes` and hold only until that storage changes, so use them at once and
// do not keep them over a delete. Path and endpoint must both match: "a.md" on "box" is not "a.md"
// on "local".
std::vector<const ExcerptNote*> notes_of_file(std::span<const ExcerptNote> notes,
                                              const NoteTarget& target) {
  std::vector<const ExcerptNote*> out;
  for (const ExcerptNote& note : notes) {
    if (note.endpoint == target.endpoint && note.path == target.path) out.push_back(&note);
  }
  return out;
}

std::string row_caption(const ExcerptNote& note) {
  std::string caption =
      !note.lines ? std::string("excerpt")
      : note.lines->first == note.lines->second
          ? fmt::format("line {}", note.lines->first)
          : fmt::format("lines {}\u2013{}", note.lines->first, note.lines->second);
  if (note.sent_to) caption += " \u00b7 sent to " + *note.sent_to;
  return caption;
}

// Needs a target. `render_bar` calls it only when the file has notes, so there `t == n` means that
// every note is ticked and cannot come from 0 of 0.
Element render_list(const NotesBarInputs& in) {
  const auto notes = notes_of_file(in.notes, *in.target);
  const std::size_t n = notes.size();
  std::size_t t = 0;
  if (in.ticked != nullptr) {
    // Counts the file's notes that are ticked instead of taking the size of the set, which may
    // hold ids of other files: with notes 1 and 3 here and 2 and 3 ticked, `t` is 1.
    t = static_cast<std::size_t>(std::ranges::count_if(
        notes, [&](const ExcerptNote* note) { return in.ticked->contains(note->id); }));
  }
  const float s = in.ui_size;
  // Only the rows scroll, beyond 320 pixels; the header, the tick line and the agents stay in view
  // however many notes there are.
  Element rows = div()
                     .id("korvo-md-notes-rows")
                     .flex()
                     .flex_col()
                     .gap(rem(0.5))
                     .max_h(px(320))
                     .overflow_y_scroll();
  for (const ExcerptNote* note : notes) {
    rows.child(note_row(in, *note, in.ticked != nullptr && in.ticked->contains(note->id)));
  }
  Element agents = div().flex().flex_col().gap(px(2));
  for (std::size_t i = 0; i < in.agents.size(); ++i) {
    // One tick in this file is enough to make all agent rows clickable; ticks on other files do
    // not count.
    agents.child(agent_row(in, i, in.agents[i], t >= 1));
  }
  // The missing agent is named first, even when nothing is ticked, because ticking would not help
  // without one. The two hints never show together.
  if (in.agents.empty()) {
    agents.child(small(in, "No live agent. Start one in a pane, then send.", -1));
  } else if (t == 0) {
    agents.child(small(in, "Tick the notes to send first.", -1));
  }
  // The card is 360 wide up to UI size 13 and 363 at 16; smaller sizes do not narrow it. Further
  // down, `t == n` picks both the label and the value in TickAll, so a click does what the button
  // said.
  return style::floating_card(in.theme)
      .id("korvo-md-notes-list")
      .w(px(kListWidth + std::max(s - 13, 0.0f)))
      .p(rem(0.75))
      .flex()
      .flex_col()
      .gap(rem(0.5))
      .child(div()
                 .flex()
                 .flex_row()
                 .items_center()
                 .justify_between()
                 .child(style::muted_label(in.theme, fmt::format("NOTES \u00b7 {}", n),
                                           style::sized(s, -2)))
                 .child(button(in, "korvo-md-notes-close", "Close", CloseList{})))
      .child(div()
                 .flex()
                 .flex_row()
                 .items_center()
                 .justify_between()
                 .child(small(in, fmt::format("{} of {} to send", t, n), -1))
                 .child(button(in, "korvo-md-tick-all", t == n ? "Untick all" : "Tick all",
                               TickAll{t == n})))
      .child(std::move(rows))
      .child(style::muted_label(in.theme, "SEND TO", style::sized(s, -2)))
      .child(std::move(agents));
}

Element render_selection_bar(const NotesBarInputs& in, std::size_t words) {
  // The surface is part of the id, and the button ids are built on it, so the bars of the two
  // surfaces can be told apart.
  const std::string id = fmt::format("korvo-md-bar-{}", md_notes::surface_suffix(in.surface));
  Element card = style::floating_card(in.theme)
                     .id(id)
                     .w(px(card_width(kSelectionBarWidth, in.ui_size)))
                     .px(rem(0.75))
                     .py(rem(0.5))
                     .flex_row()
                     .items_center()
                     .child(small(in, words_label(words), -1).flex_1())
                     .child(button(in, id + "-copy", "Copy", CopySelection{}))
                     .child(button(in, id + "-note", "Add note", AddNote{}));
  return overlay_card(id, std::move(card));
}

Element render_composer(const NotesBarInputs& in, const NoteDraft& draft) {
  const float s = in.ui_size;
  // The frame for the text field: at least 48 high at UI size 13, and growing with the size.
  Element field = div()
                      .id("korvo-md-composer-field")
                      .w_full()
                      .min_h(px(style::sized(s, 35)))
                      .p(rem(0.5))
                      .rounded(px(style::corner_radius()))
                      .border_1()
                      .border_color(style::to_hsla(in.theme.border))
                      .bg(style::to_hsla(in.theme.window_bg));
  // The field itself belongs to the caller; without the function the frame stays empty.
  if (in.composer_field) field.child(in.composer_field());
  // The quote is cut at four lines here, though the draft keeps all of it. Both save buttons send
  // SaveNote and differ only in its `send` flag.
  Element card = style::floating_card(in.theme)
                     .id("korvo-md-composer")
                     .w(px(card_width(kComposerWidth, s)))
                     .p(rem(0.75))
                     .child(style::muted_label(in.theme, composer_caption(draft), style::sized(s, -2))
                                .id("korvo-md-composer-caption"))
                     .child(small(in, draft.quote, -1).line_clamp(4).italic())
                     .child(std::move(field))
                     .child(div()
                                .flex()
                                .flex_row()
                                .justify_end()
                                .gap(rem(0.5))
                                .child(button(in, "korvo-md-note-cancel", "Cancel", CancelNote{}))
                                .child(button(in, "korvo-md-note-save", "Save", SaveNote{false},
                                              style::ButtonKind::Secondary))
                                .child(button(in, "korvo-md-note-save-send", "Save & send\u2026",
                                              SaveNote{true}, style::ButtonKind::Primary)));
  return overlay_card("korvo-md-composer", std::move(card));
}

std::vector<Element> render_bar(const NotesBarInputs& in) {
  std::vector<Element> out;
  // Everything below dereferences the target, so this return must stay first.
  if (!in.target) return out;
  // An open draft wins over a selection, so the bar and the composer never show at once.
  if (in.draft != nullptr) {
    out.push_back(render_composer(in, *in.draft));
  } else if (in.selection_words) {
    out.push_back(render_selection_bar(in, *in.selection_words));
  }
  const std::size_t count = notes_of_file(in.notes, *in.target).size();
  // `out` may already hold the bar or the composer here: a file without notes can still get its
  // first one.
  if (count == 0) return out;
  if (in.list_open) {
    out.push_back(render_list(in));
  } else {
    const std::string id = fmt::format("korvo-md-pill-{}", md_notes::surface_suffix(in.surface));
    out.push_back(style::text_button(id, fmt::format("Notes \u00b7 {}", count),
                                     style::ButtonKind::Secondary, in.theme, true,
                                     style::sized(in.ui_size, -1), kButtonHeight, kButtonPadding)
                      .on_click(on_left_click(in, OpenList{})));
  }
  return out;
}

}  // namespace korvo::gui::md_notes_view
