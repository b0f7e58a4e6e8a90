// korvo_agent/push/loops_test_support.h — what the push loops' tests share: a gateway on
// 127.0.0.1 with its event feed and "agent.list", a capture receiver standing in for the push
// relay, a hub network with enrolled devices, a saved machine reached through fake-ssh, and a
// clock that moves only when the test moves it. Compiled once in loops_test_support.cpp (the
// gateway in agent_gateway_test_support.cpp, the machine in loops_machine_test_support.cpp).
//   LoopNet p;
//   p.register_device(0);
//   p.start();
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo_agent/hub/hub_test_support.h"
#include "korvo_agent/push/agent_gateway_test_support.h"
#include "korvo_agent/push/loops.h"
#include "korvo_agent/push/store.h"
#include "korvo_agent/watch/manual_clock_test_support.h"
#include "korvo_client/json.h"
#include "testing/capture_http_server.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_agent::push::testing_support {

namespace fs = std::filesystem;
using korvo_client::Json;

// The push token of device `i`: 64 times one letter.
std::string token_of(std::size_t i);

struct LoopNet {
  explicit LoopNet(std::size_t devices = 2, bool gateway_up = true);
  ~LoopNet();
  static std::vector<hub::testing_support::Enrolled> enrolled(std::size_t n);

  const std::string& device(std::size_t i) const { return net.device(i).id; }
  void register_device(std::size_t i);
  PushContext context();
  void start();
  // Moves the clock on once a loop waits for `from` + `by`.
  void advance_when_waiting(watch::TimePoint from, std::chrono::seconds by);

  watch::testing_support::ManualClock clock;
  korvo_testing::CaptureHttpServer relay;
  AgentGateway gateway;
  korvo_testing::ScopedEnv env;
  hub::testing_support::HubNet net;
  korvo_testing::TempDir dir;
  std::shared_ptr<PushStore> store;
  // Last: its loops end before anything they use.
  std::optional<PushTask> task;
};

// The body the relay receives for device `i`.
std::string expected_body(std::size_t i, std::string_view title, std::string_view collapse);

// One device of a hub whose saved machine "beta" answers through fake-ssh from the files
// "agents-1.json" (binary "remote-dasko") or "agents-2.json" ("remote-dasko-2"), and "off",
// a machine that is not enabled.
struct MachineNet : LoopNet {
  MachineNet();
  fs::path at(std::string_view name) const { return dir.path() / name; }
  // Each poll adds the binary's name to "polls" once it has answered, or "<name> down" before
  // it fails.
  void write_remote(std::string_view binary, std::string_view answers);
  void save_beta(std::string_view binary);
  void answer(std::string_view file, const Json& list);
  std::vector<std::string> polls() const;
  bool wait_polls(std::size_t n) const;
  // Moves the clock on by `by` (beta's watch waits for that), waits for the poll it wakes and,
  // when `next` is given, until the watch waits that long again: the poll and what it posts are
  // over. The test keeps the watch's deadlines apart from the minute of the machine list.
  void step(std::chrono::seconds by, std::optional<std::chrono::seconds> next);
  void started(std::chrono::seconds next);
};

// How often `part` occurs in `text`.
std::size_t occurrences(const std::string& text, std::string_view part);

}  // namespace korvo_agent::push::testing_support
