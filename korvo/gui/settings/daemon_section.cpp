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
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/session/daemon_status.h"
#include "korvo/gui/window/session/daemon_workers.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::settings_page {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::ButtonKind;
using style::to_hsla;

constexpr std::string_view kRestartWarning =
    "Restarting Dasko stops every pane in this session. Click Confirm Restart.";

bool busy(const DaemonStatus& s) {
  return s.checking_installed || s.checking_latest ||
         s.restart.state == DaemonRestart::State::Restarting;
}

// The pending confirmation's warning, else the restart's progress, else the last result.
std::string message(const DaemonStatus& s) {
  if (s.restart_confirm) return std::string(kRestartWarning);
  if (std::string label = restart_label(s.restart); !label.empty()) return label;
  return s.line;
}

Element version_row(const KorvoView& v) {
  const DaemonStatus& s = v.daemon_status;
  Element versions = div()
                         .flex()
                         .items_center()
                         .gap(rem(0.5))
                         .text_size(px(text_size(v, 2)))
                         .child(div()
                                    .id("korvo-daemon-version")
                                    .text_color(to_hsla(v.theme.fg))
                                    .child(text(s.installed ? s.installed->to_string()
                                                            : std::string("not found"))));
  if (s.latest) {
    versions.child(div()
                       .id("korvo-daemon-available")
                       .text_color(to_hsla(v.theme.accent))
                       .child(text(fmt::format("{} available", s.latest->to_string()))));
  }
  return div()
      .flex()
      .items_center()
      .justify_between()
      .child(div().text_color(to_hsla(v.theme.muted)).child(text("Version")))
      .child(std::move(versions));
}

// A button of the row: its label muted while a job runs, when its clicks do nothing.
Element job_button(KorvoView& v, std::string id, std::string label, ButtonKind kind,
                   void (*action)(KorvoView&, korvo_ui::Context&)) {
  Element shown = div().id("label").child(text(std::move(label)));
  if (busy(v.daemon_status)) shown.text_color(to_hsla(v.theme.muted));
  return style::text_button(std::move(id), std::move(shown), kind, v.theme, true, text_size(v, 2),
                            24, 8)
      .on_click(view_click_action(v.self, action));
}

void check_clicked(KorvoView& v, korvo_ui::Context& cx) {
  if (busy(v.daemon_status)) return;
  spawn_daemon_release_check(v, cx);
}

void update_clicked(KorvoView& v, korvo_ui::Context& cx) {
  if (busy(v.daemon_status)) return;
  spawn_daemon_update_now(v, cx);
}

void restart_clicked(KorvoView& v, korvo_ui::Context& cx) {
  DaemonStatus& s = v.daemon_status;
  if (busy(s)) return;
  if (!s.restart_confirm) {
    s.restart_confirm = true;
    cx.notify();
    return;
  }
  s.restart_confirm = false;
  spawn_daemon_restart(v, cx);
}

}  // namespace

Element render_daemon_section(KorvoView& v) {
  const DaemonStatus& s = v.daemon_status;
  Element body = div().flex().flex_col().gap(rem(0.75)).px(rem(0.75)).child(version_row(v));
  if (std::string line = message(s); !line.empty()) {
    body.child(div()
                   .id("korvo-daemon-message")
                   .text_size(px(text_size(v, 1)))
                   .text_color(to_hsla(v.theme.muted))
                   .child(text(std::move(line))));
  }
  Element buttons = div().flex().items_center().gap(rem(0.5));
  buttons.child(job_button(v, "korvo-restart-daemon",
                           s.restart_confirm ? "Confirm Restart" : "Restart Dasko",
                           ButtonKind::Primary, &restart_clicked));
  buttons.child(job_button(v, "korvo-check-daemon", "Check for Updates", ButtonKind::Primary,
                           &check_clicked));
  if (s.latest) {
    buttons.child(job_button(v, "korvo-update-daemon", "Update Dasko", ButtonKind::Secondary,
                             &update_clicked));
  }
  return std::move(body).child(std::move(buttons));
}

}  // namespace korvo::gui::settings_page
