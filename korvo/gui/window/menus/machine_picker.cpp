#include "korvo/gui/window/menus/machine_picker.h"

#include <fmt/format.h>

#include <utility>

#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"

namespace korvo::gui {
namespace {

using korvo_ui::div;
using korvo_ui::px;
using korvo_ui::text;

// The menu sits above the page content but under the window's prompts and toasts.
constexpr int kPickerMenuLayer = 1;

korvo_ui::Element picker_row(KorvoView& v, const std::string& prefix, const std::string& key,
                             bool current, PickerFlag open_flag) {
  const std::optional<std::string> endpoint = endpoint_from_key(key);
  korvo_ui::Element check = div().w(px(12)).h(px(12));
  if (current) check = style::icon("check").size(px(12));
  return div()
      .id(fmt::format("korvo-{}-machine-{}", prefix, key))
      .flex()
      .items_center()
      .gap(px(6))
      .px(px(8))
      .h(px(24))
      .rounded(px(4))
      .cursor_pointer()
      .hover([bg = to_hsla(v.theme.selection_bg)](korvo_ui::Style& s) { s.bg(bg); })
      .child(std::move(check))
      .child(text(endpoint_label(v.machines, endpoint)))
      .on_click(view_click(v.self, [endpoint, open_flag](KorvoView& v, korvo_ui::Context& cx) {
        open_flag(v) = false;
        select_session(v, cx, endpoint, std::nullopt, std::nullopt);
        cx.notify();
      }));
}

}  // namespace

std::vector<std::string> picker_endpoint_keys(const KorvoView& v) {
  std::vector<std::string> keys{"local"};
  for (const auto& machine : v.machines) {
    if (machine.enabled && machine.id != "local") keys.push_back(machine.id);
  }
  return keys;
}

std::optional<korvo_ui::Element> render_machine_picker(KorvoView& v, std::string_view prefix_view,
                                                       bool open, PickerFlag open_flag) {
  const std::vector<std::string> keys = picker_endpoint_keys(v);
  if (keys.size() < 2) return std::nullopt;
  const std::string prefix(prefix_view);
  const float font = std::max(v.settings.ui_font_size - 1, 8.0f);
  korvo_ui::Element label = div()
                                .flex()
                                .items_center()
                                .gap(px(6))
                                .child(style::icon("server").size(px(14)))
                                .child(text(endpoint_label(v.machines, v.endpoint)))
                                .child(style::icon("chevron-down").size(px(12)));
  korvo_ui::Element button =
      style::text_button(fmt::format("korvo-{}-machine-picker", prefix), std::move(label),
                         style::ButtonKind::Secondary, v.theme, true, font, 24, 8)
          .on_click(view_click(v.self, [open_flag](KorvoView& v, korvo_ui::Context& cx) {
            open_flag(v) = !open_flag(v);
            cx.notify();
          }));
  korvo_ui::Element picker = div().relative().child(std::move(button));
  if (!open) return picker;

  const std::string current = endpoint_key(v.endpoint);
  korvo_ui::Element menu = div()
                               .id(fmt::format("korvo-{}-machine-menu", prefix))
                               .flex()
                               .flex_col()
                               .p(px(4))
                               .min_w(px(160))
                               .rounded(px(6))
                               .border_1()
                               .border_color(to_hsla(v.theme.border))
                               .bg(to_hsla(v.theme.panel))
                               .text_color(to_hsla(v.theme.panel_fg))
                               .text_size(px(font));
  for (const std::string& key : keys) {
    menu.child(picker_row(v, prefix, key, key == current, open_flag));
  }
  picker.child(korvo_ui::deferred(
      div().absolute().top(px(28)).right(px(0)).child(
          style::animated_fade(fmt::format("korvo-{}-machine-enter", prefix), std::move(menu))),
      kPickerMenuLayer));
  return picker;
}

}  // namespace korvo::gui
