// korvo/gui/machines/add_machine_render.cpp — the add-machine form's drawing: the heading, the four
// fields in two rows, the install checkbox, the Add machine button and the status line, every size
// derived from the settings' interface font size s.
#include <algorithm>
#include <utility>

#include "korvo/gui/machines/add_machine_view.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/checkbox.h"
#include "korvo/gui/style/field_frame.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/form_field.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/root/window_text_style.h"
#include "korvo/gui/window/shell/aux_window_close.h"
#include "korvo_ui/window.h"

namespace korvo::gui::machines {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::text;
using style::to_hsla;

constexpr float kMinSize = 8;
constexpr float kPadding = 16;
constexpr float kGap = 12;
constexpr float kButtonHeight = 28;
constexpr float kButtonPadding = 12;
constexpr float kFrameBorder = 1;  // the field frame's, inside its height

float sized(float s, float k) { return std::max(s + k, kMinSize); }

// The element id of a field: "korvo-machine-field-" and the field's short name.
std::string field_id(MachineField field) {
  constexpr std::array<const char*, kMachineFields> kNames = {"id", "label", "host", "session"};
  return std::string("korvo-machine-field-") + kNames[static_cast<std::size_t>(field)];
}

// A listener that runs `f` on the view while it lives, and redraws it.
template <class F>
auto on_view(korvo_ui::WeakEntity<AddMachineView> self, F f) {
  return [self = std::move(self), f = std::move(f)](auto&&...) {
    if (auto view = self.upgrade()) {
      f(**view);
      (*view)->notify();
    }
  };
}

}  // namespace

// The field's caption over its frame. The input fills the frame, so that a press anywhere in the
// frame focuses it.
Element AddMachineView::field(korvo_ui::Window& window, MachineField which,
                              const settings::Settings& settings) {
  const TextField& input = inputs_[static_cast<std::size_t>(which)];
  // Restyled on every drawing, so that a new theme or font size reaches the open form.
  apply_text_style(*input, settings, theme_);
  input->font_size = sized(settings.ui_font_size, 0);
  input->line_height = input->font_size * text_input::kLineHeightFactor;
  const bool focused = input->focus.is_focused(window);
  Element text_area = text_input::render_text_input(input, window)
                          .h(px(text_input::kFormFieldHeight - 2 * kFrameBorder));
  return style::framed_field(field_id(which), input->placeholder, focused, theme_,
                             std::move(text_area), text_input::kFormFieldHeight,
                             sized(settings.ui_font_size, -2))
      .flex_1()
      .min_w_0();
}

Element AddMachineView::field_row(korvo_ui::Window& window, MachineField left, MachineField right,
                                  const settings::Settings& settings) {
  return div()
      .flex()
      .gap(px(kGap))
      .w_full()
      .child(field(window, left, settings))
      .child(field(window, right, settings));
}

Element AddMachineView::render(korvo_ui::Window& window, korvo_ui::Context&) {
  const settings::Settings settings = in_.settings.get();
  const float s = settings.ui_font_size;
  Element root = div()
                     .id("korvo-machines-window")
                     .track_focus(focus_)
                     .size_full()
                     .flex()
                     .flex_col()
                     .gap(px(kGap))
                     .p(px(kPadding))
                     .bg(to_hsla(theme_.bg))
                     .text_color(to_hsla(theme_.fg));
  root = with_ui_font(std::move(root), settings);
  close_on_close_actions(root);
  root.on_key_down([self = self_](const korvo_ui::KeyDownEvent& e, korvo_ui::EventContext& ecx) {
    if (auto view = self.upgrade(); view && (*view)->on_key_down(e.keystroke)) {
      ecx.stop_propagation();
    }
  });

  root.child(style::section_title(theme_, "Add Machine", sized(s, 2)));
  root.child(field_row(window, MachineField::ProfileId, MachineField::Label, settings));
  root.child(field_row(window, MachineField::Host, MachineField::RemoteSession, settings));
  root.child(
      style::checkbox("korvo-machine-install", install_, "Install dasko if needed", theme_,
                      sized(s, -1))
          .on_click(on_view(self_, [](AddMachineView& v) { v.install_ = !v.install_; })));
  // While a submit runs the button reads "Adding…" in the muted colours and a click does nothing.
  Element add = busy_ ? style::text_button("korvo-machine-add", "Adding…",
                                           style::ButtonKind::Secondary, theme_, true,
                                           sized(s, -1), kButtonHeight, kButtonPadding)
                            .text_color(to_hsla(theme_.muted))
                      : style::text_button("korvo-machine-add", "Add machine",
                                           style::ButtonKind::Primary, theme_, true, sized(s, -1),
                                           kButtonHeight, kButtonPadding);
  root.child(div().flex().child(
      std::move(add).on_click(on_view(self_, [](AddMachineView& v) { v.submit(); }))));
  root.child(div()
                 .id("korvo-machine-status")
                 .text_size(px(sized(s, -2)))
                 .text_color(to_hsla(status_is_error_ ? theme_.alert : theme_.muted))
                 .child(text(status_text_)));
  return root;
}

}  // namespace korvo::gui::machines
