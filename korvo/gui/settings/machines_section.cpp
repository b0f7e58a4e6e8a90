// korvo/gui/settings/machines_section.cpp — REMOTE MACHINES: the Add Machine button, then a card
// for every saved machine but this computer's entry, in list order, with its name, how it is
// reached, its daemon's version against this computer's, its state and its action buttons.
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/settings/machines_section_state.h"
#include "korvo/gui/settings/settings_rows.h"
#include "korvo/gui/settings/settings_sections.h"
#include "korvo/gui/style/buttons.h"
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
// The one horizontal inset of the section: the header row and the empty text pad by it and the
// cards take it as side margin, so all three line up at the same edges. It is also the space
// between rows and between the parts of a card.
constexpr float kGap = 12;
constexpr float kDetailGap = 8;
constexpr float kCardPadding = 8;
constexpr float kCardRadius = 8;
constexpr float kButtonHeight = 24;
constexpr float kButtonPadding = 8;

// The machine's daemon is older than this computer's; false while either version is unknown.
bool is_behind(const MachineInfo& m, const std::optional<std::string>& local) {
  // Both optionals are tested before either is dereferenced. The qualified name picks the
  // comparison of two version strings; this overload only adds the rule for unknown versions.
  return m.version && local && korvo_client::machines::is_behind(*m.version, *local);
}

// Takes the words by value and moves them into the text node, so a caller may pass a temporary or
// a copy of a field such as the machine's id.
Element muted_text(const SettingsLook& look, std::string words, float k) {
  return div()
      .text_size(px(text_size(look, k)))
      .text_color(to_hsla(look.theme.muted))
      .child(text(std::move(words)));
}

// The state word and its colour: disabled, probing, online (with its latency) or offline.
std::pair<std::string, Rgba> status_word(const style::Theme& t, const MachineInfo& m) {
  // Tested before the online state, because a disabled machine may still carry an earlier Online:
  // disabled and Online reads "disabled", not "online".
  if (!m.enabled) return {"disabled", t.muted};
  switch (m.online) {
    case Online::Unknown:
      return {"probing…", t.muted};
    case Online::Online:
      // The latency is optional even when the machine is online: 12 gives "online · 12 ms", none
      // gives plain "online" in the same colour.
      if (m.latency_ms) return {fmt::format("online · {} ms", *m.latency_ms), t.ok};
      return {"online", t.ok};
    case Online::Offline:
      break;
  }
  // Offline leaves the switch to get here, and so would any value the switch does not name.
  return {"offline", t.alert};
}

// The left part of a card: name and id above, connection details below. It grows into the width
// the buttons leave (flex_1) and may shrink below its text's width (min_w_0), which lets a long
// name be cut rather than push the buttons out.
Element text_column(const SettingsLook& look, const MachineInfo& m,
                    const std::optional<std::string>& local) {
  const style::Theme& t = look.theme;
  // Only the name gives way in a narrow window: it stays on one line and ends in an ellipsis,
  // while the id keeps its full width because it does not shrink.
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
                                 .text_size(px(look.ui_size))
                                 .text_color(to_hsla(t.fg))
                                 .child(text(m.display_name())))
                      .child(muted_text(look, m.id, 2).flex_shrink_0());
  // Size and muted colour are set on the row for its plain texts; the "behind" and state words sit
  // in divs of their own so that they can override the colour. The optional pieces are appended
  // below in reading order.
  Element detail = div()
                       .flex()
                       .items_center()
                       .gap(px(kDetailGap))
                       .text_size(px(text_size(look, 2)))
                       .text_color(to_hsla(t.muted))
                       .child(text(fmt::format("{} via SSH", m.destination)));
  if (m.version) detail.child(text(fmt::format("Dasko {}", *m.version)));
  // True only when both versions are known, so local can be dereferenced inside without a second
  // test.
  if (is_behind(m, local)) {
    detail.child(div().text_color(to_hsla(t.alert)).child(text(fmt::format("behind v{}", *local))));
  }
  auto [word, colour] = status_word(t, m);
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

