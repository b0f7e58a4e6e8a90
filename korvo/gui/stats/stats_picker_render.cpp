// korvo/gui/stats/stats_picker_render.cpp — the statistics page's machine picker: its button and,
// while open, its menu of "All machines" and each indexed machine.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "korvo/gui/stats/stats_render.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/motion.h"

namespace korvo::gui::stats {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

constexpr std::string_view kAllMachines = "All machines";
constexpr float kButtonHeight = 24;
constexpr float kLabelMaxWidth = 150;
constexpr float kOptionHeight = 30;
// Eight options of 30 px reach this limit, before any padding of the panel's own.
constexpr float kMenuMaxHeight = 240;
constexpr std::chrono::milliseconds kMenuFade{140};
constexpr float kWindowMargin = 8;
constexpr int kMenuLayer = 1;
constexpr std::uint8_t kTintCorners = 2;

// Open, the button has foreground ink and a panel_dim fill; closed, it has muted ink and the same
// fill colour at zero alpha. The label is cut short beyond kLabelMaxWidth, so a long machine label
// cannot stretch the header.
Element picker_button(const PickerInputs& in, std::string label) {
  const style::Theme& t = in.look.theme;
  const korvo_ui::Hsla ink = to_hsla(in.open ? t.fg : t.muted);
  Element button = div()
                       .id("korvo-stats-machine-picker")
                       .flex()
                       .flex_row()
                       .items_center()
                       .flex_shrink_0()
                       .h(px(kButtonHeight))
                       .gap(rem(0.5))
                       .px(rem(0.5))
                       .rounded(px(style::corner_radius()))
                       .cursor_pointer()
                       .text_color(ink)
                       .text_size(px(std::max(in.look.ui_size - 1, 8.0f)));
  button = style::tinted_child(std::move(button), in.open ? t.panel_dim : t.panel_dim.with_alpha(0),
                               t.panel_dim, kTintCorners);
  return std::move(button)
      .child(style::icon("server").size(px(14)).flex_shrink_0().text_color(ink))
      .child(div()
                 .max_w(px(kLabelMaxWidth))
                 .min_w_0()
                 .truncate()
                 .child(korvo_ui::text(std::move(label))))
      .child(style::icon("chevron-down").size(px(12)).flex_shrink_0().text_color(ink))
      .on_click(in.on_button);
}

// The index serves only the element id; what a click sends is the machine, with nullopt standing
// for all machines.
Element option_row(const PickerInputs& in, std::size_t index, std::string label,
                   std::optional<std::string> machine, bool highlighted) {
  const style::Theme& t = in.look.theme;
  // flex_shrink_0 keeps the row at its full height when a long list meets the menu's height limit,
  // instead of squeezing the rows together.
  Element row = div()
                    .id(fmt::format("korvo-stats-machine-option-{}", index))
                    .flex()
                    .items_center()
                    .flex_shrink_0()
                    .w_full()
                    .h(px(kOptionHeight))
                    .px(rem(0.75))
                    .rounded(px(style::corner_radius()))
                    .cursor_pointer()
                    .text_size(px(std::max(in.look.ui_size, 8.0f)))
                    .text_color(to_hsla(t.fg))
                    .child(div().min_w_0().truncate().child(korvo_ui::text(std::move(label))));
  row = style::tinted_child(std::move(row), highlighted ? t.panel_dim : t.panel_dim.with_alpha(0),
                            t.panel_dim, kTintCorners);
  // The sink and the command are captured by value because the inputs are only borrowed for the
  // render. The handler is attached to the highlighted row too, so picking the current machine
  // again still sends a command.
  return std::move(row).on_click(
      [on = in.on, chosen = MachineChosen{std::move(machine)}](
          const korvo_ui::ClickEvent&, korvo_ui::EventContext& ecx) { on(chosen, ecx); });
}

Element machine_menu(const PickerInputs& in) {
  Element menu =
      style::dropdown_panel("korvo-stats-machine-menu", in.look.theme).max_h(px(kMenuMaxHeight));
  // All machines is option 0 and is highlighted while nothing is chosen.
  menu.child(option_row(in, 0, std::string(kAllMachines), std::nullopt, !in.chosen));
  for (std::size_t i = 0; i < in.machines.size(); ++i) {
    const PickerMachine& m = in.machines[i];
    // Machine i gets option id i + 1. An empty optional equals no name, so without a choice none
    // of these rows is highlighted. With local and m1 listed and m1 chosen, option 2 is the
    // highlighted one.
    menu.child(option_row(in, i + 1, m.label, m.name, in.chosen == m.name));
  }
  // This only reports the press; the open flag belongs to the page, which clears it and redraws.
  menu.on_mouse_down_out(
      [on = in.on](const korvo_ui::MouseDownEvent&, korvo_ui::EventContext& ecx) {
        on(MachineMenuDismissed{}, ecx);
      });
  // In an overlay layer, so that the header's clip does not cut it and it is hit-tested first.
  return div()
      .absolute()
      .top(korvo_ui::relative(1))
      .left(px(0))
      .child(korvo_ui::deferred(
          korvo_ui::anchored(std::nullopt, korvo_ui::Corner::TopLeft, kWindowMargin)
              .child(style::animated_linear_fade(
                  "korvo-stats-machine-enter", kMenuFade,
                  div().id("korvo-stats-machine-enter").child(std::move(menu)))),
          kMenuLayer));
}

}  // namespace

// Draws from the inputs alone and keeps no state, so the menu shows exactly while in.open is set
// and at least two machines are listed.
Element render_picker(const PickerInputs& in) {
  if (in.machines.size() < 2) return div();
  std::string label(kAllMachines);
  if (in.chosen) {
    // The choice is stored as a name but shown as a label. A name missing from the list leaves
    // "All machines" on the button, until keep_machine_choice drops the choice.
    auto entry = std::ranges::find(in.machines, *in.chosen, &PickerMachine::name);
    if (entry != in.machines.end()) label = entry->label;
  }
  // relative() makes this box the reference for the menu's absolute position, whose top of
  // relative(1) puts it one full height down, at the button's lower edge.
  Element picker = div().relative().flex_shrink_0().child(picker_button(in, std::move(label)));
  if (in.open) picker.child(machine_menu(in));
  return picker;
}

}  // namespace korvo::gui::stats
