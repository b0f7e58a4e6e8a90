// korvo/gui/window/window_test_support.h — an application shell for tests: its own daemon and
// configuration homes, an injected clock, recording ports, and main windows on the offscreen
// platform whose ticks run only when a test runs them. The fixture's members are compiled once,
// in window_test_support.cpp: a test file pays only for what it uses of the shell.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/updater/feed.h"
#include "korvo/gui/window/ports.h"
#include "korvo_ui/app.h"
#include "korvo_ui/clock.h"
#include "korvo_ui/entity.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
class AppShell;
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::testing {

// How long a fixture waits for its windows' jobs at its end: a job that outlasts it (one held by
// a test's server) is left running, as before.
inline constexpr std::chrono::milliseconds kJobsEndWithin{5000};

// An updater whose state the test sets; it counts reloads and checks.
class ScriptedUpdater final : public Updater {
 public:
  ~ScriptedUpdater() override;
  UpdaterState state() const override;
  void reload(const updater::FeedConfig& feed) override;
  void check() override;
  UpdaterState state_;
  int reloads = 0;
  int checks = 0;
  std::optional<updater::FeedConfig> last_feed;
};

class RecordingPorts final : public UpdaterFactory, public AuxWindows, public MenubarHelper {
 public:
  ~RecordingPorts() override;
  std::shared_ptr<Updater> make(const updater::FeedConfig&) override;
  bool update_window_open() override;
  void open_update_window(std::shared_ptr<Updater>) override;
  void open_about() override;
  void machine_action_done(const machines::MachineActionResult&) override;
  void open_appearances(const std::filesystem::path&) override;
  void stop_stale(const std::filesystem::path&) override;
  void spawn(const LaunchTarget&) override;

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
  ~RecordingFilesNeighbours() override;
  void show_document(KorvoView&, korvo_ui::Context&, const std::string& path) override;
  void load_document(KorvoView&, korvo_ui::Context&, const std::string& path) override;
  void diff_refresh(KorvoView&, korvo_ui::Context&, std::uint8_t layer,
                    const std::string& path) override;
  std::vector<std::string> calls;
};

class ShellFixture {
 public:
  // `adjust_ports` may put a test's own ports in before the shell takes them.
  explicit ShellFixture(const std::function<void(AppPorts&)>& adjust_ports = {});
  ~ShellFixture();
  ShellFixture(const ShellFixture&) = delete;
  ShellFixture& operator=(const ShellFixture&) = delete;

  // Windows first (their views stop their feeds), while the shell and the app still exist; then
  // the jobs they started, which may read the environment the fixtures are about to put back.
  void close_windows();

  std::filesystem::path daemon_home() const { return root_.path() / "dasko"; }
  std::filesystem::path config_dir() const { return root_.path() / "korvo"; }
  korvo_ui::App& ui() { return ui_; }

  korvo_ui::Entity<KorvoView> open_window();
  std::chrono::milliseconds tick(const korvo_ui::Entity<KorvoView>& view);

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
