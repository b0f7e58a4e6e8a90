/*
 * Builds the element trees for the note editor and for a note's thread from DiffViewInputs. Both
 * are put together from the same small helpers, so buttons, pills and line labels look alike in
 * each. Nothing here writes the state: a press goes out as a DiffCommand through in.on, and what
 * is drawn follows from the state at the next render. The editor reads state.composer, while a
 * thread reads its note and pending_delete.
 */
#include "korvo/gui/diff/note_views.h"

#include <fmt/format.h>

#include <string>
#include <utility>

#include "korvo/gui/diff/row_clicks.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/derived_size.h"

namespace korvo::gui::diff {
namespace {

using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::ButtonKind;

// A pill's corners, whatever the corner-radius setting.
constexpr float kPillRadius = 6;

// The handler holds its own copies of in.on and the command, since it runs after this call has
// returned and must not refer to `in`. With no in.on set a click does nothing. Unlike
// send_on_click it does not stop the click's propagation.
Element clicked(Element e, const DiffViewInputs& in, DiffCommand command) {
  return std::move(e).on_click(
      [on = in.on, command = std::move(command)](const korvo_ui::ClickEvent& click,
                                                 korvo_ui::EventContext& cx) {
        if (click.down.button == korvo_ui::MouseButton::Left && on) on(command, cx);
      });
}

// Shared by both entries, so a change of text size, height or padding here reaches the chips, the
// editor's buttons and the thread's actions alike.
Element button(const DiffViewInputs& in, std::string id, std::string label, ButtonKind kind,
               DiffCommand command) {
  return clicked(style::text_button(std::move(id), std::move(label), kind, in.look.theme, true,
                                    style::sized(in.look.ui_size, -1), kDiffButtonHeight,
                                    kDiffButtonPadding),
                 in, std::move(command));
}

// `color` is for the text only; the background is always the theme's panel colour. Shrinking is
// off so that a narrow row does not squeeze the label.
Element pill(const DiffViewInputs& in, std::string label, style::Rgba color) {
  return korvo_ui::div()
      .flex()
      .items_center()
      .flex_shrink_0()
      .px(px(6))
      .py(px(1))
      .rounded(px(kPillRadius))
      .bg(style::to_hsla(in.look.theme.panel))
      .text_size(px(style::sized(in.look.ui_size, -2)))
      .text_color(style::to_hsla(color))
      .child(korvo_ui::text(std::move(label)));
}

// Uses the code font, so line labels match the diff's own text rather than the interface text
// around them.
Element code_label(const DiffViewInputs& in, std::string text) {
  return korvo_ui::div()
      .flex_shrink_0()
      .font_family(in.look.code_family)
      .text_size(px(style::sized(in.look.ui_size, -1)))
      .text_color(style::to_hsla(in.look.theme.panel_fg))
      .child(korvo_ui::text(std::move(text)));
}

}  // namespace

Element render_note_editor(const DiffViewInputs& in) {
  const diff_model::NoteComposer& composer = in.state.composer;
  // A caller may add the result without checking first, as an empty div shows nothing.
  if (!composer.open) return korvo_ui::div();
  const style::Theme& theme = in.look.theme;
  const float s = in.look.ui_size;

  Element chips = korvo_ui::div().flex().flex_row().items_center().gap(rem(0.25));
  for (const KindChip& chip : kKindChips) {
    // child() changes `chips` in place, so its result can be dropped. Exactly the chip whose kind
    // equals the composer's gets the Secondary look; the press only asks for the kind and the look
    // follows from the state.
    chips.child(button(in, chip.id, chip.label,
                       chip.kind == composer.kind ? ButtonKind::Secondary : ButtonKind::Ghost,
                       KindChosen{chip.kind}));
  }
  // The label comes from the composer alone: old side 7 to 7 reads L7, new side 12 to 15 reads
  // R12–15.
  Element header = korvo_ui::div()
                       .flex()
                       .flex_row()
                       .items_center()
                       .gap(rem(0.5))
                       .child(code_label(in, line_span_label(composer.side, composer.start_line,
                                                             composer.end_line)))
                       .child(std::move(chips));
  // The minimum height is on the wrapper, so the box keeps its room even when there is no field to
  // put in it.
  Element field =
      korvo_ui::div().id("korvo-diff-note-field").flex().flex_col().min_h(px(style::sized(s, 43)));
  if (in.note_field != nullptr) field.child(in.note_field->element());
  // The hint only names the keys; this function binds none, so a change of keys elsewhere needs a
  // change of this text.
  Element footer =
      korvo_ui::div()
          .flex()
          .flex_row()
          .items_center()
          .gap(rem(0.5))
          .child(button(in, "korvo-diff-note-save", "Save", ButtonKind::Primary, EditorSaved{}))
          .child(button(in, "korvo-diff-note-cancel", "Cancel", ButtonKind::Secondary,
                        EditorCancelled{}))
          .child(korvo_ui::div()
                     .text_size(px(style::sized(s, -2)))
                     .text_color(style::to_hsla(theme.muted))
                     .child(korvo_ui::text("Enter saves \u00b7 Tab: kind")));
  // The outer element carries the id, full width and outer spacing, while the inner one draws the
  // frame, so the border stays clear of the neighbouring rows.
  return korvo_ui::div()
      .id("korvo-diff-editor")
      .w_full()
      .py(rem(0.25))
      .px(rem(0.5))
      .child(korvo_ui::div()
                 .flex()
                 .flex_col()
                 .gap(rem(0.5))
                 .p(rem(0.5))
                 .border_1()
                 .border_color(style::to_hsla(theme.border))
                 .bg(style::to_hsla(theme.panel_dim))
                 .rounded(px(style::corner_radius()))
                 .child(std::move(header))
                 .child(std::move(field))
                 .child(std::move(footer)));
}

Element render_note_thread(const DiffViewInputs& in, const diff_model::LineNote& note) {
  const style::Theme& theme = in.look.theme;
  const float s = in.look.ui_size;
  Element header =
      korvo_ui::div()
          .flex()
          .flex_row()
          .items_center()
          .gap(rem(0.5))
          .child(pill(in, kind_label(note.kind), theme.accent))
          .child(code_label(in, line_span_label(note.side, note.start_line, note.end_line)));
  // An open note is the normal case and gets no state pill.
  if (note.state != diff_model::NoteState::Open) {
    header.child(pill(in, state_label(note.state), theme.muted));
  }
  // A note that was never sent shows no count; three deliveries read "sent 3×".
  if (note.deliveries != 0) {
    header.child(korvo_ui::div()
                     .text_size(px(style::sized(s, -2)))
                     .text_color(style::to_hsla(theme.muted))
                     .child(korvo_ui::text(fmt::format("sent {}\u00d7", note.deliveries))));
  }
  // Decides the button's label and the value it sends together: a resolved note reads Reopen and
  // sends false, any other state, Outdated included, reads Resolve and sends true.
  const bool resolved = note.state == diff_model::NoteState::Resolved;
  // Changes only the label and the look. The same DeletePressed goes out either way, so telling
  // the first press from the second is left to whoever receives it.
  const bool armed = in.state.pending_delete == note.id;
  // Every id ends in the note's id, which keeps the buttons of several threads apart in one
  // window.
  Element actions =
      korvo_ui::div()
          .flex()
          .flex_row()
          .justify_end()
          .gap(rem(0.25))
          .child(button(in, "korvo-diff-note-send-" + note.id, "Send", ButtonKind::Ghost,
                        SendPressed{note.id}))
          .child(button(in, "korvo-diff-note-edit-" + note.id, "Edit", ButtonKind::Ghost,
                        EditPressed{note.id}))
          .child(button(in, "korvo-diff-note-resolve-" + note.id, resolved ? "Reopen" : "Resolve",
                        ButtonKind::Ghost, ResolvePressed{note.id, !resolved}))
          .child(button(in, "korvo-diff-note-delete-" + note.id,
                        armed ? "Confirm delete" : "Delete",
                        armed ? ButtonKind::Danger : ButtonKind::Ghost, DeletePressed{note.id}));
  // The parts are stacked as header, body, actions; the body is passed on as plain text, without
  // any Markdown handling here.
  return korvo_ui::div()
      .id("korvo-diff-thread-" + note.id)
      .w_full()
      .flex()
      .flex_col()
      .gap(rem(0.25))
      .py(rem(0.25))
      .px(rem(1))
      .text_size(px(style::sized(s, 0)))
      .child(std::move(header))
      .child(korvo_ui::div()
                 .text_color(style::to_hsla(theme.panel_fg))
                 .child(korvo_ui::text(note.body)))
      .child(std::move(actions));
}

}  // namespace korvo::gui::diff
