// korvo/gui/diff/sidebar_upkeep_test_support.h — a window whose right sidebar shows the Changes
// or the History tab, served by a stand-in daemon on its own request socket, for the tests of the
// tabs' upkeep: the daemon lists two changed files (b.txt's diff fails) and a History log of a
// given length, and can hold one method's requests. Their members are compiled once, in
// sidebar_upkeep_test_support.cpp and sidebar_daemon_test_support.cpp.
//   RightSidebarWindow w(RightSidebarTab::Changes);  w.tick_until(changes_idle);
//   EXPECT_EQ(w.daemon.count("diff.list"), 1u);
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/testing/window_test_support.h"

namespace korvo_testing {
class JsonLineServer;
struct Reply;
struct Request;
}  // namespace korvo_testing

namespace korvo::gui::diff_model {
struct DiffState;
}  // namespace korvo::gui::diff_model

namespace korvo::gui::history {
struct HistoryState;
}  // namespace korvo::gui::history

namespace korvo::gui::testing {

// A daemon whose History log holds `commits` commits; "diff.get" fails for b.txt. A request
// whose method is in `held` waits until release().
class SidebarDaemon {
 public:
  explicit SidebarDaemon(std::filesystem::path socket, std::size_t commits = 50);
  ~SidebarDaemon();

  void hold(std::string method);
  void release();
  // The methods asked so far; "git.log" with its count, as "git.log 50".
  std::vector<std::string> asked() const;
  std::size_t count(std::string_view method) const;

 private:
  korvo_testing::Reply answer(const korvo_testing::Request& r);

  std::size_t commits_;
  mutable std::mutex mu_;
  std::string held_;  // guarded by mu_
  std::promise<void> gate_;
  std::shared_future<void> gate_future_ = gate_.get_future().share();
  bool released_ = false;  // guarded by mu_
  std::unique_ptr<korvo_testing::JsonLineServer> server_;
};

struct RightSidebarWindow {
  explicit RightSidebarWindow(RightSidebarTab tab, std::size_t commits = 50);
  // Workers still running would outlive the daemon and read the environment the next test sets.
  ~RightSidebarWindow();

  void tick();
  // Ticks until `done` holds (the workers answer on their own threads).
  void tick_until(const std::function<bool(KorvoView&)>& done);
  diff_model::DiffState& changes();
  history::HistoryState& history();
  std::vector<std::string> toasts();

  ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
  SidebarDaemon daemon;
};

}  // namespace korvo::gui::testing
