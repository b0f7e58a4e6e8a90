// korvo/gui/settings/relay_section.cpp — P2P RELAY: the relay addresses and the API secret that
// remote access reads when it starts, each a row that turns into its input on a press and saves
// with its Save (or Enter), the block's own status line, and the reset to no relay. The secret is
// never drawn: sixteen bullets stand for it, and its input masks what is typed.
#include <string>
#include <utility>

#include "korvo/gui/settings/settings_actions.h"
#include "korvo/gui/settings/settings_rows.h"
#include "korvo/gui/settings/settings_sections.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::settings_page {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::to_hsla;

constexpr float kRelayFieldHeight = 28;
constexpr std::string_view kNotSaved = "Not saved";

std::string bullets() {
  std::string out;
  for (int i = 0; i < 16; ++i) out += "•";
  return out;
}

struct RowText {
  std::string shown;  // empty: the placeholder
  std::string placeholder;
};

Element relay_row(KorvoView& v, korvo_ui::Window& window, RelayField field, std::string label,
                  RowText row) {
  const bool secret = field == RelayField::Secret;
  const std::string word = secret ? "secret" : "url";
  const bool editing = v.pages.get<SettingsEditing>().relay == field;
  Element frame = div()
                      .id("korvo-relay-" + word)
                      .flex()
                      .items_center()
                      .gap(rem(0.5))
                      .flex_1()
                      .min_w_0()
                      .h(px(kRelayFieldHeight))
                      .px(rem(0.5))
                      .rounded(px(8))
                      .bg(to_hsla(v.theme.panel_dim))
                      .border_1()
                      .border_color(to_hsla(editing ? v.theme.border_strong : v.theme.border))
                      .text_size(px(text_size(v, 2)))
                      .child(div()
                                 .flex_shrink_0()
                                 .text_color(to_hsla(v.theme.muted))
                                 .child(text(std::move(label))));
  Element line = div().flex().items_center().gap(rem(0.5));
  if (editing) {
    SettingsWindow& page = v.pages.get<SettingsWindow>();
    frame.child(div().flex_1().min_w_0().child(
        text_input::render_text_input(secret ? page.relay_secret : page.relay_urls, window)));
    return std::move(line)
        .child(std::move(frame))
        .child(page_button(v, "korvo-relay-" + word + "-save", "Save", style::ButtonKind::Ghost,
                           text_size(v, 2), kRelayFieldHeight, 12)
                   .on_click(view_click_action(v.self, &save_relay_urls)));
  }
  const bool empty = row.shown.empty();
  frame.child(div()
                  .id("korvo-relay-" + word + "-value")
                  .flex_1()
                  .min_w_0()
                  .overflow_hidden()
                  .whitespace_nowrap()
                  .text_ellipsis()
                  .text_color(to_hsla(empty ? v.theme.muted : v.theme.fg))
                  .child(text(empty ? std::move(row.placeholder) : std::move(row.shown))));
  // On the click, not the press: the press ends by focusing the view, after its listeners.
  frame.cursor_pointer().on_click(view_click(
      v.self, [field](KorvoView& v, korvo_ui::Context& cx) { edit_relay_field(v, cx, field); }));
  return std::move(line).child(std::move(frame));
}

}  // namespace

Element render_relay_section(KorvoView& v, korvo_ui::Window& window) {
  const auto& relay = v.settings.relay;
  const SettingsEditing& editing = v.pages.get<SettingsEditing>();
  Element body =
      div()
          .flex()
          .flex_col()
          .gap(rem(0.5))
          .px(rem(0.75))
          .child(relay_row(v, window, RelayField::Urls, "Relay URLs",
                           {joined_urls(relay.url), "None (no relay is built in)"}))
          .child(relay_row(v, window, RelayField::Secret, "API secret",
                           {relay.secret ? bullets() : std::string(), "Not set"}))
          .child(div()
                     .text_size(px(text_size(v, 1)))
                     .text_color(to_hsla(v.theme.muted))
                     .child(text("A relay you run, such as korvo-relay, needs its URL, and "
                                 "the project API secret when it asks for one. A secret alone "
                                 "adds no relay. Remote access reads these when it starts.")));
  if (!editing.relay_message.empty()) {
    const bool refused = editing.relay_message.starts_with(kNotSaved);
    body.child(div()
                   .id("korvo-relay-status")
                   .text_size(px(text_size(v, 1)))
                   .text_color(to_hsla(refused ? v.theme.alert : v.theme.muted))
                   .child(text(editing.relay_message)));
  }
  if ((!relay.url.empty() || relay.secret) && editing.relay == RelayField::None) {
    body.child(div().flex().child(page_button(v, "korvo-relay-clear", "Reset to Public Relays",
                                              style::ButtonKind::Secondary, text_size(v, 2))
                                      .on_click(view_click_action(v.self, &reset_relay_settings))));
  }
  return style::animated_fade(
      "korvo-settings-relay",
      section_card(v, "P2P RELAY").id("korvo-settings-relay").child(std::move(body)));
}

}  // namespace korvo::gui::settings_page
