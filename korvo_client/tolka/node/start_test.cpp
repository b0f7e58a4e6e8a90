// Tests of starting the node: the order of the steps (no socket before the relays are read), what
// a failed start leaves behind, and the node's threads (the relay list is in
// relay_options_test.cpp).
#include "korvo_client/tolka/node/node.h"

#include <gtest/gtest.h>

#include "korvo_client/thread_name.h"
#include "korvo_client/threads_test_support.h"
#include "korvo_client/tolka/node/node_test_support.h"
#include "korvo_p2p/endpoint.h"

namespace korvo_client::tolka::node::testing {
namespace {

using korvo_client::testing::settled_threads_named;
using korvo_client::testing::threads_named;

TEST(NodeStart, AFailedStartSaysWhyAndLeavesNoThreadBehind) {
  korvo_testing::TempDir tmp;
  // Holds a port, so that a node told to bind it cannot.
  korvo_p2p::EndpointConfig holder_config;
  holder_config.bind_addr = loopback();
  auto holder = korvo_p2p::Endpoint::bind(std::move(holder_config)).value();
  const auto taken = *holder->local_udp();
  korvo_testing::write_file(tmp.path() / "short" / "identity.key", std::string(31, 'k'));

  const struct {
    const char* name;
    std::filesystem::path dir;
    std::optional<std::vector<std::string>> relays;
    std::string message;
  } kCases[] = {
      {"a bad key", tmp.path() / "short", std::nullopt,
       "could not use the identity key: " + (tmp.path() / "short" / "identity.key").string() +
           " is not 32 bytes"},
      // The relays are read before anything is bound: the taken port is never tried.
      {"a bad relay", tmp.path() / "relay", std::vector<std::string>{"not a url"},
       "invalid relay `not a url`"},
      {"a port in use", tmp.path() / "port", std::nullopt,
       "could not start the chat endpoint: udp transport error: cannot bind 127.0.0.1:" +
           std::to_string(taken.port()) + ": Address already in use"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    NodeConfig config;
    config.dir = c.dir;
    config.relays = c.relays;
    config.bind_addr = taken;
    auto node = Node::start(std::move(config), health_service());
    ASSERT_FALSE(node.has_value());
    EXPECT_EQ(node.error().message(), c.message);
    EXPECT_EQ(settled_threads_named(kThreadName, 0), 0);
  }
}

TEST(NodeStart, AnUnreachableRelayDoesNotDelayTheStart) {
  korvo_testing::TempDir tmp;
  NodeConfig config;
  config.dir = tmp.path();
  config.bind_addr = loopback();
  config.relays = std::vector<std::string>{"http://127.0.0.1:1", "http://127.0.0.1:1/"};
  const auto started = Clock::now();
  auto node = Node::start(std::move(config), health_service());
  ASSERT_TRUE(node.has_value()) << node.error().message();
  EXPECT_LT(Clock::now() - started, 1s);

  // It serves directly all the same.
  Node caller = [&] {
    NodeConfig c;
    c.dir = tmp.path() / "caller";
    c.bind_addr = loopback();
    return Node::start(std::move(c), health_service()).value();
  }();
  auto peer = node->addr();
  peer.relay.reset();
  EXPECT_EQ(caller.call(peer, "health", Json::object()), (Json{{"name", "test"}}));
}

TEST(NodeStart, EveryThreadOfTheNodeIsNamedAndGoesWithItsLastHandle) {
  ASSERT_EQ(kThreadName.size(), 15u);
  ASSERT_EQ(settled_threads_named(kThreadName, 0), 0);
  korvo_testing::TempDir tmp;
  {
    std::vector<Node> nodes;
    for (const char* name : {"a", "b"}) {
      NodeConfig config;
      config.dir = tmp.path() / name;
      config.bind_addr = loopback();
      auto node = Node::start(std::move(config), health_service());
      ASSERT_TRUE(node.has_value()) << node.error().message();
      nodes.push_back(*node);
    }
    ASSERT_TRUE(nodes[0].call(nodes[1].addr(), "health", Json::object()).has_value());
    // Each node: its network threads (one per core) and the router's accept thread; the callee
    // also the thread of the incoming connection and the pool thread that served the call.
    const int network = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int want = 2 * (network + 1) + 2;
    EXPECT_EQ(settled_threads_named(kThreadName, want), want);
    EXPECT_EQ(thread_name::full_name(kThreadName), kThreadName);

    Node copy = nodes[1];
    nodes.clear();
    // The copy keeps node b serving.
    EXPECT_GT(threads_named(kThreadName), 0);
    EXPECT_FALSE(copy.id().empty());
  }
  EXPECT_EQ(settled_threads_named(kThreadName, 0), 0);
}

}  // namespace
}  // namespace korvo_client::tolka::node::testing
