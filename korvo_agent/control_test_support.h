// korvo_agent/control_test_support.h — what the device protocol's tests share: the agent serving
// "dasko/agent/1" on an in-process network with its own devices.json and a clock set by hand,
// devices that reach it, and scripted exchanges of requests and replies. The bodies live in
// control_test_support.cpp.
//   AgentNet net(2, AgentNet::Mode::Codes, {Level::Operate});
//   EXPECT_EQ(net.send(0, R"({"type":"status"})" "\n"), ...);
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/enroll.h"
#include "korvo_p2p/keys.h"
#include "testing/temp_dir.h"

namespace korvo_p2p {
class Connection;
class MemEndpoint;
class MemNetwork;
class Router;
}  // namespace korvo_p2p

namespace korvo_agent::enroll {
class AuthState;
}  // namespace korvo_agent::enroll

namespace korvo_agent::enroll::testing_support {

inline constexpr std::uint64_t kStart = 1'700'000'000;

// One device on the network with its one connection to the agent, which every request reuses.
struct Peer {
  korvo_p2p::SecretKey key = korvo_p2p::SecretKey::generate();
  std::string id = key.public_id().to_string();
  std::shared_ptr<korvo_p2p::MemEndpoint> endpoint;
  std::shared_ptr<korvo_p2p::Connection> connection;
};

// The agent serving "dasko/agent/1" on an in-process network, and `peers` devices to reach it.
// `enrolled[i]` puts peer i in devices.json at that level before the agent starts; in allow-list
// mode the first peer is the one allowed id.
struct AgentNet {
  enum class Mode { Codes, AllowFirst };

  korvo_testing::TempDir dir;
  std::atomic<std::uint64_t> now{kStart};
  std::vector<Peer> peers;
  std::shared_ptr<AuthState> auth;
  std::shared_ptr<korvo_p2p::MemNetwork> network;
  std::shared_ptr<korvo_p2p::MemEndpoint> agent;
  std::unique_ptr<korvo_p2p::Router> router;

  AgentNet(std::size_t peer_count, Mode mode, std::vector<Level> enrolled = {});
  ~AgentNet();

  std::filesystem::path devices_path() const { return dir.path() / "devices.json"; }

  // `bytes` on a new stream of the peer's connection, without finishing it unless asked; the
  // reply up to the agent's finish.
  std::string send(std::size_t peer, std::string_view bytes, bool finish = false);

  // Each peer's level as one letter (v, c, o; "-" when not enrolled).
  std::string levels() const;
};

// One request of a scripted exchange. In `request` and `reply`, IDn is peer n's id; in
// `request`, CODE is the current code, LOWER and BARE the same in lower case and without its
// hyphens, and USED the code used up last.
struct Step {
  std::string_view what = "";
  std::size_t peer = 0;
  std::string request = "";
  std::string reply = "";  // without the line feed that ends it
  bool uses_code = false;  // the request replaces the current code
  std::string levels = "";  // every peer's level afterwards (AgentNet::levels); empty: unchecked
  void (*before)(AgentNet&) = nullptr;
  bool finish = false;  // the peer finishes the stream after the request
};

void run_steps(AgentNet& net, std::span<const Step> steps);

}  // namespace korvo_agent::enroll::testing_support
