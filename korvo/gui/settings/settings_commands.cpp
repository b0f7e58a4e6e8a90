// korvo/gui/settings/settings_commands.cpp — the Settings page's inputs, filled from the window,
// and its commands, run on the window: the switches save at once, the remote-access buttons hand
// their jobs to the remote-access port, the daemon's jobs start their workers (one at a time), and
// the machine buttons go to the REMOTE MACHINES section's clicks.
#include "korvo/gui/settings/settings_commands.h"

#include <string>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "korvo/gui/settings/machines_section.h"
#include "korvo/gui/settings/settings_actions.h"
#include "korvo/gui/settings/settings_sections.h"
#include "korvo/gui/settings/settings_window.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/window/session/daemon_status.h"
#include "korvo/gui/window/session/daemon_workers.h"
#include "korvo/gui/window/session/desktop_requests.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/shell/update_check.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::settings_page {
namespace {

using korvo_client::agent_service::Level;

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

DaemonShown daemon_shown(const DaemonStatus& s) {
  return {.installed = s.installed ? std::optional(s.installed->to_string()) : std::nullopt,
          .latest = s.latest ? std::optional(s.latest->to_string()) : std::nullopt,
          .message = message(s),
          .busy = busy(s),
          .restart_confirm = s.restart_confirm};
}

RemoteAccess& port(KorvoView& v) { return *v.shell.ports().remote_access; }

bool& switch_setting(settings::Settings& s, SettingSwitch which) {
  switch (which) {
    case SettingSwitch::MenuBar:
      return s.menu_bar;
    case SettingSwitch::QuickLinks:
      return s.quick_links;
    case SettingSwitch::Github:
      return s.github;
    case SettingSwitch::GithubRepositories:
      return s.github_repositories;
    case SettingSwitch::AutoCheckUpdates:
      break;
  }
  return s.auto_check_updates;
}

void save_and_redraw(KorvoView& v, korvo_ui::Context& cx) {
  v.save_settings();
  cx.notify();
}

void switch_toggled(KorvoView& v, korvo_ui::Context& cx, SettingSwitch which) {
  bool& value = switch_setting(v.settings, which);
  value = !value;
  // The updater reads the check-on-launch switch beside the channel.
  if (which == SettingSwitch::AutoCheckUpdates) {
    set_update_channel(v, cx);
  } else {
    save_and_redraw(v, cx);
  }
}

void channel_chosen(KorvoView& v, korvo_ui::Context& cx, bool preview) {
  v.settings.update_channel = preview ? "preview" : "stable";
  if (!preview) {
    v.settings.update_feed_url.reset();
    v.pages.get<SettingsEditing>().feed_url = false;
  }
  set_update_channel(v, cx);
}

void daemon_job(KorvoView& v, korvo_ui::Context& cx, DaemonJob job) {
  DaemonStatus& s = v.daemon_status;
  if (busy(s)) return;
  switch (job) {
    case DaemonJob::Check:
      spawn_daemon_release_check(v, cx);
      return;
    case DaemonJob::Update:
      spawn_daemon_update_now(v, cx);
      return;
    case DaemonJob::Restart:
      // A restart ends every pane of the session: the first click asks.
      if (!s.restart_confirm) {
        s.restart_confirm = true;
        cx.notify();
        return;
      }
      s.restart_confirm = false;
      spawn_daemon_restart(v, cx);
      return;
  }
}

// Add device, or New code while one is on offer: a new device starts at Control unless the card's
// box asks for more.
void add_device(KorvoView& v, korvo_ui::Context& cx) {
  SettingsWindow& page = v.pages.get<SettingsWindow>();
  if (!v.remote_access.pairing_code) page.pairing_operate = false;
  port(v).new_code(page.pairing_operate ? Level::Operate : Level::Control);
  cx.notify();
}

// The box asks for a code of the level it now names, so the code on offer always matches it.
void operate_toggled(KorvoView& v, korvo_ui::Context& cx) {
  if (v.remote_access.minting) return;
  SettingsWindow& page = v.pages.get<SettingsWindow>();
  page.pairing_operate = !page.pairing_operate;
  port(v).new_code(page.pairing_operate ? Level::Operate : Level::Control);
  cx.notify();
}

void machine_pressed(KorvoView& v, korvo_ui::Context& cx, const MachinePressed& c) {
  switch (c.button) {
    case MachineButton::Toggle:
      click_toggle(v, cx, c.machine);
      return;
    case MachineButton::Stop:
      click_stop(v, cx, c.machine);
      return;
    case MachineButton::Restart:
      click_restart(v, cx, c.machine);
      return;
    case MachineButton::Update:
      click_update(v, cx, c.machine);
      return;
    case MachineButton::Remove:
      click_remove(v, cx, c.machine);
      return;
  }
}

void run_settings_command(KorvoView& v, korvo_ui::Context& cx, const SettingsCommand& command) {
  std::visit(korvo_client::Overloaded{
                 [&](const SwitchToggled& c) { switch_toggled(v, cx, c.which); },
                 [&](const BackPressed&) { close_page(v, cx); },
                 [&](const CopyPressed& c) {
                   v.desktop->write_clipboard(c.value);
                   v.pages.get<SettingsWindow>().notice = fmt::format("Copied {}.", c.name);
                   cx.notify();
                 },
                 [&](const GithubPinMoved& c) {
                   v.settings.move_github_pinned(c.repository, c.up);
                   save_and_redraw(v, cx);
                 },
                 [&](const GithubPinSet& c) {
                   v.settings.set_github_pinned(c.repository, c.pinned);
                   save_and_redraw(v, cx);
                 },
                 [&](const ChannelChosen& c) { channel_chosen(v, cx, c.preview); },
                 [&](const FeedEditBegun&) { begin_feed_url_edit(v, cx); },
                 [&](const FeedSaved&) { apply_feed_url_input(v, cx); },
                 [&](const FeedReset&) { reset_feed_url(v, cx); },
                 [&](const UpdateCheckPressed&) {
                   with_updater(v);
                   cx.notify();
                 },
                 [&](const DaemonJobPressed& c) { daemon_job(v, cx, c.job); },
                 [&](const RemoteAccessToggled&) { toggle_remote_access(v, cx); },
                 [&](const StartDaskoPressed&) {
                   port(v).retry();
                   cx.notify();
                 },
                 [&](const ServiceRestartPressed&) {
                   port(v).restart();
                   v.pages.get<SettingsWindow>().notice = "Restarting the service…";
                   cx.notify();
                 },
                 [&](const AddDevicePressed&) { add_device(v, cx); },
                 [&](const OperateToggled&) { operate_toggled(v, cx); },
                 [&](const PairingDone&) {
                   v.pages.get<SettingsWindow>().pairing_operate = false;
                   port(v).clear_code();
                   cx.notify();
                 },
                 [&](const LevelLowered& c) {
                   port(v).lower_level(c.device, c.level);
                   cx.notify();
                 },
                 [&](const UnpairPressed& c) {
                   port(v).revoke(c.device);
                   cx.notify();
                 },
                 [&](const RelayEditBegun& c) { edit_relay_field(v, cx, c.field); },
                 [&](const RelaySaved&) { save_relay_urls(v, cx); },
                 [&](const RelayReset&) { reset_relay_settings(v, cx); },
                 [&](const MachinePressed& c) { machine_pressed(v, cx, c); },
                 [&](const AddMachinePressed&) {
                   v.shell.ports().aux_windows->open_add_machine(v.daemon_home, v.session_name);
                 },
             },
             command);
}

}  // namespace

