/*
 * Builds the small elements that the sections share, taking theme, interface size and code font
 * from the inputs of the current frame. The functions keep no state: each returns an element to
 * which the caller can still add an id or children. Text sizes are derived from the interface size
 * through `text_size`, which holds the floor. Clicks go out through `on_press`, which wraps a
 * command for the inputs' sink, so a Copy button only reports its name and value and leaves the
 * clipboard to the receiver.
 */
#include "korvo/gui/settings/settings_rows.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/style/section_card.h"

namespace korvo::gui::settings_page {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::to_hsla;

constexpr float kMinTextSize = 8;
constexpr float kDisabledOpacity = 0.55f;

}  // namespace

std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> on_press(
    const SettingsInputs& in, SettingsCommand command) {
  // The sink and the command are captured by value, so the handler does not depend on the inputs,
  // which are filled anew each frame. Each click passes a copy of the command, so the same button
  // can be pressed repeatedly. The sink must be set: an empty one throws when clicked.
  return [on = in.on, command = std::move(command)](
             const korvo_ui::ClickEvent&, korvo_ui::EventContext& ecx) { on(command, ecx); };
}

// At interface size 13, `k` = 2 gives 11; at size 9 it would give 7 and is raised to 8. At small
// sizes steps 1 and 2 therefore fall together.
float text_size(const SettingsLook& look, float k) {
  return std::max(look.ui_size - k, kMinTextSize);
}

Element section_card(const SettingsLook& look, std::string title) {
  return style::titled_card(look.theme, std::move(title), text_size(look, 2)).gap(rem(0.75));
}

Element setting_row(const SettingsLook& look, std::string label, std::string description,
                    Element control, bool disabled) {
  // `flex_1` takes the free width and `min_w_0` lets the words shrink below their natural width,
  // so a long description wraps rather than pushing the control out of the row.
  Element words = div().flex().flex_col().gap(rem(0.25)).flex_1().min_w_0();
  if (!label.empty()) {
    words.child(div()
                    .text_size(px(look.ui_size))
                    .text_color(to_hsla(look.theme.panel_fg))
                    .child(text(std::move(label))));
  }
  if (!description.empty()) {
    words.child(div()
                    .text_size(px(text_size(look, 1)))
                    .text_color(to_hsla(look.theme.muted))
                    .child(text(std::move(description))));
  }
  Element row = div()
                    .flex()
                    .items_center()
                    .gap(rem(0.75))
                    .px(rem(0.75))
                    .child(std::move(words))
                    .child(div().flex_shrink_0().child(std::move(control)));
  // Dims the whole row, control included, but changes nothing about its clicks.
  if (disabled) row.opacity(kDisabledOpacity);
  return row;
}

Element page_button(const SettingsLook& look, std::string id, std::string label,
                    style::ButtonKind kind, float font_size, float height, float padding) {
  return style::text_button(std::move(id), std::move(label), kind, look.theme, true, font_size,
                            height, padding);
}

Element copy_row(const SettingsInputs& in, std::string name, std::optional<std::string> caption,
                 std::string value, std::string copy_id) {
  const SettingsLook& look = in.look;
  Element row = div().flex().items_center().gap(rem(0.5)).min_w_0();
  // Tests for a caption being given, not for its text: an empty one would still draw ": ".
  if (caption) {
    row.child(div()
                  .flex_shrink_0()
                  .text_size(px(text_size(look, 1)))
                  .text_color(to_hsla(look.theme.muted))
                  .child(text(fmt::format("{}: ", *caption))));
  }
  // The value is copied here, not moved, because the Copy command below still needs it. The
  // ellipsis shortens only what is drawn; the button hands over the full value.
  row.child(div()
                .flex_1()
                .min_w_0()
                .overflow_hidden()
                .whitespace_nowrap()
                .text_ellipsis()
                .font_family(look.code_family)
                .text_size(px(text_size(look, 1)))
                .text_color(to_hsla(look.theme.fg))
                .child(text(value)));
  row.child(page_button(look, std::move(copy_id), "Copy", style::ButtonKind::Secondary,
                        text_size(look, 2))
                .on_click(on_press(in, CopyPressed{std::move(name), std::move(value)})));
  return row;
}

Element identity_row(const SettingsInputs& in, std::string label, std::string description,
                     std::string value, std::string copy_id) {
  const SettingsLook& look = in.look;
  // Copied before the chain below moves `label` into its text; the copy row needs it afterwards as
  // the name in its Copy command.
  std::string name = label;
  return div()
      .flex()
      .flex_col()
      .gap(rem(0.25))
      .px(rem(0.75))
      .child(div()
                 .text_size(px(text_size(look, 2)))
                 .text_color(to_hsla(look.theme.panel_fg))
                 .child(text(std::move(label))))
      .child(div()
                 .text_size(px(text_size(look, 1)))
                 .text_color(to_hsla(look.theme.muted))
                 .child(text(std::move(description))))
      .child(copy_row(in, std::move(name), std::nullopt, std::move(value), std::move(copy_id)));
}

}  // namespace korvo::gui::settings_page
