// korvo/gui/window/window_test_support.h — an application shell for tests: its own daemon and
// configuration homes, an injected clock, recording ports, and main windows on the offscreen
// platform whose ticks run only when a test runs them.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtWidgets/QApplication>

#include "korvo_ui/main_window.h"

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/window/app_actions.h"
#include "korvo/gui/window/app_shell.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/run.h"
#include "korvo/gui/window/window_tick.h"
#include "korvo_ui/clock.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui::testing {

// How long a fixture waits for its windows' jobs at its end: a job that outlasts it (one held by
// a test's server) is left running, as before.
inline constexpr std::chrono::milliseconds kJobsEndWithin{5000};

// An updater whose state the test sets; it counts reloads and checks.
class ScriptedUpdater final : public Updater {
 public:
  UpdaterState state() const override { return state_; }
  void reload(const updater::FeedConfig& feed) override {
    ++reloads;
    last_feed = feed;
  }
  void check() override { ++checks; }
  UpdaterState state_;
  int reloads = 0;
  int checks = 0;
  std::optional<updater::FeedConfig> last_feed;
};

class RecordingPorts final : public UpdaterFactory, public AuxWindows, public MenubarHelper {
 public:
  std::shared_ptr<Updater> make(const updater::FeedConfig&) override {
    auto u = std::make_shared<ScriptedUpdater>();
    updaters.push_back(u);
    return u;
  }
  bool update_window_open() override { return update_window_is_open; }
  void open_update_window(std::shared_ptr<Updater>) override { ++update_window_opens; }
  void open_about() override {}
  void machine_action_done(const machines::MachineActionResult&) override {
    ++machine_actions_done;
  }
  void open_appearances(const std::filesystem::path&) override {}
  void stop_stale(const std::filesystem::path&) override {}
  void spawn(const LaunchTarget&) override { ++helper_spawns; }

  std::vector<std::shared_ptr<ScriptedUpdater>> updaters;
  bool update_window_is_open = false;
  int update_window_opens = 0;
  int machine_actions_done = 0;  // install results handed to the machines window
  int helper_spawns = 0;
};

// What the Files tab handed to the documents and to the Changes view, in order: "show {path}",
// "load {path}", "diff {layer} {path}".
class RecordingFilesNeighbours final : public FilesNeighbours {
 public:
  void show_document(KorvoView&, korvo_ui::Context&, const std::string& path) override {
    calls.push_back("show " + path);
  }
  void load_document(KorvoView&, korvo_ui::Context&, const std::string& path) override {
    calls.push_back("load " + path);
  }
  void diff_refresh(KorvoView&, korvo_ui::Context&, std::uint8_t layer,
                    const std::string& path) override {
    calls.push_back("diff " + std::to_string(layer) + " " + path);
  }
  std::vector<std::string> calls;
};

class ShellFixture {
 public:
  // `adjust_ports` may put a test's own ports in before the shell takes them.
  explicit ShellFixture(const std::function<void(AppPorts&)>& adjust_ports = {})
      : env_({{"DASKO_HOME", (root_.path() / "dasko").string()},
              {"KORVO_HOME", (root_.path() / "korvo").string()},
              {"DASKO_SESSION", std::nullopt},
              {"KORVO_UPDATE_FEED_URL", std::nullopt},
              {"KORVO_UPDATE_CHANNEL", std::nullopt}}),
        ui_(&clock) {
    recording = std::make_shared<RecordingPorts>();
    AppPorts ports = AppPorts::inert();
    ports.updaters = recording;
    ports.aux_windows = recording;
    ports.menubar_helper = recording;
    ports.files_neighbours = files;
    if (adjust_ports) adjust_ports(ports);
    Prepared prepared =
        prepare_start({}, false, daemon_home(), config_dir(), *recording);
    shell = std::make_unique<AppShell>(ui_, std::move(prepared.start), std::move(ports));
    shell->set_app_activity([this] { return activity; });
    register_app_actions(*shell, prepared.launch);
  }
  ~ShellFixture() { close_windows(); }

  // Windows first (their views stop their feeds), while the shell and the app still exist; then
  // the jobs they started, which may read the environment the fixtures are about to put back.
  void close_windows() {
    shell->destroy_main_windows();
    korvo_ui::App::wait_for_background();
    jobs::wait_for_jobs_for_testing(kJobsEndWithin);
  }

  std::filesystem::path daemon_home() const { return root_.path() / "dasko"; }
  std::filesystem::path config_dir() const { return root_.path() / "korvo"; }
  korvo_ui::App& ui() { return ui_; }

  korvo_ui::Entity<KorvoView> open_window() {
    return shell->open_main_window(centred_window_bounds(korvo_ui::App::screens()), {});
  }
  std::chrono::milliseconds tick(const korvo_ui::Entity<KorvoView>& view) {
    return view.update([](KorvoView& v, korvo_ui::Context& cx) { return window_tick(v, cx); });
  }

  // In construction order: the shell is dropped before the app it uses.
 private:
  korvo_testing::TempDir root_;
  korvo_testing::ScopedEnv env_;

 public:
  korvo_ui::FakeClock clock;

 private:
  korvo_ui::App ui_;

 public:
  std::shared_ptr<RecordingPorts> recording;
  std::shared_ptr<RecordingFilesNeighbours> files = std::make_shared<RecordingFilesNeighbours>();
  std::unique_ptr<AppShell> shell;
  int activity = 1;
};

}  // namespace korvo::gui::testing
