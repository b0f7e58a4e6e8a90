// korvo/gui/window/files_test_support.h — a window whose Files tab is on show, with a scripted
// daemon API on the window's real request socket: the tree it lists (rows under one root), the
// methods it fails, and a files.tree answer a test may hold back. Pumps the tab's drain directly.
// The script and the window's members are compiled once, in files_test_support.cpp.
//   FilesWindow w;  w.drain_until_loaded();  EXPECT_EQ(w.requests(), ...);
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "korvo/gui/window/files_tab_state.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/window_test_support.h"

namespace korvo_testing {
class JsonLineServer;
struct Reply;
struct Request;
}  // namespace korvo_testing

namespace korvo::gui::testing {

// What the scripted daemon answers; the server's threads read it, so it sits behind a lock.
class FilesDaemonScript {
 public:
  // From now on files.tree lists `root`: src (listed, holding a.txt when `src_expanded`) and lib
  // (not listed). At first the root is /w.
  void set_tree_under(std::string root, bool src_expanded = true);
  void fail(const std::string& method, std::string message);
  // The next files.tree waits until release() before it answers (with the tree of then).
  void hold_next_tree();
  void release();

  korvo_testing::Reply answer(const korvo_testing::Request& r);

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::string root_ = "/w";
  bool src_expanded_ = true;
  std::map<std::string, std::string> failures_;
  bool hold_ = false;
  bool released_ = false;
};

class FilesWindow {
 public:
  // `adjust_ports` may put a test's own ports in, as ShellFixture takes them.
  explicit FilesWindow(const std::function<void(AppPorts&)>& adjust_ports = {});
  ~FilesWindow();
  FilesWindow(const FilesWindow&) = delete;
  FilesWindow& operator=(const FilesWindow&) = delete;

  files::FilesTab& tab() { return view->pages.files.tab; }
  template <class F>
  auto act(F fn) {
    return view.update([&](KorvoView& v, korvo_ui::Context& cx) { return fn(v, cx); });
  }
  bool drain();
  // Drains until `done` holds, for at most 5 s of real time.
  bool drain_until(const std::function<bool(FilesWindow&)>& done);
  bool drain_until_loaded();
  // Drains until every refresh has answered.
  bool settle();
  // Each request the daemon received, as "method params", in order.
  std::vector<std::string> requests() const;
  // Only the Files tab's own: files.* and diff.list.
  std::vector<std::string> file_requests() const;
  std::vector<std::string> toasts() const;

  ShellFixture f;
  std::shared_ptr<FilesDaemonScript> script = std::make_shared<FilesDaemonScript>();
  korvo_ui::Entity<KorvoView> view;

 private:
  std::unique_ptr<korvo_testing::JsonLineServer> daemon_;
};

}  // namespace korvo::gui::testing
