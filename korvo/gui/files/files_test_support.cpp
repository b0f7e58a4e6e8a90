/*
 * Puts a real window's Files tab in front of a scripted daemon and lets a test step through it.
 * The constructor opens the window and shows the tab; afterwards job results reach the tab when a
 * test calls a drain, directly or through one of the waiting helpers. Those helpers wait in real
 * time, while the requests the daemon logged are read back as text.
 */
#include "korvo/gui/files/files_test_support.h"

#include <chrono>
#include <thread>
#include <utility>

#include "korvo/gui/files/files_drain.h"
#include "korvo/gui/jobs/files_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"

namespace korvo::gui::testing {

// Members are built in the order the class declares them: the daemon comes last because it needs
// the view's socket and the script.
FilesWindow::FilesWindow(const std::function<void(AppPorts&)>& adjust_ports)
    : f(adjust_ports), view(f.open_window()), daemon_(view->api_socket(), script) {
  view.update([](KorvoView& v, korvo_ui::Context&) {
    v.layout_motion.open = true;
    v.right_sidebar.tab = RightSidebarTab::Files;
  });
}

// Runs before any member is destroyed, so a listing the script still holds back is let go before
// the daemon shuts down.
FilesWindow::~FilesWindow() { script->release(); }

void FilesWindow::post(jobs::FilesMessage message) {
  jobs::post(view->results->files.tx, std::move(message));
}

bool FilesWindow::drain() {
  return act([](KorvoView& v, korvo_ui::Context& cx) { return files::files_drain_results(v, cx); });
}

bool FilesWindow::drain_until(const std::function<bool(FilesWindow&)>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    drain();
    // Checked after a drain, so a condition that already holds still gets one drain first.
    if (done(*this)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

bool FilesWindow::drain_until_loaded() {
  // Both parts are needed: the pending count alone could be zero before any tree has arrived.
  return drain_until([](FilesWindow& w) { return w.tab().tree && w.tab().refreshes_pending == 0; });
}

bool FilesWindow::settle() {
  return drain_until([](FilesWindow& w) { return w.tab().refreshes_pending == 0; });
}

void FilesWindow::fold(const std::string& path) {
  tab().folded.insert(path);
  // Marks the folded set as changed, so that it gets saved; the rows are recomputed at once,
  // without waiting for a drain.
  tab().folded_dirty = true;
  tab().update_visible_rows();
}

std::vector<std::string> FilesWindow::requests() const { return daemon_.requests(); }

std::vector<std::string> FilesWindow::file_requests() const {
  std::vector<std::string> out;
  for (auto& r : requests()) {
    if (r.starts_with("files.") || r.starts_with("diff.list ")) out.push_back(std::move(r));
  }
  return out;
}

std::vector<std::string> FilesWindow::toasts() const {
  std::vector<std::string> out;
  for (const auto& t : view->toasts.entries()) out.push_back(t.message);
  return out;
}

}  // namespace korvo::gui::testing
