#include "korvo_agent/control_test_support.h"

#include <gtest/gtest.h>

#include "korvo_agent/auth_state.h"
#include "korvo_agent/control.h"
#include "korvo_client/json.h"
#include "korvo_p2p/mem_transport.h"
#include "korvo_p2p/p2p_test_support.h"

namespace korvo_agent::enroll::testing_support {

using korvo_p2p::in;
using korvo_p2p::kGenerous;

AgentNet::AgentNet(std::size_t peer_count, Mode mode, std::vector<Level> enrolled)
    : peers(peer_count), network(korvo_p2p::MemNetwork::create()) {
  korvo_client::Json devices = korvo_client::Json::array();
  for (std::size_t i = 0; i < enrolled.size(); ++i) {
    devices.push_back({{"endpoint_id", peers[i].id}, {"level", level_word(enrolled[i])}});
  }
  if (!enrolled.empty()) {
    korvo_testing::write_file(devices_path(), korvo_client::Json{{"devices", devices}}.dump());
  }
  std::vector<std::string> allowed;
  if (mode == Mode::AllowFirst) allowed.push_back(peers[0].id);
  auto loaded = AuthState::load("", devices_path(), allowed, kCodeLifetime,
                                [this] { return now.load(); });
  EXPECT_TRUE(loaded) << loaded.error().message();
  if (!loaded) return;
  auth = *loaded;
  korvo_p2p::ServeOptions serve;
  serve.alpns = {std::string(kControlAlpn)};
  agent = network->bind(korvo_p2p::SecretKey::generate(), std::move(serve));
  auto spawned = korvo_p2p::RouterBuilder(agent)
                     .accept(std::string(kControlAlpn), std::make_shared<Control>(auth, false))
                     .spawn();
  EXPECT_TRUE(spawned);
  if (spawned) router = std::move(*spawned);
  for (auto& peer : peers) {
    peer.endpoint = network->bind(peer.key, {});
    auto connection = peer.endpoint->connect(agent->addr(), kControlAlpn, in(kGenerous));
    EXPECT_TRUE(connection) << connection.error().message();
    if (connection) peer.connection = *connection;
  }
}
AgentNet::~AgentNet() {
  peers.clear();
  if (router) router->shutdown();
}

std::string AgentNet::send(std::size_t peer, std::string_view bytes, bool finish) {
  auto stream = peers[peer].connection->open_bi(in(kGenerous));
  if (!stream) return "open failed: " + stream.error().message();
  // The agent stops reading a request that is too long: the rest of it is refused, and the
  // reply still comes.
  auto sent = stream->send->write_all(korvo_p2p::bytes(bytes), in(kGenerous));
  if (!sent && !sent.error().is<korvo_p2p::Error::Reset>()) {
    return "write failed: " + sent.error().message();
  }
  if (finish) (void)stream->send->finish();
  auto reply = stream->recv->read_to_end(1 << 20, in(kGenerous));
  if (!reply) return "read failed: " + reply.error().message();
  return std::string(reply->begin(), reply->end());
}

std::string AgentNet::levels() const {
  std::string out;
  for (const auto& peer : peers) {
    const auto level = auth->level_of(peer.id);
    out += level ? level_word(*level)[0] : '-';
  }
  return out;
}

}  // namespace korvo_agent::enroll::testing_support
