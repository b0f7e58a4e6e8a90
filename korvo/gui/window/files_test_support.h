// korvo/gui/window/files_test_support.h — a window whose Files tab is on show, with a scripted
// daemon API on the window's real request socket: the tree it lists (rows under one root), the
// methods it fails, and a files.tree answer a test may hold back. Pumps the tab's drain directly.
//   FilesWindow w;  w.drain_until_loaded();  EXPECT_EQ(w.requests(), ...);
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "korvo/gui/window/files_drain.h"
#include "korvo/gui/window/files_tab_state.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/window_test_support.h"
#include "korvo_client/json.h"
#include "testing/json_line_server.h"

namespace korvo::gui::testing {

// What the scripted daemon answers; the server's threads read it, so it sits behind a lock.
class FilesDaemonScript {
 public:
  using Reply = korvo_testing::Reply;

  // A tree under `root`: src (listed, holding a.txt) and lib (not listed).
  static korvo_client::Json tree_under(const std::string& root, bool src_expanded = true) {
    using korvo_client::Json;
    Json rows = Json::array();
    rows.push_back(Json{{"path", root + "/src"},
                        {"name", "src"},
                        {"depth", 0},
                        {"dir", true},
                        {"expanded", src_expanded}});
    if (src_expanded) {
      rows.push_back(Json{{"path", root + "/src/a.txt"},
                          {"name", "a.txt"},
                          {"depth", 1},
                          {"dir", false},
                          {"expanded", false}});
    }
    rows.push_back(Json{{"path", root + "/lib"},
                        {"name", "lib"},
                        {"depth", 0},
                        {"dir", true},
                        {"expanded", false}});
    return Json{{"root", root}, {"rows", rows}};
  }

  void set_tree(korvo_client::Json tree) {
    std::scoped_lock lock(mu_);
    tree_ = std::move(tree);
  }
  void fail(const std::string& method, std::string message) {
    std::scoped_lock lock(mu_);
    failures_[method] = std::move(message);
  }
  // The next files.tree waits until release() before it answers (with the tree of then).
  void hold_next_tree() {
    std::scoped_lock lock(mu_);
    hold_ = true;
  }
  void release() {
    std::scoped_lock lock(mu_);
    released_ = true;
    cv_.notify_all();
  }

  Reply answer(const korvo_testing::Request& r) {
    std::unique_lock lock(mu_);
    if (auto failure = failures_.find(r.method); failure != failures_.end()) {
      return Reply::error("failed", failure->second);
    }
    if (r.method != "files.tree") return Reply::result(nullptr);
    if (hold_) {
      hold_ = false;
      cv_.wait_for(lock, std::chrono::seconds(10), [&] { return released_; });
    }
    return Reply::result(tree_);
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  korvo_client::Json tree_ = tree_under("/w");
  std::map<std::string, std::string> failures_;
  bool hold_ = false;
  bool released_ = false;
};

// The socket's folder must exist before the server binds it.
inline std::filesystem::path prepared_socket(std::filesystem::path socket) {
  std::filesystem::create_directories(socket.parent_path());
  return socket;
}

class FilesWindow {
 public:
  // `adjust_ports` may put a test's own ports in, as ShellFixture takes them.
  explicit FilesWindow(const std::function<void(AppPorts&)>& adjust_ports = {})
      : f(adjust_ports),
        view(f.open_window()),
        daemon(prepared_socket(view->api_socket()),
               [script = script](const korvo_testing::Request& r) { return script->answer(r); }) {
    view.update([](KorvoView& v, korvo_ui::Context&) {
      v.layout_motion.open = true;
      v.right_sidebar.tab = RightSidebarTab::Files;
    });
  }
  ~FilesWindow() { script->release(); }

  files::FilesTab& tab() { return view->pages.files.tab; }
  template <class F>
  auto act(F fn) {
    return view.update([&](KorvoView& v, korvo_ui::Context& cx) { return fn(v, cx); });
  }
  bool drain() {
    return act([](KorvoView& v, korvo_ui::Context& cx) { return files_drain_results(v, cx); });
  }
  // Drains until `done` holds, for at most 5 s of real time.
  bool drain_until(const std::function<bool(FilesWindow&)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      drain();
      if (done(*this)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  bool drain_until_loaded() {
    return drain_until(
        [](FilesWindow& w) { return w.tab().tree && w.tab().refreshes_pending == 0; });
  }
  // Drains until every refresh has answered.
  bool settle() {
    return drain_until([](FilesWindow& w) { return w.tab().refreshes_pending == 0; });
  }
  // Each request the daemon received, as "method params", in order.
  std::vector<std::string> requests() const {
    std::vector<std::string> out;
    for (const auto& line : daemon.lines()) {
      // A connection that closed before its request came (a probe of the socket) logs no JSON.
      auto json = korvo_client::parse_json_or_discarded(line);
      if (!json.is_object()) continue;
      out.push_back(json.value("method", "") + " " + json.value("params", korvo_client::Json()).dump());
    }
    return out;
  }
  // Only the Files tab's own: files.* and diff.list.
  std::vector<std::string> file_requests() const {
    std::vector<std::string> out;
    for (auto& r : requests()) {
      if (r.starts_with("files.") || r.starts_with("diff.list ")) out.push_back(std::move(r));
    }
    return out;
  }
  std::vector<std::string> toasts() const {
    std::vector<std::string> out;
    for (const auto& t : view->toasts.entries()) out.push_back(t.message);
    return out;
  }

  ShellFixture f;
  std::shared_ptr<FilesDaemonScript> script = std::make_shared<FilesDaemonScript>();
  korvo_ui::Entity<KorvoView> view;
  korvo_testing::JsonLineServer daemon;
};

}  // namespace korvo::gui::testing
