// korvo/gui/mission/work_pages_poll_test_support.h — for the tests of the work pages' refresh in a
// window: a stand-in daemon on the window's request socket that answers Mission Control's reads
// and logs their methods, and windows open at Mission Control or at the automations page that
// tick on the shell fixture's clock. Compiled once, in work_pages_poll_test_support.cpp, which
// alone builds the JSON.
//   PollWindow w;  w.f.tick(w.view);  w.settle();
//   EXPECT_TRUE(w.fetches_after(std::chrono::milliseconds(100)));
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "korvo/gui/window/testing/window_test_support.h"

namespace korvo::gui::automations {
struct AutomationsPage;
}  // namespace korvo::gui::automations
namespace korvo::gui::mission {
struct MissionPageState;
}  // namespace korvo::gui::mission

namespace korvo::gui::testing {

// Answers mission control's reads and logs their methods; `refreshing` goes into every snapshot.
class SnapshotDaemon {
 public:
  explicit SnapshotDaemon(const std::filesystem::path& socket);
  ~SnapshotDaemon();
  SnapshotDaemon(const SnapshotDaemon&) = delete;
  SnapshotDaemon& operator=(const SnapshotDaemon&) = delete;

  std::vector<std::string> take_log();
  void set_refreshing(bool refreshing);

 private:
  struct Served;  // the log, the flag and the server that reads them, which stops first
  std::unique_ptr<Served> served_;
};

using ViewStep = std::function<void(KorvoView&, korvo_ui::Context&)>;

// A window open at Mission Control.
struct PollWindow {
  PollWindow();
  // The window's own machine refresh reads the environment, which the next fixture sets.
  ~PollWindow();
  void run(const ViewStep& step);
  // Ticks until the running fetch has answered (the clock stands still meanwhile).
  void settle();
  // Advances the clock by `d`, ticks once and says whether a snapshot was asked for.
  bool fetches_after(std::chrono::milliseconds d);
  mission::MissionPageState& page();

  ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
  SnapshotDaemon daemon;
};

// A window open at the automations page.
struct AutomationsPollWindow {
  AutomationsPollWindow();
  ~AutomationsPollWindow();
  void run(const ViewStep& step);
  // Ticks until the running refresh has answered.
  void settle();
  // Advances the clock by `d`, ticks once and says whether a snapshot was asked for.
  bool refreshes_after(std::chrono::milliseconds d);
  automations::AutomationsPage& page();

  ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
  SnapshotDaemon daemon;
};

}  // namespace korvo::gui::testing
