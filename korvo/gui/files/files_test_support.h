// korvo/gui/files/files_test_support.h — a window whose Files tab is on show, with the scripted
// daemon API (files_daemon_script.h) on the window's real request socket. Pumps the tab's drain
// directly. Its members are compiled once, in files_test_support.cpp.
//   FilesWindow w;  w.drain_until_loaded();  EXPECT_EQ(w.requests(), ...);
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "korvo/gui/files/files_daemon_script.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/jobs/topic_names.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::testing {

// Whether `list` holds `item` (a request the daemon logged, a listed name).
inline bool has(const std::vector<std::string>& list, const std::string& item) {
  return std::ranges::find(list, item) != list.end();
}

class FilesWindow {
 public:
  // `adjust_ports` may put a test's own ports in, as ShellFixture takes them.
  explicit FilesWindow(const std::function<void(AppPorts&)>& adjust_ports = {});
  ~FilesWindow();
  FilesWindow(const FilesWindow&) = delete;
  FilesWindow& operator=(const FilesWindow&) = delete;

  files::FilesTab& tab() { return view->pages.get<files::FilesView>().tab; }
  template <class F>
  auto act(F fn) {
    return view.update([&](KorvoView& v, korvo_ui::Context& cx) { return fn(v, cx); });
  }
  // Hands `message` to the tab's topic, as a job of the tab does; the next drain reads it.
  void post(jobs::FilesMessage message);
  bool drain();
  // Drains until `done` holds, for at most 5 s of real time.
  bool drain_until(const std::function<bool(FilesWindow&)>& done);
  bool drain_until_loaded();
  // Drains until every refresh has answered.
  bool settle();
  // Folds the tree's `path` as a click on its row does, to be saved with the next pump.
  void fold(const std::string& path);
  // Each request the daemon received, as "method params", in order.
  std::vector<std::string> requests() const;
  // Only the Files tab's own: files.* and diff.list.
  std::vector<std::string> file_requests() const;
  std::vector<std::string> toasts() const;

  ShellFixture f;
  std::shared_ptr<FilesDaemonScript> script = std::make_shared<FilesDaemonScript>();
  korvo_ui::Entity<KorvoView> view;

 private:
  FilesDaemon daemon_;
};

}  // namespace korvo::gui::testing
