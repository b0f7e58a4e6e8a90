// korvo_agent/push/agent_gateway_test_support.cpp — the event feeds and agent list of the push
// loops' gateway.
#include "korvo_agent/push/agent_gateway_test_support.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "korvo_p2p/p2p_test_support.h"

namespace korvo_agent::push::testing_support {

using namespace std::chrono_literals;

Json agents(std::vector<std::pair<std::string, std::string>> panes) {
  Json list = Json::array();
  for (auto& [pane, status] : panes) {
    list.push_back({{"pane", pane}, {"status", status}, {"agent", "claude"}, {"name", "fix"}});
  }
  return Json{{"agents", list}};
}

AgentGateway::AgentGateway()
    : agents_(Json{{"agents", Json::array()}}),
      server([this](const korvo_testing::Request& r) { return answer(r); }) {}

void AgentGateway::set_agents(std::optional<Json> list) {
  std::scoped_lock lock(mu_);
  agents_ = std::move(list);
}

std::shared_ptr<korvo_testing::LiveReply> AgentGateway::feed(std::size_t i) {
  std::unique_lock lock(mu_);
  cv_.wait_for(lock, korvo_p2p::kGenerous, [&] { return feeds_.size() > i; });
  return feeds_.size() > i ? feeds_[i] : nullptr;
}

std::size_t AgentGateway::count(std::string_view method) const {
  const auto lines = server.lines();
  return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
    return l.find("\"method\":\"" + std::string(method) + "\"") != std::string::npos;
  }));
}

bool AgentGateway::wait_count(std::string_view method, std::size_t n) const {
  const auto until = std::chrono::steady_clock::now() + korvo_p2p::kGenerous;
  while (count(method) < n) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

korvo_testing::Reply AgentGateway::answer(const korvo_testing::Request& r) {
  std::scoped_lock lock(mu_);
  if (r.method == "events.subscribe") {
    feeds_.push_back(std::make_shared<korvo_testing::LiveReply>());
    cv_.notify_all();
    return korvo_testing::Reply::stream(feeds_.back(), "{\"id\":\"1\",\"result\":{}}\n");
  }
  if (r.method == "agent.list" && agents_) return korvo_testing::Reply::result(*agents_);
  return korvo_testing::Reply::silence();
}

}  // namespace korvo_agent::push::testing_support
