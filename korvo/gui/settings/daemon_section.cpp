// korvo/gui/settings/daemon_section.cpp — ABOUT DASKO's body: the daemon's version and a newer
// release, one line of progress or result, and the buttons that check for a release, install it
// and restart the session's daemon. The jobs run on workers (daemon_workers.h); while one runs the
// buttons are muted and inert, so a window runs one at a time. A restart asks for a second click:
// it ends every pane of the session.
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/settings/settings_rows.h"
#include "korvo/gui/settings/settings_sections.h"

namespace korvo::gui::settings_page {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::ButtonKind;
using style::to_hsla;

Element daemon_version_row(const SettingsInputs& in) {
  const DaemonShown& s = in.daemon;
  const style::Theme& t = in.look.theme;
  Element versions = div()
                         .flex()
                         .items_center()
                         .gap(rem(0.5))
                         .text_size(px(text_size(in.look, 2)))
                         .child(div()
                                    .id("korvo-daemon-version")
                                    .text_color(to_hsla(t.fg))
                                    .child(text(s.installed.value_or("not found"))));
  if (s.latest) {
    versions.child(div()
                       .id("korvo-daemon-available")
                       .text_color(to_hsla(t.accent))
                       .child(text(fmt::format("{} available", *s.latest))));
  }
  return div()
      .flex()
      .items_center()
      .justify_between()
      .child(div().text_color(to_hsla(t.muted)).child(text("Version")))
      .child(std::move(versions));
}

// A button of the row: its label muted while a job runs, when its clicks do nothing.
Element job_button(const SettingsInputs& in, std::string id, std::string label, ButtonKind kind,
                   DaemonJob job) {
  Element shown = div().id("label").child(text(std::move(label)));
  if (in.daemon.busy) shown.text_color(to_hsla(in.look.theme.muted));
  return style::text_button(std::move(id), std::move(shown), kind, in.look.theme, true,
                            text_size(in.look, 2), 24, 8)
      .on_click(on_press(in, DaemonJobPressed{job}));
}

}  // namespace

Element render_daemon_section(const SettingsInputs& in) {
  const DaemonShown& s = in.daemon;
  Element body = div().flex().flex_col().gap(rem(0.75)).px(rem(0.75)).child(daemon_version_row(in));
  if (!s.message.empty()) {
    body.child(div()
                   .id("korvo-daemon-message")
                   .text_size(px(text_size(in.look, 1)))
                   .text_color(to_hsla(in.look.theme.muted))
                   .child(text(s.message)));
  }
  Element buttons = div().flex().items_center().gap(rem(0.5));
  buttons.child(job_button(in, "korvo-restart-daemon",
                           s.restart_confirm ? "Confirm Restart" : "Restart Dasko",
                           ButtonKind::Primary, DaemonJob::Restart));
  buttons.child(job_button(in, "korvo-check-daemon", "Check for Updates", ButtonKind::Primary,
                           DaemonJob::Check));
  if (s.latest) {
    buttons.child(job_button(in, "korvo-update-daemon", "Update Dasko", ButtonKind::Secondary,
                             DaemonJob::Update));
  }
  return std::move(body).child(std::move(buttons));
}

}  // namespace korvo::gui::settings_page
