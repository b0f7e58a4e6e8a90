// korvo_agent/uhp_bridge_test_support.cpp — the in-process network of the bridge's tests.
#include "korvo_agent/uhp_bridge_test_support.h"

#include <gtest/gtest.h>

#include <utility>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/supervisor.h"
#include "korvo_agent/uhp_bridge.h"
#include "korvo_client/json.h"
#include "korvo_p2p/mem_transport.h"
#include "korvo_p2p/p2p_test_support.h"
#include "korvo_p2p/router.h"

namespace korvo_agent::p2p::testing_support {

using korvo_p2p::in;
using korvo_p2p::kGenerous;

BridgeNet::BridgeNet(std::string_view device_level, std::chrono::milliseconds silence)
    : link(std::make_shared<supervisor::GatewayLink>()),
      network(korvo_p2p::MemNetwork::create()) {
  const korvo_p2p::SecretKey device_key = korvo_p2p::SecretKey::generate();
  const auto devices = dir.path() / "devices.json";
  korvo_testing::write_file(
      devices, korvo_client::Json{{"devices",
                                   {{{"endpoint_id", device_key.public_id().to_string()},
                                     {"level", device_level}}}}}
                   .dump());
  auto loaded = enroll::AuthState::load("", devices, {}, enroll::kCodeLifetime);
  EXPECT_TRUE(loaded);
  if (loaded) auth = *loaded;
  korvo_p2p::ServeOptions serve;
  serve.alpns = {std::string(kUhpAlpn)};
  agent = network->bind(korvo_p2p::SecretKey::generate(), std::move(serve));
  auto spawned = korvo_p2p::RouterBuilder(agent)
                     .accept(std::string(kUhpAlpn), std::make_shared<Uhp>(link, auth, silence))
                     .spawn();
  EXPECT_TRUE(spawned);
  if (spawned) router = std::move(*spawned);
  device = network->bind(device_key, {});
  auto dialled = device->connect(agent->addr(), kUhpAlpn, in(kGenerous));
  EXPECT_TRUE(dialled);
  if (dialled) connection = *dialled;
}

BridgeNet::~BridgeNet() {
  if (router) router->shutdown();
}

korvo_p2p::BiStream BridgeNet::open(std::string_view sent) {
  auto stream = connection->open_bi(in(kGenerous));
  EXPECT_TRUE(stream);
  if (!sent.empty()) {
    EXPECT_TRUE(stream->send->write_all(korvo_p2p::bytes(sent), in(kGenerous)));
  }
  return std::move(*stream);
}

}  // namespace korvo_agent::p2p::testing_support
