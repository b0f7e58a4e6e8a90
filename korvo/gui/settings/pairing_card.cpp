// korvo/gui/settings/pairing_card.cpp — the card of the pairing code on offer: the QR code of its
// link for the companion app, the level the device will get, the code and the link to copy, the
// box that asks for a code that may start work, the countdown (the page's seconds clock redraws
// it), and Done, which withdraws the code.
#include <algorithm>
#include <cstdint>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/settings/remote_access_parts.h"
#include "korvo/gui/settings/settings_rows.h"
#include "korvo/gui/style/checkbox.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/qr_code.h"

namespace korvo::gui::settings_page {
namespace {

using korvo_client::agent_service::Level;
using korvo_client::agent_service::NewCode;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::to_hsla;

constexpr float kQrSide = 176;

std::string expires_in(std::int64_t seconds_clock, const NewCode& code) {
  const std::int64_t left =
      std::max<std::int64_t>(static_cast<std::int64_t>(code.expires_at) - seconds_clock, 0);
  return fmt::format("Expires in {}:{:02}", left / 60, left % 60);
}

}  // namespace

const char* level_label(Level level) {
  static constexpr const char* kLabels[] = {"View only", "Control", "Can start work"};
  return kLabels[static_cast<int>(level)];
}

Element pairing_card(const SettingsInputs& in, const NewCode& code) {
  const style::Theme& t = in.look.theme;
  Element card =
      div()
          .id("korvo-pairing-card")
          .flex()
          .flex_col()
          .gap(rem(0.5))
          .p(rem(0.75))
          .rounded(px(8))
          .border_1()
          .border_color(to_hsla(t.border))
          .child(div().id("korvo-pairing-qr").child(style::qr_code(code.link, kQrSide)))
          .child(div()
                     .id("korvo-pairing-text")
                     .text_color(to_hsla(t.panel_fg))
                     .child(text(fmt::format("Scan this in the korvo companion app, or paste the "
                                             "link. It works once, for 10 minutes. The device "
                                             "will be: {}.",
                                             level_label(code.level)))))
          .child(copy_row(in, "code", "code", code.code, "korvo-copy-code"))
          .child(copy_row(in, "link", "link", code.link, "korvo-copy-link"))
          .child(style::checkbox("korvo-pairing-operate", in.pairing_operate,
                                 "Allow this device to start work (tasks, agents, workspaces)", t,
                                 text_size(in.look, 1))
                     .on_click(on_press(in, OperateToggled{})))
          .child(div()
                     .id("korvo-pairing-expiry")
                     .text_color(to_hsla(t.muted))
                     .child(text(expires_in(in.seconds_clock, code))))
          .child(div().flex().child(page_button(in.look, "korvo-pairing-done", "Done",
                                                style::ButtonKind::Secondary, text_size(in.look, 1))
                                        .on_click(on_press(in, PairingDone{}))));
  return style::animated_fade("korvo-pairing-card", std::move(card));
}

}  // namespace korvo::gui::settings_page
