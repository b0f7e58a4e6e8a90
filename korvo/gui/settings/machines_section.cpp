// korvo/gui/settings/machines_section.cpp — REMOTE MACHINES: the Add Machine button, then a card
// for every saved machine but this computer's entry, in list order, with its name, how it is
// reached, its daemon's version against this computer's, its state and its action buttons.
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/settings/machines_section.h"
#include "korvo/gui/settings/machines_section_state.h"
#include "korvo/gui/settings/settings_rows.h"
#include "korvo/gui/settings/settings_sections.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/session/daemon_status.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"

namespace korvo::gui::settings_page {
namespace {

using korvo_client::machines::MachineInfo;
using korvo_client::machines::Online;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::text;
using style::Rgba;
using style::to_hsla;

// This computer's entry in the machine list, which the section leaves out.
constexpr std::string_view kLocalId = "local";
constexpr float kGap = 12;
constexpr float kDetailGap = 8;
constexpr float kCardPadding = 8;
constexpr float kCardRadius = 8;
constexpr float kButtonHeight = 24;
constexpr float kButtonPadding = 8;

using Click = void (*)(KorvoView&, korvo_ui::Context&, const std::string&);

// The machine's daemon is older than this computer's; false while either version is unknown.
bool is_behind(const MachineInfo& m, const std::optional<std::string>& local) {
  return m.version && local && korvo_client::machines::is_behind(*m.version, *local);
}

Element muted_text(const KorvoView& v, std::string words, float k) {
  return div()
      .text_size(px(text_size(v, k)))
      .text_color(to_hsla(v.theme.muted))
      .child(text(std::move(words)));
}

// The state word and its colour: disabled, probing, online (with its latency) or offline.
std::pair<std::string, Rgba> status_word(const KorvoView& v, const MachineInfo& m) {
  if (!m.enabled) return {"disabled", v.theme.muted};
  switch (m.online) {
    case Online::Unknown:
      return {"probing…", v.theme.muted};
    case Online::Online:
      if (m.latency_ms) return {fmt::format("online · {} ms", *m.latency_ms), v.theme.ok};
      return {"online", v.theme.ok};
    case Online::Offline:
      break;
  }
  return {"offline", v.theme.alert};
}

Element text_column(const KorvoView& v, const MachineInfo& m,
                    const std::optional<std::string>& local) {
  Element title = div()
                      .flex()
                      .items_center()
                      .gap(px(kDetailGap))
                      .min_w_0()
                      .child(div()
                                 .min_w_0()
                                 .overflow_hidden()
                                 .whitespace_nowrap()
                                 .text_ellipsis()
                                 .text_size(px(v.settings.ui_font_size))
                                 .text_color(to_hsla(v.theme.fg))
                                 .child(text(m.display_name())))
                      .child(muted_text(v, m.id, 2).flex_shrink_0());
  Element detail = div()
                       .flex()
                       .items_center()
                       .gap(px(kDetailGap))
                       .text_size(px(text_size(v, 2)))
                       .text_color(to_hsla(v.theme.muted))
                       .child(text(fmt::format("{} via SSH", m.destination)));
  if (m.version) detail.child(text(fmt::format("Dasko {}", *m.version)));
  if (is_behind(m, local)) {
    detail.child(div()
                     .text_color(to_hsla(v.theme.alert))
                     .child(text(fmt::format("behind v{}", *local))));
  }
  auto [word, colour] = status_word(v, m);
  detail.child(div().text_color(to_hsla(colour)).child(text(std::move(word))));
  return div()
      .flex()
      .flex_col()
      .gap(px(4))
      .flex_1()
      .min_w_0()
      .child(std::move(title))
      .child(std::move(detail));
}

Element action_button(KorvoView& v, std::string id, std::string label, Rgba colour,
                      const std::string& machine, Click click) {
  return style::text_button(std::move(id), std::move(label), style::ButtonKind::Ghost, v.theme,
                            true, text_size(v, 2), kButtonHeight, kButtonPadding)
      .flex_shrink_0()
      .text_color(to_hsla(colour))
      .on_click(view_click(v.self, [machine, click](KorvoView& v, korvo_ui::Context& cx) {
        click(v, cx, machine);
      }));
}

Element machine_card(KorvoView& v, const MachineInfo& m, const std::optional<std::string>& local) {
  const MachinesSection& s = v.pages.get<MachinesSection>();
  const style::Theme& t = v.theme;
  const std::string& id = m.id;
  const bool behind = is_behind(m, local);
  Element card = div()
                     .id("korvo-machine-card-" + id)
                     .flex()
                     .items_center()
                     .gap(px(kGap))
                     .p(px(kCardPadding))
                     .mx(px(kGap))
                     .rounded(px(kCardRadius))
                     .bg(to_hsla(t.panel))
                     .border_1()
                     .border_color(to_hsla(t.border))
                     .child(text_column(v, m, local));

  const bool running = s.action_running == id;
  std::string toggle = running ? "…" : m.enabled ? "Disable Machine" : "Enable Machine";
  card.child(action_button(v, "korvo-machine-page-toggle-" + id, std::move(toggle),
                           running ? t.muted : t.fg, id, &click_toggle));
  if (s.prompts.upgrade_offer == id) {
    card.child(action_button(v, "korvo-machine-page-stop-" + id,
                             s.prompts.stop_confirm == id ? "Confirm stop" : "Stop & upgrade",
                             t.alert, id, &click_stop));
  }
  if (m.enabled && s.prompts.restart_offer == id) {
    card.child(action_button(v, "korvo-machine-page-restart-" + id,
                             s.prompts.restart_confirm == id ? "Confirm restart" : "Restart",
                             t.alert, id, &click_restart));
  }
  card.child(action_button(v, "korvo-machine-page-update-" + id,
                           behind ? "Upgrade Dasko" : "Update Dasko", behind ? t.fg : t.muted, id,
                           &click_update));
  const bool confirming = s.remove_confirm == id;
  card.child(action_button(v, "korvo-machine-page-remove-" + id,
                           confirming ? "Confirm" : "Remove Machine",
                           confirming ? t.alert : t.muted, id, &click_remove));
  return card;
}

// The Add Machine button at the row's right end; it works while an action runs.
Element header_row(KorvoView& v) {
  return div().flex().items_center().justify_end().px(px(kGap)).child(
      page_button(v, "korvo-machines-add", "Add Machine", style::ButtonKind::Secondary,
                  text_size(v, 1), kButtonHeight, kButtonPadding)
          .on_click(view_click(v.self, [](KorvoView& v, korvo_ui::Context&) {
            v.shell.ports().aux_windows->open_add_machine(v.daemon_home, v.session_name);
          })));
}

}  // namespace

Element render_machines_section(KorvoView& v) {
  std::optional<std::string> local;
  if (v.daemon_status.installed) local = v.daemon_status.installed->to_string();
  Element body = div().flex().flex_col().gap(px(kGap)).child(header_row(v));
  bool any = false;
  for (const MachineInfo& m : v.machines) {
    if (m.id == kLocalId) continue;
    body.child(machine_card(v, m, local));
    any = true;
  }
  if (!any) {
    body.child(muted_text(v, "No remote machines yet. Add one to work on other hosts.", 1)
                   .py(px(8))
                   .px(px(kGap)));
  }
  return body;
}

}  // namespace korvo::gui::settings_page
