/*
 * Opens a window whose right sidebar shows one chosen tab, with the view's state set by hand and
 * its requests answered by a daemon on the view's own API socket. Ticks drive the window while
 * workers answer on their own threads, so a wait is a poll with short sleeps. On teardown the
 * daemon's gate is opened first, then results are collected until nothing is in flight.
 */
#include "korvo/gui/diff/sidebar_upkeep_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "korvo/gui/diff/changes_actions.h"
#include "korvo/gui/diff/changes_upkeep.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/history/history_tab_state.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/window/pump/event_pump.h"
#include "korvo/gui/window/testing/shell_workspace_test_support.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/agent_feed.h"
#include "korvo_client/surface.h"

namespace korvo::gui::testing {

RightSidebarWindow::RightSidebarWindow(RightSidebarTab tab, std::size_t commits)
    : view(f.open_window()), daemon(view->api_socket(), commits) {
  view.update([tab](KorvoView& v, korvo_ui::Context&) {
    v.agent_feed.reset();  // its tab lists would replace the one set here
    v.layout_motion.open = true;
    v.right_sidebar.tab = tab;
    korvo_client::control::Tab shown;
    shown.active = true;
    shown.cwd = "/w";
    v.lists.tabs = {shown};
    // History reads a checkout only while the active workspace is on a known branch.
    korvo_client::ShellWorkspace workspace = testing::workspace("w1", "/w", true);
    workspace.branch = "main";
    v.screen.emplace();
    v.screen->workspaces = {workspace};
  });
}

RightSidebarWindow::~RightSidebarWindow() {
  // Must come before the loop: a request still held would never be answered, and its pending flag
  // would keep the loop going for all 1000 turns.
  daemon.release();
  for (int i = 0; i < 1000 && (changes().refresh_pending || history().list_in_flight); ++i) {
    view.update([](KorvoView& v, korvo_ui::Context& cx) {
      diff::changes_results(v, cx);
      changes_and_history_upkeep(v, cx);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void RightSidebarWindow::tick() { f.tick(view); }

// Ticks before it tests `done`, so at least one tick runs even when the condition already holds.
void RightSidebarWindow::tick_until(const std::function<bool(KorvoView&)>& done) {
  for (int i = 0; i < 1000; ++i) {
    tick();
    if (done(*view)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Records a failure without throwing or ending the test, so the caller's next lines still run.
  ADD_FAILURE() << "the window never got there";
}

diff_model::DiffState& RightSidebarWindow::changes() {
  return view->pages.get<diff::ChangesView>().diff;
}

history::HistoryState& RightSidebarWindow::history() {
  return view->pages.get<history::HistoryTab>().state;
}

std::vector<std::string> RightSidebarWindow::toasts() {
  std::vector<std::string> out;
  for (const auto& toast : view->toasts.entries()) out.push_back(toast.message);
  return out;
}

}  // namespace korvo::gui::testing
