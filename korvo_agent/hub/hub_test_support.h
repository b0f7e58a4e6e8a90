// korvo_agent/hub/hub_test_support.h — what the hub's tests share: a hub serving "dasko/hub/1"
// on an in-process network with enrolled devices at chosen levels, a daemon home of its own
// (DASKO_HOME) with a scripted daemon binary (DASKO_BIN) and a scripted `ssh` (DASKO_SSH), and a
// hand-set clock. The network, the hub and the devices' keys live in hub_test_support.cpp, so
// that a test includes only what it uses of them.
//   HubNet net({{"phone", Level::View}});
//   korvo_testing::JsonLineServer gateway([](const auto&) { return Reply::result(1); });
//   net.gateway_up(gateway, {"agent.list"});
//   EXPECT_EQ(net.ask(0, R"({"id":1,"method":"agent.list"})"), R"({"id":1,"result":1})" "\n");
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/enroll.h"
#include "korvo_client/json.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_p2p {
class Connection;
class MemEndpoint;
class MemNetwork;
class Router;
}  // namespace korvo_p2p
namespace korvo_testing {
class JsonLineServer;
}  // namespace korvo_testing
namespace korvo_agent::enroll {
class AuthState;
}  // namespace korvo_agent::enroll
namespace korvo_agent::supervisor {
class GatewayLink;
}  // namespace korvo_agent::supervisor

namespace korvo_agent::hub {
class LiveStreams;
class PushMethods;
using Level = enroll::Level;
using korvo_client::Json;
}  // namespace korvo_agent::hub

namespace korvo_agent::hub::testing_support {

namespace fs = std::filesystem;

inline constexpr std::string_view kToken = "gateway-token-5f2c";

// Writes an executable shell script.
void write_script(const fs::path& path, const std::string& body);

struct HubDevice {
  std::string id;
  std::shared_ptr<korvo_p2p::MemEndpoint> endpoint;
  std::shared_ptr<korvo_p2p::Connection> connection;
  // What the hub calls this device in its lines: "label (first 8 of the id)".
  std::string name;
};

struct Enrolled {
  std::string label;
  Level level;
};

class HubNet {
 public:
  struct Options {
    std::shared_ptr<LiveStreams> live;
    std::shared_ptr<PushMethods> push;
  };

  explicit HubNet(std::vector<Enrolled> enrolled, Options options = {});
  HubNet(const HubNet&) = delete;
  HubNet& operator=(const HubNet&) = delete;
  ~HubNet();

  const HubDevice& device(std::size_t i) const { return devices_[i]; }
  const fs::path& dir() const { return dir_.path(); }
  fs::path home() const { return dir_.path() / "home"; }
  // Where the daemon binary stand-in logs each run, one line of its arguments per run.
  fs::path daemon_calls() const { return dir_.path() / "daemon-calls"; }

  // The daemon binary stand-in: logs its arguments, then runs `body`.
  void write_daemon(const std::string& body) const;
  // The `ssh` stand-in, run for every machine-road call.
  void write_ssh(const std::string& body) const { write_script(dir_.path() / "ssh", body); }

  // The daemon's `machine list --json` answer.
  void save_machines(const Json& machines) const;

  void gateway_up(const korvo_testing::JsonLineServer& gateway, std::vector<std::string> allowed);

  void advance_clock(std::chrono::milliseconds by) { clock_ms_ += by.count(); }

  // `bytes` on a new stream of device `i`'s connection, finished unless asked not to; everything
  // the hub writes back until it finishes, within `wait` (ten seconds unless given).
  std::string ask(std::size_t i, std::string_view bytes, bool finish = true) const;
  std::string ask(std::size_t i, std::string_view bytes, bool finish,
                  std::chrono::seconds wait) const;

 private:
  // Declared first, so that every thread that reads the environment has ended before it is
  // put back, and the folder outlives every file the hub uses.
  korvo_testing::TempDir dir_;
  korvo_testing::ScopedEnv env_{{"DASKO_HOME", (dir_.path() / "home").string()},
                                {"DASKO_BIN", (dir_.path() / "dasko").string()},
                                {"DASKO_SSH", (dir_.path() / "ssh").string()},
                                {"DASKO_SESSION", std::nullopt}};
  std::atomic<long long> clock_ms_{0};

 public:
  std::shared_ptr<supervisor::GatewayLink> link;
  std::shared_ptr<enroll::AuthState> auth;

 private:
  std::shared_ptr<korvo_p2p::MemNetwork> network_;
  std::shared_ptr<korvo_p2p::MemEndpoint> agent_;
  std::unique_ptr<korvo_p2p::Router> router_;
  std::vector<HubDevice> devices_;
};

}  // namespace korvo_agent::hub::testing_support
