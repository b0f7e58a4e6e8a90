// korvo_agent/push/loops_test_support.cpp — the gateway, receiver and machine stand-ins of the push
// loops' tests.
#include "korvo_agent/push/loops_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/internal/blocking_pool.h"
#include "korvo_agent/push/relay.h"
#include "korvo_agent/supervisor.h"

namespace korvo_agent::push::testing_support {

using namespace std::chrono_literals;
using hub::testing_support::write_script;
using korvo_testing::read_file;
using korvo_testing::write_file;

namespace {
constexpr auto kLoopsGenerous = korvo_p2p::kGenerous;
}  // namespace

std::string token_of(std::size_t i) { return std::string(64, static_cast<char>('a' + i)); }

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
  cv_.wait_for(lock, kLoopsGenerous, [&] { return feeds_.size() > i; });
  return feeds_.size() > i ? feeds_[i] : nullptr;
}

std::size_t AgentGateway::count(std::string_view method) const {
  const auto lines = server.lines();
  return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
    return l.find("\"method\":\"" + std::string(method) + "\"") != std::string::npos;
  }));
}

bool AgentGateway::wait_count(std::string_view method, std::size_t n) const {
  const auto until = std::chrono::steady_clock::now() + kLoopsGenerous;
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

LoopNet::LoopNet(std::size_t devices, bool gateway_up)
    : env{{"KORVO_PUSH_URL", relay.url("/v1/push")}},
      net(enrolled(devices)),
      store(PushStore::load(dir.path() / "push.json")) {
  if (gateway_up) net.gateway_up(gateway.server, {});
}

LoopNet::~LoopNet() = default;

std::vector<hub::testing_support::Enrolled> LoopNet::enrolled(std::size_t n) {
  std::vector<hub::testing_support::Enrolled> out;
  for (std::size_t i = 0; i < n; ++i)
    out.push_back({"phone" + std::to_string(i), enroll::Level::View});
  return out;
}

void LoopNet::register_device(std::size_t i) {
  ASSERT_TRUE(store->register_device(device(i), token_of(i), i % 2 == 1));
}

PushContext LoopNet::context() {
  return PushContext{.endpoint = *relay_url(),
                     .session = std::nullopt,
                     .link = net.link,
                     .auth = net.auth,
                     .store = store,
                     .clock = &clock,
                     .pool = std::make_shared<internal::BlockingPool>()};
}

void LoopNet::start() { task.emplace(context()); }

void LoopNet::advance_when_waiting(watch::TimePoint from, std::chrono::seconds by) {
  ASSERT_TRUE(clock.waits_for(from + by)) << "nothing waited " << by.count() << " s";
  clock.advance(by);
}

std::string expected_body(std::size_t i, std::string_view title, std::string_view collapse) {
  return "{\n  \"token\": \"" + token_of(i) +
         "\",\n  \"sandbox\": " + (i % 2 == 1 ? "true" : "false") + ",\n  \"title\": \"" +
         std::string(title) + "\",\n  \"body\": \"fix\",\n  \"collapse_id\": \"" +
         std::string(collapse) + "\"\n}";
}

MachineNet::MachineNet() : LoopNet(1) {
  write_remote("remote-dasko", "agents-1.json");
  write_remote("remote-dasko-2", "agents-2.json");
  save_beta("remote-dasko");
  net.write_ssh("exec '" + std::string(FAKE_SSH_PATH) + "' \"$@\"");
  register_device(0);
}

void MachineNet::write_remote(std::string_view binary, std::string_view answers) {
  const std::string name(binary);
  const std::string polls = at("polls").string();
  write_script(at(binary), "read request\nif [ -e '" + at("down").string() + "' ]; then echo '" +
                               name + " down' >> '" + polls +
                               "'; echo 'ssh: connect to host beta.example: Connection "
                               "refused' >&2; exit 255; fi\ncat '" +
                               at(answers).string() + "'\necho '" + name + "' >> '" + polls +
                               "'");
}

void MachineNet::save_beta(std::string_view binary) {
  net.save_machines(Json::array({{{"id", "beta"},
                                  {"destination", "beta.example"},
                                  {"remote_binary", at(binary).string()},
                                  {"enabled", true}},
                                 {{"id", "off"},
                                  {"destination", "off.example"},
                                  {"remote_binary", at(binary).string()},
                                  {"enabled", false}}}));
}

void MachineNet::answer(std::string_view file, const Json& list) {
  write_file(at(file), Json{{"id", "1"}, {"result", list}}.dump() + "\n");
}

std::vector<std::string> MachineNet::polls() const {
  std::vector<std::string> out;
  std::istringstream in(read_file(at("polls")));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool MachineNet::wait_polls(std::size_t n) const {
  const auto until = std::chrono::steady_clock::now() + kLoopsGenerous;
  while (polls().size() < n) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

void MachineNet::step(std::chrono::seconds by, std::optional<std::chrono::seconds> next) {
  const std::size_t before = polls().size();
  clock.advance(by);
  ASSERT_TRUE(wait_polls(before + 1));
  if (next) {
    ASSERT_TRUE(clock.waits_for(clock.now() + *next)) << "no wait of " << next->count();
  }
}

void MachineNet::started(std::chrono::seconds next) {
  start();
  ASSERT_TRUE(wait_polls(1));  // at once
  ASSERT_TRUE(clock.waits_for(clock.now() + next));
}

std::size_t occurrences(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace korvo_agent::push::testing_support
