/*
 * Puts a window on the Changes tab and drives it from a test, by running steps on the view and
 * ticking it until the diff state meets a condition. The constructor sets up what the tab needs
 * before it refreshes. The waits all go through tick_until, whose ticks let the pump apply the
 * workers' answers. Helpers such as key and refetch do not tick themselves, so a wait has to
 * follow them before a worker's outcome can be read.
 */
#include "korvo/gui/diff/changes_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "korvo/gui/diff/changes_actions.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/diff/changes_window_state.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/agent_feed.h"
#include "korvo_client/messages.h"
#include "korvo_client/surface.h"

namespace korvo::gui::testing {

void two_agents(KorvoView& v) {
  korvo_client::control::AgentInfo a;
  a.pane = "%1";
  a.name = "A";
  a.workspace_id = "x";
  korvo_client::control::AgentInfo b;
  b.pane = "%2";
  b.cwd = "/srv/app/";
  b.workspace_id = "y";
  v.lists.agents = {a, b};
  korvo_client::ShellWorkspace x, y;
  x.id = "x";
  y.id = "y";
  y.active = true;
  if (!v.screen) v.screen.emplace();
  // This replaces the workspace the constructor set. With y active, B comes first in the send
  // order, so index 1 picks A.
  v.screen->workspaces = {x, y};
}

// The members are built in their declared order: the view comes from the fixture, and the daemon
// needs the view's socket.
ChangesWindow::ChangesWindow() : view(f.open_window()), daemon(view->api_socket()) {
  run([](KorvoView& v, korvo_ui::Context&) {
    v.agent_feed.reset();  // its lists would replace the ones set here
    // keep_changes does nothing unless the sidebar is open on Changes and the current tab has a
    // folder, hence the cwd below.
    v.layout_motion.open = true;
    v.right_sidebar.tab = RightSidebarTab::Changes;
    v.overlays.right_sidebar_focused = true;
    korvo_client::control::Tab shown;
    shown.active = true;
    shown.cwd = "/w";
    v.lists.tabs = {shown};
    // The sidebar shows Changes only for a workspace on a branch.
    korvo_client::ShellWorkspace workspace;
    workspace.id = "w";
    workspace.active = true;
    workspace.branch = "main";
    if (!v.screen) v.screen.emplace();
    v.screen->workspaces = {workspace};
  });
}

// Waits while the daemon member still exists, so that workers in flight can get their answers
// before it is destroyed.
ChangesWindow::~ChangesWindow() { settle(); }

void ChangesWindow::key(std::string name, std::string text, korvo_ui::Modifiers held) {
  run([&](KorvoView& v, korvo_ui::Context& cx) {
    korvo_ui::KeyDownEvent e;
    e.keystroke.key = std::move(name);
    e.keystroke.modifiers = held;
    e.text = std::move(text);
    diff::diff_handle_key(v, e, cx);
  });
}

void ChangesWindow::keys(const std::vector<std::string_view>& names) {
  // A one-character name is also its own text: "c" types c, while "enter" is sent with no text.
  for (auto name : names) key(std::string(name), name.size() == 1 ? std::string(name) : "");
}

void ChangesWindow::type_note(std::string_view text) {
  run([&](KorvoView& v, korvo_ui::Context&) {
    v.pages.get<diff::ChangesWindow>().change_note.update(
        [&](text_input::TextInput& field, korvo_ui::Context& fcx) { field.set_text(text, fcx); });
  });
}

void ChangesWindow::tick_until(const std::function<bool(KorvoView&)>& done) {
  // By the clock, not a count of ticks: a tick that decodes a large diff takes long in a
  // sanitizer build.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    f.tick(view);
    // Checked after the tick, so at least one tick runs even when the condition already holds.
    if (done(*view)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "the window never got there";
}

void ChangesWindow::settle() {
  tick_until([](KorvoView& v) {
    const auto& s = v.pages.get<diff::ChangesView>().diff;
    // A staging in progress shows in the status until its outcome is applied, so an empty status
    // is part of being settled.
    return !s.refresh_pending && !s.fetching && !s.preview_fetching && s.status.empty();
  });
}

void ChangesWindow::refetch() {
  run([](KorvoView& v, korvo_ui::Context&) {
    // Without a last fetch time keep_changes skips its interval check, so the test clock need not
    // advance.
    v.pages.get<diff::ChangesView>().diff.last_fetch.reset();
  });
}

void ChangesWindow::load() {
  tick_until([](KorvoView& v) {
    const auto& s = v.pages.get<diff::ChangesView>().diff;
    return s.changes && s.loaded && !s.refresh_pending;
  });
}

diff_model::DiffState& ChangesWindow::changes() {
  return view->pages.get<diff::ChangesView>().diff;
}

std::vector<std::string> ChangesWindow::toasts() {
  std::vector<std::string> out;
  for (const auto& toast : view->toasts.entries()) out.push_back(toast.message);
  return out;
}

bool ChangesWindow::toasted(std::string_view text) {
  // Kept in a local because each call of toasts builds a new vector, and the iterators compared
  // below must come from the same one.
  const auto all = toasts();
  return std::ranges::find(all, text) != all.end();
}

}  // namespace korvo::gui::testing
