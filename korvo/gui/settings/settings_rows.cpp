#include "korvo/gui/settings/settings_rows.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/style/section_card.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/session/desktop_requests.h"
#include "korvo/gui/window/view/korvo_view.h"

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

float text_size(const KorvoView& v, float k) {
  return std::max(v.settings.ui_font_size - k, kMinTextSize);
}

Element section_card(const KorvoView& v, std::string title) {
  return style::titled_card(v.theme, std::move(title), text_size(v, 2)).gap(rem(0.75));
}

Element setting_row(const KorvoView& v, std::string label, std::string description, Element control,
                    bool disabled) {
  Element words = div().flex().flex_col().gap(rem(0.25)).flex_1().min_w_0();
  if (!label.empty()) {
    words.child(div()
                    .text_size(px(v.settings.ui_font_size))
                    .text_color(to_hsla(v.theme.panel_fg))
                    .child(text(std::move(label))));
  }
  if (!description.empty()) {
    words.child(div()
                    .text_size(px(text_size(v, 1)))
                    .text_color(to_hsla(v.theme.muted))
                    .child(text(std::move(description))));
  }
  Element row = div()
                    .flex()
                    .items_center()
                    .gap(rem(0.75))
                    .px(rem(0.75))
                    .child(std::move(words))
                    .child(div().flex_shrink_0().child(std::move(control)));
  if (disabled) row.opacity(kDisabledOpacity);
  return row;
}

Element page_button(const KorvoView& v, std::string id, std::string label, style::ButtonKind kind,
                    float font_size, float height, float padding) {
  return style::text_button(std::move(id), std::move(label), kind, v.theme, true, font_size, height,
                            padding);
}

Element copy_row(KorvoView& v, std::string name, std::optional<std::string> caption,
                 std::string value, std::string copy_id) {
  Element row = div().flex().items_center().gap(rem(0.5)).min_w_0();
  if (caption) {
    row.child(div()
                  .flex_shrink_0()
                  .text_size(px(text_size(v, 1)))
                  .text_color(to_hsla(v.theme.muted))
                  .child(text(fmt::format("{}: ", *caption))));
  }
  row.child(div()
                .flex_1()
                .min_w_0()
                .overflow_hidden()
                .whitespace_nowrap()
                .text_ellipsis()
                .font_family(v.settings.terminal_font)
                .text_size(px(text_size(v, 1)))
                .text_color(to_hsla(v.theme.fg))
                .child(text(value)));
  row.child(
      page_button(v, std::move(copy_id), "Copy", style::ButtonKind::Secondary, text_size(v, 2))
          .on_click(view_click(v.self, [name = std::move(name), value = std::move(value)](
                                           KorvoView& v, korvo_ui::Context& cx) {
            v.desktop->write_clipboard(value);
            v.pages.get<SettingsWindow>().notice = fmt::format("Copied {}.", name);
            cx.notify();
          })));
  return row;
}

Element identity_row(KorvoView& v, std::string label, std::string description, std::string value,
                     std::string copy_id) {
  std::string name = label;
  return div()
      .flex()
      .flex_col()
      .gap(rem(0.25))
      .px(rem(0.75))
      .child(div()
                 .text_size(px(text_size(v, 2)))
                 .text_color(to_hsla(v.theme.panel_fg))
                 .child(text(std::move(label))))
      .child(div()
                 .text_size(px(text_size(v, 1)))
                 .text_color(to_hsla(v.theme.muted))
                 .child(text(std::move(description))))
      .child(copy_row(v, std::move(name), std::nullopt, std::move(value), std::move(copy_id)));
}

}  // namespace korvo::gui::settings_page