korvo_ui::Element render_settings_page(KorvoView& v, korvo_ui::Window& window,
                                       const PageArea& area) {
  SettingsWindow& page = v.pages.get<SettingsWindow>();
  if (!page.open) return korvo_ui::div();
  text_input::FieldView feed_url(page.feed_url, window);
  text_input::FieldView relay_urls(page.relay_urls, window);
  text_input::FieldView relay_secret(page.relay_secret, window);
  const SettingsInputs in{
      .look = {.theme = v.theme,
               .ui_size = v.settings.ui_font_size,
               .code_family = v.settings.terminal_font},
      .settings = v.settings,
      .access = v.remote_access,
      .editing = v.pages.get<SettingsEditing>(),
      .github = v.github,
      .machines_section = v.pages.get<MachinesSection>(),
      .machines = v.machines,
      .daemon = daemon_shown(v.daemon_status),
      .notice = page.notice,
      .pairing_operate = page.pairing_operate,
      .agent_found = page.agent_found,
      .seconds_clock = page.seconds_clock,
      .feed_url = &feed_url,
      .relay_urls = &relay_urls,
      .relay_secret = &relay_secret,
      .width = area.width,
      .height = area.height,
      .on =
          [self = v.self](SettingsCommand command, korvo_ui::EventContext&) {
            self.update_if_alive(
                [&](KorvoView& v, korvo_ui::Context& cx) { run_settings_command(v, cx, command); });
          },
  };
  return render_settings(in);
}

}  // namespace korvo::gui::settings_page
