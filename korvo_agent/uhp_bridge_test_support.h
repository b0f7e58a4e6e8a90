// korvo_agent/uhp_bridge_test_support.h — the network of the "dasko/uhp/1" bridge's tests: a
// device and the agent on an in-process network, the agent serving the bridge towards the
// gateway its link names (a TcpGateway in the tests). The bodies live in
// uhp_bridge_test_support.cpp.
//   BridgeNet net;
//   net.link->mark_up(gateway.address(), {});
//   auto stream = net.open("line\n");
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "korvo_agent/uhp_bridge.h"
#include "korvo_p2p/transport.h"
#include "testing/temp_dir.h"

namespace korvo_p2p {
class MemEndpoint;
class MemNetwork;
class Router;
}  // namespace korvo_p2p
namespace korvo_agent::enroll {
class AuthState;
}  // namespace korvo_agent::enroll
namespace korvo_agent::supervisor {
class GatewayLink;
}  // namespace korvo_agent::supervisor

namespace korvo_agent::p2p::testing_support {

// The device, enrolled at `device_level`, and the agent on an in-process network, the agent
// serving Uhp with `silence` as its bridges' limit on a silent gateway.
struct BridgeNet {
  explicit BridgeNet(std::string_view device_level = "control",
                     std::chrono::milliseconds silence = kSilentGatewayLimit);
  BridgeNet(const BridgeNet&) = delete;
  BridgeNet& operator=(const BridgeNet&) = delete;
  ~BridgeNet();

  // A new stream of the device's connection with `sent` written on it.
  korvo_p2p::BiStream open(std::string_view sent);

  korvo_testing::TempDir dir;
  std::shared_ptr<supervisor::GatewayLink> link;
  std::shared_ptr<enroll::AuthState> auth;
  std::shared_ptr<korvo_p2p::MemNetwork> network;
  std::shared_ptr<korvo_p2p::MemEndpoint> agent;
  std::unique_ptr<korvo_p2p::Router> router;
  std::shared_ptr<korvo_p2p::MemEndpoint> device;
  std::shared_ptr<korvo_p2p::Connection> connection;
};

}  // namespace korvo_agent::p2p::testing_support
