// korvo/gui/settings/remote_access_section.cpp — REMOTE ACCESS: the switch of the korvo-agent
// service with its description and the last error, then what the phase allows: the missing
// agent's line while off, "Starting…" until the agent answers, else the body of a running
// service (its status and buttons, advice, the pairing card and the paired devices). Every
// button hands back a command whose job the window gives the remote-access port; the snapshot
// brings the outcome back.
#include <string>
#include <utility>

#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/settings/remote_access_parts.h"
#include "korvo/gui/settings/settings_rows.h"
#include "korvo/gui/settings/settings_sections.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/style/switch.h"

namespace korvo::gui::settings_page {
namespace {

using korvo_client::agent_service::AgentStatus;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using remote_access::ConnectorPhase;
using remote_access::RemoteAccessSnapshot;
using style::ButtonKind;
using style::to_hsla;

// Matched anywhere inside the agent's error, so "spawn: could not find the `dasko` binary on PATH"
// counts. If the agent's wording drifts from this phrase, a missing program is shown as a stopped
// server, with a Start button and the wrong advice.
constexpr std::string_view kDaskoMissing = "could not find the `dasko` binary";
constexpr float kStatusDot = 7;
constexpr float kRestartDot = 8;

// False when there is no error at all. The result matters only while `status.up` is false, since a
// running server takes precedence wherever the two are combined.
bool dasko_missing(const AgentStatus& status) {
  return status.error && status.error->find(kDaskoMissing) != std::string::npos;
}

// Returned by value without an id, so that each caller can add its own; the tests look the lines
// up by it.
Element line(const SettingsLook& look, std::string words, style::Rgba colour) {
  return div()
      .px(rem(0.75))
      .text_size(px(text_size(look, 1)))
      .text_color(to_hsla(colour))
      .child(text(std::move(words)));
}

// One row for every state of a service that has answered. The word, the dot and the buttons are
// all derived from `status` and the snapshot on each draw, so nothing has to be kept in step by
// hand.
Element status_row(const SettingsInputs& in, const AgentStatus& status) {
  const SettingsLook& look = in.look;
  const bool missing = dasko_missing(status);
  // `up` is tested first: a status that is up with the error "gateway hiccup" still reads
  // "Running". Only when it is down does the error decide between the other two words.
  const char* word = status.up ? "Running" : missing ? "Dasko not found" : "Waiting for Dasko";
  Element row = div()
                    .flex()
                    .items_center()
                    .gap(rem(0.5))
                    .child(round_dot(status.up ? look.theme.accent : look.theme.muted, kStatusDot)
                               .id("korvo-remote-status-dot"))
                    .child(div()
                               .id("korvo-remote-status")
                               .flex_1()
                               .text_color(to_hsla(look.theme.panel_fg))
                               .child(text(word)));
  const float size = text_size(look, 1);
  // Offered only when the server is down and its program was found; with the program missing there
  // is nothing to start, and the advice says what to do.
  if (!status.up && !missing) {
    row.child(page_button(look, "korvo-start-dasko", "Start Dasko", ButtonKind::Primary, size)
                  .on_click(on_press(in, StartDaskoPressed{})));
  }
  row.child(page_button(look, "korvo-restart-service", "Restart", ButtonKind::Primary, size)
                .on_click(on_press(in, ServiceRestartPressed{})));
  // A strict service has a fixed device list, so no code can be asked for. `paired_devices` drops
  // its level segments and Unpair under the same flag.
  if (!status.strict) {
    const RemoteAccessSnapshot& access = in.access;
    // `minting` comes before `pairing_code` because both can hold at once, when a new code is
    // asked for while an old one is still on offer. The label must then be "Adding…" and not "New
    // code".
    const char* label = access.minting        ? "Adding…"
                        : access.pairing_code ? "New code"
                                              : "Add device";
    row.child(page_button(look, "korvo-add-device", label, ButtonKind::Secondary, size)
                  .on_click(on_press(in, AddDevicePressed{})));
  }
  return row;
}

// Called only while the server is down, and splits on the same `dasko_missing` test as the status
// word, so the word and the advice agree.
Element advice(const SettingsLook& look, const AgentStatus& status) {
  Element block = div()
                      .id("korvo-remote-advice")
                      .flex()
                      .flex_col()
                      .gap(rem(0.25))
                      .text_color(to_hsla(look.theme.muted))
                      .child(text(dasko_missing(status)
                                      ? "korvo can't find the dasko program. Install Dasko (or "
                                        "set DASKO_BIN), then turn Remote access off and on."
                                      : "The Dasko server isn't running, so there is nothing to "
                                        "reach yet. Start it and Remote access connects by "
                                        "itself."));
  // The agent's own words, kept to one line and cut with an ellipsis, so a long error cannot
  // stretch the card.
  if (status.error) {
    block.child(div()
                    .id("korvo-remote-advice-error")
                    .overflow_hidden()
                    .whitespace_nowrap()
                    .text_ellipsis()
                    .child(text(*status.error)));
  }
  return style::animated_fade("korvo-remote-advice", std::move(block));
}

// The body of a service that answered.
Element service_body(const SettingsInputs& in, const AgentStatus& status) {
  const style::Theme& t = in.look.theme;
  Element body = div()
                     .flex()
                     .flex_col()
                     .gap(rem(0.75))
                     .px(rem(0.75))
                     .text_size(px(text_size(in.look, 1)))
                     .child(status_row(in, status));
  if (!status.up) body.child(advice(in.look, status));
  // Independent of `up`: the line can stand beneath a running service as well as beneath the
  // advice.
  if (status.restart_needed) {
    body.child(div()
                   .id("korvo-remote-restarting")
                   .flex()
                   .items_center()
                   .gap(rem(0.5))
                   .child(round_dot(t.accent, kRestartDot))
                   .child(text("Updated. Restarting the service to use the new version…")));
  }
  // Linger may be unknown, and an empty optional does not equal false, so the hint appears only
  // when linger is known to be off. Writing `!status.linger` would turn this round: shown when
  // unknown, hidden when false.
  if (status.linger == false) {
    body.child(div()
                   .id("korvo-remote-linger")
                   .flex()
                   .flex_col()
                   .gap(rem(0.25))
                   .child(div()
                              .text_color(to_hsla(t.muted))
                              .child(text("This service stops when you log out. To keep it "
                                          "running, run:")))
                   .child(copy_row(in, "command", "command", "loginctl enable-linger",
                                   "korvo-copy-linger")));
  }
  // The card is drawn from the snapshot alone, so it appears and goes with `pairing_code` there,
  // not with the press of a button. The test must stay in front of the dereference.
  if (in.access.pairing_code) body.child(pairing_card(in, *in.access.pairing_code));
  body.child(paired_devices(in, status));
  return body;
}

}  // namespace

// Outside the unnamed namespace because remote_access_parts.h declares it for the other pieces.
// Without `flex_shrink_0` a narrow row could squeeze the dot out of round.
Element round_dot(style::Rgba colour, float size) {
  return div().flex_shrink_0().w(px(size)).h(px(size)).rounded_full().bg(to_hsla(colour));
}

// Draws the switch in every phase, then the last error, then exactly one of three things: the
// agent's line or nothing while off, the starting line, or the service's body.
Element render_remote_access_section(const SettingsInputs& in) {
  const SettingsLook& look = in.look;
  const RemoteAccessSnapshot& access = in.access;
  // Starting counts as on, so the switch already shows on while the service comes up, and a click
  // then stops it.
  const bool on = access.phase != ConnectorPhase::Off;
  Element card = section_card(look, "REMOTE ACCESS").id("korvo-settings-remote-access");
  card.child(setting_row(
      look, "",
      on ? "Runs in the background and starts at login, so your phone can reach this machine and "
           "the machines it manages. Turn off to stop it."
         : "Reach this machine, and every machine it manages, from your phone. Keeps running "
           "after korvo closes.",
      style::switch_control("korvo-remote-access-toggle", on, look.theme)
          .on_click(on_press(in, RemoteAccessToggled{}))));
  // This is the snapshot's own error and is shown in any phase, even when off. The error inside
  // `access.status` is a different one, drawn by `advice` while the server is down.
  if (access.error) {
    card.child(line(look, *access.error, look.theme.alert).id("korvo-remote-error"));
  }
  if (!on) {
    if (!in.agent_found) {
      card.child(line(look, "korvo-agent is not installed next to korvo.", look.theme.muted)
                     .id("korvo-remote-agent-missing"));
    }
  } else if (access.phase == ConnectorPhase::Starting || !access.status) {
    // Reached while starting, even if a status is already held, and also in any other phase but
    // Off until a status arrives. That second test is what lets the last branch dereference
    // `access.status`.
    card.child(div()
                   .id("korvo-remote-starting")
                   .flex()
                   .items_center()
                   .gap(rem(0.5))
                   .px(rem(0.75))
                   .text_size(px(text_size(look, 1)))
                   .text_color(to_hsla(look.theme.muted))
                   .child(round_dot(look.theme.muted, kStatusDot))
                   .child(text("Starting…")));
  } else {
    card.child(service_body(in, *access.status));
  }
  return card;
}

// Needs a status: `access.status` is dereferenced without a test, so the caller may draw this
// section only once the agent has answered.
Element render_identity_section(const SettingsInputs& in) {
  const AgentStatus& status = *in.access.status;
  return style::animated_fade(
      "korvo-settings-p2p-identity",
      section_card(in.look, "P2P IDENTITY")
          .id("korvo-settings-p2p-identity")
          .child(identity_row(in, "Endpoint ID",
                              "This machine's permanent address on the P2P network. Paired "
                              "devices pin it, so it stays the same across restarts.",
                              status.endpoint_id, "korvo-copy-endpoint"))
          .child(identity_row(in, "Ticket",
                              "The endpoint ID plus how to reach it right now (relay and direct "
                              "addresses). It lets a device that already trusts this machine "
                              "reconnect; to pair a new device, use Add device.",
                              status.ticket, "korvo-copy-ticket")));
}

}  // namespace korvo::gui::settings_page
