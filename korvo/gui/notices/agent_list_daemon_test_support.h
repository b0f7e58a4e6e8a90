// korvo/gui/notices/agent_list_daemon_test_support.h — for the tests of the application's own
// agent feeds: a stand-in daemon on a socket of its own that answers agent.list with one agent
// per (pane, status) the test sets, and a feed of it whose passes run 20 times as fast. Compiled
// once, in agent_list_daemon_test_support.cpp, so that its JSON replies are not built in each test.
//   AgentDaemon local;  local.set({{"%1", "blocked"}});  auto feed = local.feed();
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "korvo_client/agent_feed.h"

namespace korvo::gui::testing {

class AgentDaemon {
 public:
  AgentDaemon();
  ~AgentDaemon();
  AgentDaemon(const AgentDaemon&) = delete;
  AgentDaemon& operator=(const AgentDaemon&) = delete;

  void set(std::vector<std::pair<std::string, std::string>> agents);
  korvo_client::control::AgentFeed feed();
  std::filesystem::path socket() const;

 private:
  struct Served;
  std::unique_ptr<Served> served_;
};

}  // namespace korvo::gui::testing
