// korvo/gui/window/testing/window_test_support.h — an application shell for tests: its own daemon
// and configuration homes, an injected clock, recording ports (recording_ports_test_support.h,
// which only the tests that look into them include), and main windows on the offscreen platform
// whose ticks run only when a test runs them. The fixture's members are compiled once, in
// window_test_support.cpp: a test file pays only for what it uses of the shell.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "korvo_ui/app.h"
#include "korvo_ui/clock.h"
#include "korvo_ui/entity.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
class AppShell;
class KorvoView;
struct AppPorts;
struct WindowParts;
}  // namespace korvo::gui

namespace korvo::gui::testing {

// How long a fixture waits for its windows' jobs at its end: a job that outlasts it (one held by
// a test's server) is left running, as before.
inline constexpr std::chrono::milliseconds kJobsEndWithin{5000};

class RecordingFilesNeighbours;
class RecordingPorts;

class ShellFixture {
 public:
  // `adjust_ports` may put a test's own ports in before the shell takes them; `adjust_parts` may
  // answer a call between parts with a test's recording stand-in (on a copy of the window's).
  explicit ShellFixture(const std::function<void(AppPorts&)>& adjust_ports = {},
                        const std::function<void(WindowParts&)>& adjust_parts = {});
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
  std::unique_ptr<WindowParts> parts_;  // the window's own unless adjusted; outlives the shell

 public:
  std::shared_ptr<RecordingPorts> recording;
  std::shared_ptr<RecordingFilesNeighbours> files;
  std::unique_ptr<AppShell> shell;
  int activity = 1;
};

}  // namespace korvo::gui::testing
