#include "korvo/gui/window/shell/run.h"

#include <QtCore/QTimer>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>

#include "korvo/gui/daemon_setup/daemon_installer.h"
#include "korvo/gui/github/github_account_port.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/menubar/product_mark.h"
#include "korvo/gui/menubar/status_item.h"
#include "korvo/gui/notices/desktop_notifications.h"
#include "korvo/gui/notices/tray_ports.h"
#include "korvo/gui/style/process_appearance.h"
#include "korvo/gui/tolka_chat/social_chat.h"
#include "korvo/gui/window/root/window_pages.h"
#include "korvo/gui/window/shell/agent_notice_record.h"
#include "korvo/gui/window/shell/app_launch.h"
#include "korvo/gui/updater/engine_updater.h"
#include "korvo/gui/updater/restart_app.h"
#include "korvo/gui/window/shell/aux_windows.h"
#include "korvo/gui/window/shell/config_setup.h"
#include "korvo/gui/window/shell/launch_target.h"
#include "korvo/gui/window/shell/remote_access_port.h"
#include "korvo/gui/mermaid/cache.h"
#include "korvo/platform/app_identity.h"
#include "korvo/platform/embedded_fonts.h"
#include "korvo_client/discovery.h"

namespace korvo::gui {

Prepared prepare_start(const LaunchTarget& launch, bool menubar_only,
                       const std::filesystem::path& daemon_home,
                       const std::filesystem::path& config_dir, MenubarHelper& helper) {
  prepare_config_dir(daemon_home, config_dir);
  if (!menubar_only) helper.stop_stale(config_dir);
  settings::Settings settings = settings::Settings::load(config_dir);
  const LaunchTarget target = resolve_launch_target(launch, settings.last_session, daemon_home);
  const std::filesystem::path api_socket = target_home(target, daemon_home).api_socket();
  style::publish_energy_mode(settings);
  std::optional<std::string> last_endpoint = settings.last_endpoint;
  return Prepared{
      StartContext{daemon_home, config_dir, launch, SharedSettings(std::move(settings)),
                   WindowSlot(0), SharedTheme(style::default_theme()), menubar_only},
      LaunchContext{target, api_socket, std::move(last_endpoint)},
  };
}

namespace {

// How long the program's end waits for the jobs still running.
constexpr std::chrono::seconds kJobsEndAtExit{3};

}  // namespace

int run(const LaunchTarget& launch, bool menubar_only,
        std::shared_ptr<browser::WebViewHost> web_views) {
  AppPorts ports = AppPorts::inert();
  if (web_views) ports.web_views = std::move(web_views);
  // Each diagram drawn on the workers bumps the counter; the pump's diagram step redraws.
  ports.stores = counting_stores([] { return mermaid::repaint_counter(); });
  ports.context_menus = native_context_menus();
  ports.daemon_installer = daemon_setup::updater_daemon_installer();
  ports.remote_access = remote_access_control();
  ports.github = github::github_account_port(korvo_client::discovery::korvo_config_dir());
  ports.menubar_helper =
      notices::menubar_helper_process(korvo_client::discovery::korvo_config_dir());
  ports.status_item = notices::tray_status_item(menubar::system_tray());
  ports.agent_trackers = notice_trackers();
  Prepared prepared =
      prepare_start(launch, menubar_only, korvo_client::discovery::config_dir(),
                    korvo_client::discovery::korvo_config_dir(), *ports.menubar_helper);
  // After the configuration folder is made: the chat's stores open there.
  ports.chat = tolka_chat::social_chat(korvo_client::discovery::korvo_config_dir());

  static int argc = 1;
  static char name[] = "korvo";
  static char* argv[] = {name, nullptr};
  // No OpenGL context is shared from the start: the web engine's loader makes the one its views
  // share with the window when the first page needs it (web_engine_loader.h).
  QApplication app(argc, argv);
  platform::set_app_identity(QIcon());
  platform::load_embedded_fonts();
  QApplication::setQuitOnLastWindowClosed(false);
  // The notification client needs the application; the badge needs the shell.
  auto notifications = std::make_shared<notices::DesktopNotifications>();
  ports.notifications = notifications;

  korvo_ui::App ui;
  // The window icon, the product mark drawn at seven sizes and handed to the window manager,
  // shows nothing in a window's first frame: it follows that frame.
  ui.after_first_frame([] { platform::set_app_identity(menubar::product_mark_icon()); });
  updater::note_startup_program();
  ports.updaters = updater::engine_updater_factory(ui);
  ports.aux_windows =
      desktop_aux_windows(ui, prepared.start.theme, prepared.start.settings, ports.stores);
  ui.set_reduced_motion(prepared.start.settings.get().energy_mode);
  AppShell shell(ui, std::move(prepared.start), std::move(ports), window_parts());
  notices::reopen_on_tray_click(shell);
  notifications->attach(shell);
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [&shell] { shell.on_quit(); });
  QTimer::singleShot(0, [&shell, &prepared] { on_app_launched(shell, prepared.launch); });
  const int status = QApplication::exec();
  shell.destroy_main_windows();
  // The jobs the windows started end before the process does (a bounded wait: one held by a
  // daemon that never answers is left behind).
  jobs::wait_for_jobs_at_exit(kJobsEndAtExit);
  return status;
}

}  // namespace korvo::gui
