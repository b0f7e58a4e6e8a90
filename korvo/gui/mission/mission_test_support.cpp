#include "korvo/gui/mission/mission_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

#include "korvo/gui/mission/mission_view.h"
#include "korvo/gui/mission/mission_window_state.h"
#include "korvo/gui/mission/page_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/mission.h"

namespace korvo::gui::testing {
namespace {

using korvo_client::mission::MissionRow;
using korvo_client::mission::MissionSnapshot;

}  // namespace

MissionSnapshot agents_snapshot() {
  MissionSnapshot s;
  s.rows = {
      MissionRow{.agent = "claude", .state = "blocked", .pane = "7", .workspace_id = "w1"},
      MissionRow{.agent = "codex", .state = "working", .pane = "9", .workspace_id = "w1"},
      MissionRow{.agent = "claude", .state = "done", .workspace_id = "w1"},
      MissionRow{.agent = "claude", .state = "done", .workspace_id = "w1"},
  };
  return s;
}

MissionWindow::MissionWindow() : view(f.open_window()), daemon(view->api_socket()) {
  run([](KorvoView& v, korvo_ui::Context& cx) {
    mission::open_mission_page(v, cx);
    v.pages.get<mission::MissionPageState>().machine_key = v.endpoint;
    v.pages.get<mission::MissionPageState>().snapshot = agents_snapshot();
    v.pages.get<mission::MissionPageState>().last_fetch = std::chrono::steady_clock::now();
  });
}

MissionWindow::~MissionWindow() {
  for (int i = 0; i < 500 && view->machine_refresh_in_flight; ++i) {
    f.tick(view);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void MissionWindow::key(std::string name, bool shift) {
  run([&](KorvoView& v, korvo_ui::Context& cx) {
    korvo_ui::KeyDownEvent e;
    e.keystroke.key = name;
    e.keystroke.modifiers.shift = shift;
    mission::mission_key_down(v, e, cx);
  });
}

void MissionWindow::select(std::string id) { page().selection = std::move(id); }

void MissionWindow::set_answer(std::string_view text) {
  view->pages.get<mission::MissionWindow>().mission_answer.update(
      [&](text_input::TextInput& field, korvo_ui::Context& cx) { field.set_text(text, cx); });
}

void MissionWindow::settle() {
  for (int i = 0; i < 500; ++i) {
    f.tick(view);
    if (page().status_text.empty()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "the action never ended";
}

std::size_t MissionWindow::logged(std::string_view method) const {
  std::size_t n = 0;
  for (const auto& line : daemon.log()) n += line.starts_with(std::string(method) + " ");
  return n;
}

mission::MissionPageState& MissionWindow::page() {
  return view->pages.get<mission::MissionPageState>();
}

}  // namespace korvo::gui::testing
