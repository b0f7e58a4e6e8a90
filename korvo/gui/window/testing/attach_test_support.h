// korvo/gui/window/testing/attach_test_support.h — a shell fixture whose daemon home is served by
// the fake daemon over real sockets, with recorders for what a window asks of the desktop, the
// notifications, the agent status tracker and the context menus (each declared in a
// recording_*_test_support.h of its own, which only the tests that look into it include). Servers
// are started and stopped by the test (no DASKO_BIN: a window never starts one itself), and all
// are stopped when the test ends. Also a one-frame script and a look into the window's toasts.
// The fixture is compiled once, in attach_test_support.cpp.
//   AttachFixture f;  f.script(kOneFrame);  f.start_server("work");
//   EXPECT_TRUE(has_toast(*view, "reconnected"));
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/window/testing/window_test_support.h"
#include "testing/scoped_env.h"

namespace korvo::gui::testing {

// A script under which the fake daemon answers an attach with one empty frame.
inline constexpr char kOneFrame[] = R"({"steps": [{"frame": {}}]})";

// Whether the window shows a toast whose message is exactly `message`.
bool has_toast(const KorvoView& v, std::string_view message);

class RecordingDesktop;
class RecordingMenus;
class RecordingNotices;

class AttachFixture {
 public:
  // Declared first: the shell, built next, takes the recorders as its ports. A test that looks
  // into one includes its recording_*_test_support.h.
  std::shared_ptr<RecordingNotices> notices;
  std::shared_ptr<RecordingMenus> menus;
  std::shared_ptr<RecordingDesktop> desktop;

  AttachFixture();
  ~AttachFixture();
  AttachFixture(const AttachFixture&) = delete;
  AttachFixture& operator=(const AttachFixture&) = delete;

  ShellFixture& shell() { return shell_; }

  void script(std::string_view json) const;
  // "default" or a session name; the fake reads the script as it starts. A start that fails
  // fails the test.
  void start_server(const std::string& session);
  // As if the daemon were killed: SIGKILL, and its sockets left behind are removed.
  void stop_server(const std::string& session) const;
  std::filesystem::path session_dir(const std::string& session) const;

  std::vector<std::string> log_lines_containing(std::string_view part) const;

  korvo_ui::Entity<KorvoView> open_window();

  // Ticks the window (its clock standing still) until `done` holds or `limit` of real time
  // passes. `done` may give anything that tests as true or false (an optional, a pointer).
  template <class Pred>
  bool tick_until(const korvo_ui::Entity<KorvoView>& view, const Pred& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    return tick_until_holds(
        view, [&done](const KorvoView& v) { return static_cast<bool>(done(v)); }, limit);
  }
  bool tick_until_holds(const korvo_ui::Entity<KorvoView>& view,
                        const std::function<bool(const KorvoView&)>& done,
                        std::chrono::milliseconds limit);
  // Ticks until the opening's machine list and its first refresh have come (the list then holds
  // this computer's entry), so that no later list drops the machines a test adds.
  bool settle_machine_lists(const korvo_ui::Entity<KorvoView>& view);
  // Ticks for `span` of real time.
  void tick_for(const korvo_ui::Entity<KorvoView>& view, std::chrono::milliseconds span);

 private:
  ShellFixture shell_;
  korvo_testing::ScopedEnv env_;
  std::vector<std::string> started_;
};

}  // namespace korvo::gui::testing
