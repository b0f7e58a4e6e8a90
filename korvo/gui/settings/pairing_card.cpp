// korvo/gui/settings/pairing_card.cpp — the card of the pairing code on offer: the QR code of its
// link for the companion app, the level the device will get, the code and the link to copy, the
// box that asks for a code that may start work, the countdown (the page's seconds clock redraws
// it), and Done, which withdraws the code.
#include <algorithm>
#include <cstdint>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/settings/remote_access_parts.h"
#include "korvo/gui/settings/settings_rows.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/style/checkbox.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/qr_code.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"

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

// The box asks for a code of the level it now names, so the code on offer always matches it.
void operate_clicked(KorvoView& v, korvo_ui::Context& cx) {
  if (v.remote_access.minting) return;
  SettingsWindow& page = v.pages.get<SettingsWindow>();
  page.pairing_operate = !page.pairing_operate;
  v.shell.ports().remote_access->new_code(page.pairing_operate ? Level::Operate : Level::Control);
  cx.notify();
}

std::string expires_in(const KorvoView& v, const NewCode& code) {
  const std::int64_t left =
      std::max<std::int64_t>(static_cast<std::int64_t>(code.expires_at) - v.seconds_clock, 0);
  return fmt::format("Expires in {}:{:02}", left / 60, left % 60);
}

}  // namespace

const char* level_label(Level level) {
  static constexpr const char* kLabels[] = {"View only", "Control", "Can start work"};
  return kLabels[static_cast<int>(level)];
}

Element pairing_card(KorvoView& v, const NewCode& code) {
  const SettingsWindow& page = v.pages.get<SettingsWindow>();
  Element card =
      div()
          .id("korvo-pairing-card")
          .flex()
          .flex_col()
          .gap(rem(0.5))
          .p(rem(0.75))
          .rounded(px(8))
          .border_1()
          .border_color(to_hsla(v.theme.border))
          .child(div().id("korvo-pairing-qr").child(style::qr_code(code.link, kQrSide)))
          .child(div()
                     .id("korvo-pairing-text")
                     .text_color(to_hsla(v.theme.panel_fg))
                     .child(text(fmt::format("Scan this in the korvo companion app, or paste the "
                                             "link. It works once, for 10 minutes. The device "
                                             "will be: {}.",
                                             level_label(code.level)))))
          .child(copy_row(v, "code", "code", code.code, "korvo-copy-code"))
          .child(copy_row(v, "link", "link", code.link, "korvo-copy-link"))
          .child(style::checkbox("korvo-pairing-operate", page.pairing_operate,
                                 "Allow this device to start work (tasks, agents, workspaces)",
                                 v.theme, text_size(v, 1))
                     .on_click(view_click_action(v.self, &operate_clicked)))
          .child(div()
                     .id("korvo-pairing-expiry")
                     .text_color(to_hsla(v.theme.muted))
                     .child(text(expires_in(v, code))))
          .child(div().flex().child(
              page_button(v, "korvo-pairing-done", "Done", style::ButtonKind::Secondary,
                          text_size(v, 1))
                  .on_click(view_click_action(v.self, [](KorvoView& v, korvo_ui::Context& cx) {
                    v.pages.get<SettingsWindow>().pairing_operate = false;
                    v.shell.ports().remote_access->clear_code();
                    cx.notify();
                  }))));
  return style::animated_fade("korvo-pairing-card", std::move(card));
}

}  // namespace korvo::gui::settings_page
