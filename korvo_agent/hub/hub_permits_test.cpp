// Tests of the work permits on the machine road: with an `ssh` that never answers, six calls
// run and a seventh waits; each of the six ends at the client's reply wait with its child
// killed, and only then does the seventh run. Takes one reply wait (12 s).

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "korvo_agent/hub/hub.h"
#include "korvo_agent/hub/hub_test_support.h"
#include "korvo_client/control.h"
#include "korvo_client/whole_file.h"
#include "testing/json_line_server.h"

namespace korvo_agent::hub {
namespace {

using namespace std::chrono_literals;
using korvo_testing::JsonLineServer;
using korvo_testing::read_file;
using korvo_testing::Reply;
using testing_support::HubNet;

std::vector<long> numbers_in(const std::string& text) {
  std::istringstream in(text);
  std::vector<long> out;
  for (long n = 0; in >> n;) out.push_back(n);
  return out;
}

TEST(HubPermits, SixMachineCallsRunAtOnceAndTheSeventhWaitsForAPermit) {
  HubNet net{{{"tablet", Level::Control}}};
  JsonLineServer gateway([](const auto&) { return Reply::result(1); });
  net.gateway_up(gateway, {"agent.list"});
  net.save_machines(korvo_client::parse_json(R"([
    {"id": "beta", "destination": "beta.example", "remote_binary": "/opt/dasko", "enabled": true},
    {"id": "gamma", "destination": "gamma.example", "remote_binary": "/opt/dasko", "enabled": true}
  ])").value());
  // Every child logs its pid and how many of the logged children are alive as it starts; beta
  // never answers, gamma answers at once.
  const std::string started = (net.dir() / "started").string();
  const std::string alive = (net.dir() / "alive").string();
  net.write_ssh(
      fmt::format("echo $$ >> '{0}'\n"
                  "n=0\n"
                  "for p in $(cat '{0}'); do kill -0 \"$p\" 2>/dev/null && n=$((n+1)); done\n"
                  "echo $n >> '{1}'\n"
                  "case \"$*\" in\n"
                  "  *gamma.example*) IFS= read -r line; echo "
                  "'{{\"id\":\"1\",\"result\":\"gamma\"}}'; exit 0 ;;\n"
                  "esac\n"
                  "exec sleep 60",
                  started, alive));

  const auto begin = std::chrono::steady_clock::now();
  std::vector<std::string> replies(kWorkPermits);
  std::vector<std::jthread> calls;
  for (auto& reply : replies) {
    calls.emplace_back([&] {
      reply = net.ask(0, R"({"id":1,"method":"agent.list","machine":"beta"})", true, 60s);
    });
  }
  for (auto end = begin + 10s; numbers_in(read_file(started)).size() < kWorkPermits &&
                               std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(numbers_in(read_file(started)).size(), kWorkPermits);

  std::string seventh;
  std::chrono::steady_clock::time_point seventh_done;
  calls.emplace_back([&] {
    seventh = net.ask(0, R"({"id":7,"method":"agent.list","machine":"gamma"})", true, 60s);
    seventh_done = std::chrono::steady_clock::now();
  });
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(numbers_in(read_file(started)).size(), kWorkPermits);  // the seventh waits

  calls.clear();
  for (const auto& reply : replies) {
    EXPECT_EQ(reply, R"({"id":1,"error":{"code":"unavailable","message":"timed out"}})"
                     "\n");
  }
  EXPECT_EQ(seventh, R"({"id":7,"result":"gamma"})"
                     "\n");
  EXPECT_GE(seventh_done - begin, korvo_client::control::kReplyWait);

  const auto pids = numbers_in(read_file(started));
  ASSERT_EQ(pids.size(), kWorkPermits + 1);
  // Each child ran `sleep`: while a process of that pid still shows that name it is ours, alive
  // or not yet reaped. Under load the pid may have gone to another program since, which is not
  // ours; and the child may be reaped a moment after its reply arrived, so wait for it.
  const auto ours = [](long pid) {
    auto stat = korvo_client::read_whole_file(fmt::format("/proc/{}/stat", pid));
    return stat && stat->find(" (sleep) ") != std::string::npos;
  };
  for (std::size_t i = 0; i < kWorkPermits; ++i) {
    for (auto end = std::chrono::steady_clock::now() + 10s;
         ours(pids[i]) && std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(ours(pids[i])) << "child " << pids[i] << " still runs";
  }
  const auto counts = numbers_in(read_file(alive));
  EXPECT_LE(*std::max_element(counts.begin(), counts.end()), static_cast<long>(kWorkPermits));
}

}  // namespace
}  // namespace korvo_agent::hub
