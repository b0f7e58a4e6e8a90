// korvo/gui/style/switch.cpp — the switch and the bare text field.
#include "korvo/gui/style/switch.h"

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/knob.h"

namespace korvo::gui::style {

using korvo_ui::px;

// The switch holds no state: `on` picks the track colour and is handed to the knob at each build.
// No click handler is attached here.
korvo_ui::Element switch_control(std::string id, bool on, const Theme& theme) {
  const korvo_ui::Hsla track = to_hsla(on ? theme.accent : theme.border);
  auto element = korvo_ui::div()
                     .id(std::move(id))
                     .w(px(kSwitchWidth))
                     .h(px(kSwitchHeight))
                     .flex_shrink_0()
                     .rounded_full()
                     .cursor_pointer();
  // Rest and hover share the track colour, so hovering changes nothing; a flip eases in 120 ms.
  element.relative();
  element.child(hover_fill(track, track, kPillCorners, kHoverFillDuration));
  element.child(toggle_knob(to_hsla(theme.window_bg), to_hsla(theme.muted), on));
  return element;
}

// The height is a minimum, so the field can grow with its content. The input sits in a wrapper
// that takes the free width and may shrink to 0, so a long text does not force the field wider.
// The view itself stays with the caller; only its element goes into the tree.
korvo_ui::Element bare_text_field(std::string id, Rgba border_color, const Theme& theme,
                                  float min_height, InputView& input) {
  return korvo_ui::div()
      .id(std::move(id))
      .flex()
      .flex_row()
      .items_center()
      .min_h(px(min_height))
      .px(korvo_ui::rem(0.5))
      .rounded(px(corner_radius()))
      .bg(to_hsla(theme.panel_dim))
      .border_1()
      .border_color(to_hsla(border_color))
      .cursor_pointer()
      .child(korvo_ui::div().flex().flex_1().min_w(px(0)).child(input.element()));
}

}  // namespace korvo::gui::style
