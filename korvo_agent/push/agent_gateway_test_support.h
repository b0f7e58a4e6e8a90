// korvo_agent/push/agent_gateway_test_support.h — the gateway of the push loops' tests: it keeps
// every event feed open for the test to write to and answers "agent.list" with the list the test
// set. Compiled once in agent_gateway_test_support.cpp.
//   AgentGateway gateway;
//   gateway.set_agents(agents({{"p1", "working"}}));
//   gateway.feed(0)->push(R"({"event":"agent.status_changed"})");
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo_client/json.h"
#include "testing/json_line_server.h"

namespace korvo_agent::push::testing_support {

using korvo_client::Json;

// An "agent.list" result with one claude agent "fix" per (pane, status).
Json agents(std::vector<std::pair<std::string, std::string>> panes);

// A gateway that keeps every event feed open for the test and answers "agent.list" with the
// list the test set (or never, when it set none).
class AgentGateway {
 public:
  AgentGateway();

  void set_agents(std::optional<Json> list);
  std::shared_ptr<korvo_testing::LiveReply> feed(std::size_t i);
  std::size_t count(std::string_view method) const;
  // Waits until `method` came `n` times.
  bool wait_count(std::string_view method, std::size_t n) const;

 private:
  korvo_testing::Reply answer(const korvo_testing::Request& r);

  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::optional<Json> agents_;                                     // guarded by mu_
  std::vector<std::shared_ptr<korvo_testing::LiveReply>> feeds_;  // guarded by mu_

 public:
  korvo_testing::JsonLineServer server;
};

}  // namespace korvo_agent::push::testing_support