// Builds one card button whose click sends the button's kind with the machine's id. The colour is
// applied after text_button so that it replaces the ghost style's own. Nothing here turns the
// button off while an action runs; the click functions ignore the press instead.
Element action_button(const SettingsInputs& in, std::string id, std::string label, Rgba colour,
                      const std::string& machine, MachineButton button) {
  return style::text_button(std::move(id), std::move(label), style::ButtonKind::Ghost,
                            in.look.theme, true, text_size(in.look, 2), kButtonHeight,
                            kButtonPadding)
      .flex_shrink_0()
      .text_color(to_hsla(colour))
      .on_click(on_press(in, MachinePressed{button, machine}));
}

// Lays out the text column, then the buttons in a fixed order: toggle, Stop and Restart when
// offered, update, remove. Which of them show, and with what words, follows from the machine and
// from the prompts in the section state, so a click or result shows up at the next redraw.
Element machine_card(const SettingsInputs& in, const MachineInfo& m,
                     const std::optional<std::string>& local) {
  const MachinesSection& s = in.machines_section;
  const style::Theme& t = in.look.theme;
  const std::string& id = m.id;
  const bool behind = is_behind(m, local);
  // The machine's id is part of every element id in the card, which keeps the cards apart and lets
  // a test find one machine's button.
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
                     .child(text_column(in.look, m, local));

  // An empty optional equals no id, so with nothing running this is false on every card; otherwise
  // it is true only for the machine whose action runs.
  const bool running = s.action_running == id;
  std::string toggle = running ? "…" : m.enabled ? "Disable Machine" : "Enable Machine";
  card.child(action_button(in, "korvo-machine-page-toggle-" + id, std::move(toggle),
                           running ? t.muted : t.fg, id, MachineButton::Toggle));
  // Offered whether or not the machine is enabled, unlike Restart below. Once stop_confirm names
  // this machine, the same button asks for the confirming click.
  if (s.prompts.upgrade_offer == id) {
    card.child(action_button(in, "korvo-machine-page-stop-" + id,
                             s.prompts.stop_confirm == id ? "Confirm stop" : "Stop & upgrade",
                             t.alert, id, MachineButton::Stop));
  }
  if (m.enabled && s.prompts.restart_offer == id) {
    card.child(action_button(in, "korvo-machine-page-restart-" + id,
                             s.prompts.restart_confirm == id ? "Confirm restart" : "Restart",
                             t.alert, id, MachineButton::Restart));
  }
  // Always present: being behind only changes the label and brightens the colour. A machine of
  // unknown version therefore reads "Update Dasko" in the muted colour.
  card.child(action_button(in, "korvo-machine-page-update-" + id,
                           behind ? "Upgrade Dasko" : "Update Dasko", behind ? t.fg : t.muted, id,
                           MachineButton::Update));
  const bool confirming = s.remove_confirm == id;
  card.child(action_button(in, "korvo-machine-page-remove-" + id,
                           confirming ? "Confirm" : "Remove Machine",
                           confirming ? t.alert : t.muted, id, MachineButton::Remove));
  return card;
}

// The Add Machine button at the row's right end; it works while an action runs.
Element header_row(const SettingsInputs& in) {
  return div().flex().items_center().justify_end().px(px(kGap)).child(
      page_button(in.look, "korvo-machines-add", "Add Machine", style::ButtonKind::Secondary,
                  text_size(in.look, 1), kButtonHeight, kButtonPadding)
          .on_click(on_press(in, AddMachinePressed{})));
}

}  // namespace

// Builds the whole section anew from the inputs and keeps nothing between calls. The installed
// version is read once here and handed to every card, so all are compared with the same value.
Element render_machines_section(const SettingsInputs& in) {
  const std::optional<std::string>& local = in.daemon.installed;
  Element body = div().flex().flex_col().gap(px(kGap)).child(header_row(in));
  // The list's own emptiness would not do: with this computer as its single entry the list has one
  // element but no card is drawn, and the empty text must still appear.
  bool any = false;
  for (const MachineInfo& m : in.machines) {
    if (m.id == kLocalId) continue;
    body.child(machine_card(in, m, local));
    any = true;
  }
  if (!any) {
    body.child(muted_text(in.look, "No remote machines yet. Add one to work on other hosts.", 1)
                   .py(px(8))
                   .px(px(kGap)));
  }
  return body;
}

}  // namespace korvo::gui::settings_page
