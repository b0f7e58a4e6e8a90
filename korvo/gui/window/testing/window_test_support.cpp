/*
 * Builds a shell on temporary homes, with the recorders in place of its ports, and takes it down
 * again in order. The environment is set before the app and the shell are made, and the start is
 * prepared from the same two folders. Windows open and tick only when a test asks.
 */
#include "korvo/gui/window/testing/window_test_support.h"

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/window/pump/window_tick.h"
#include "korvo/gui/window/root/window_pages.h"
#include "korvo/gui/window/shell/app_actions.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/shell/run.h"
#include "korvo/gui/window/shell/window_bounds.h"
#include "korvo/gui/window/testing/recording_ports_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::testing {

ShellFixture::ShellFixture(const std::function<void(AppPorts&)>& adjust_ports,
                           const std::function<void(WindowParts&)>& adjust_parts)
    : env_({{"DASKO_HOME", (root_.path() / "dasko").string()},
            {"KORVO_HOME", (root_.path() / "korvo").string()},
            {"DASKO_SESSION", std::nullopt},
            {"KORVO_UPDATE_FEED_URL", std::nullopt},
            {"KORVO_UPDATE_CHANNEL", std::nullopt}}),
      ui_(&clock),
      recording(std::make_shared<RecordingPorts>()),
      files(std::make_shared<RecordingFilesNeighbours>()) {
  // Starts from inert ports, so those not replaced below stay inert. The adjustment comes last and
  // wins over the recorders; a port replaced there no longer reports to `recording`.
  AppPorts ports = AppPorts::inert();
  ports.updaters = recording;
  ports.aux_windows = recording;
  ports.menubar_helper = recording;
  ports.files_neighbours = files;
  if (adjust_ports) adjust_ports(ports);
  parts_ = std::make_unique<WindowParts>(window_parts());
  if (adjust_parts) adjust_parts(*parts_);
  Prepared prepared = prepare_start({}, false, daemon_home(), config_dir(), *recording);
  shell = std::make_unique<AppShell>(ui_, std::move(prepared.start), std::move(ports), *parts_);
  // Reads the member at each call, so a test can change `activity` while the shell runs.
  shell->set_app_activity([this] { return activity; });
  // Only prepared.start was moved from above; prepared.launch is still intact here.
  register_app_actions(*shell, prepared.launch);
}

ShellFixture::~ShellFixture() { close_windows(); }

// The destructor calls this too, so after an early call by a test the steps run a second time, and
// `shell` must still be set when the fixture ends.
void ShellFixture::close_windows() {
  shell->destroy_main_windows();
  korvo_ui::App::wait_for_background();
  jobs::wait_for_jobs_for_testing(kJobsEndWithin);
}

korvo_ui::Entity<KorvoView> ShellFixture::open_window() {
  return shell->open_main_window(centred_window_bounds(korvo_ui::App::screens()), {});
}

// Runs one window tick inside a view update and passes on the duration it returns.
std::chrono::milliseconds ShellFixture::tick(const korvo_ui::Entity<KorvoView>& view) {
  return view.update([](KorvoView& v, korvo_ui::Context& cx) { return window_tick(v, cx); });
}

}  // namespace korvo::gui::testing
