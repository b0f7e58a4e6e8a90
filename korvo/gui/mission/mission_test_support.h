// korvo/gui/mission/mission_test_support.h — Mission Control in a window for its tests: a stand-in
// daemon on the window's own request socket that answers the agent requests and logs mission
// control's, four rows of agents, and a window with the page open on them. Their members are
// compiled once, in mission_test_support.cpp.
//   MissionWindow w;  w.select("pane:7");  w.key("y");  w.settle();
//   EXPECT_EQ(w.daemon.log(), std::vector<std::string>{R"(agent.keys {...})"});
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/window/testing/window_test_support.h"

namespace korvo_client::mission {
struct MissionSnapshot;
}  // namespace korvo_client::mission

namespace korvo_testing {
class JsonLineServer;
struct Reply;
struct Request;
}  // namespace korvo_testing

namespace korvo::gui::mission {
struct MissionPageState;
}  // namespace korvo::gui::mission

namespace korvo::gui::testing {

// Answers the agent requests and logs each of mission control's as "method params"; the window's
// own reads (tabs, agents, bars) are answered and left out. The page's own fetch stays unanswered,
// so the snapshot a test sets stays. agent.sessions lists s-open, s1 and s2 of claude in
// /src/korvo.
class AgentsDaemon {
 public:
  explicit AgentsDaemon(const std::filesystem::path& socket);
  ~AgentsDaemon();

  std::vector<std::string> log() const;

 private:
  korvo_testing::Reply answer(const korvo_testing::Request& r);

  mutable std::mutex mu_;
  std::vector<std::string> log_;
  std::unique_ptr<korvo_testing::JsonLineServer> server_;
};

// Rows in workspace w1: claude blocked on pane 7, codex working on pane 9, two done claudes.
korvo_client::mission::MissionSnapshot agents_snapshot();

// A window with Mission Control open on agents_snapshot(), served by an AgentsDaemon.
struct MissionWindow {
  MissionWindow();
  // The window's own machine refresh reads the environment, which the next fixture sets.
  ~MissionWindow();

  template <class F>
  void run(F step) {
    view.update([&](KorvoView& v, korvo_ui::Context& cx) { step(v, cx); });
  }
  // The key through the page's handler.
  void key(std::string name, bool shift = false);
  void select(std::string id);
  void set_answer(std::string_view text);
  // Ticks until the busy line is gone, the pump having applied the outcome.
  void settle();
  // How many requests for `method` the daemon logged.
  std::size_t logged(std::string_view method) const;
  mission::MissionPageState& page();

  ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
  AgentsDaemon daemon;
};

}  // namespace korvo::gui::testing
