// Tests of the node's calls when the connection fails them: a send that fails on a cached
// connection which has closed unheard is tried once more on a fresh one, and a peer that never
// answers runs into the time limit.
#include "korvo_client/tolka/node/node.h"

#include <gtest/gtest.h>

#include "korvo_client/netlog.h"
#include "korvo_client/tolka/node/node_test_support.h"
#include "korvo_p2p/endpoint.h"
#include "korvo_p2p/mem_transport.h"

namespace korvo_client::tolka::node::testing {
namespace {

// A connection whose close this side has not heard of yet: it still looks open.
class StaleConnection final : public korvo_p2p::Connection {
 public:
  explicit StaleConnection(std::shared_ptr<korvo_p2p::Connection> c) : c_(std::move(c)) {}
  const korvo_p2p::EndpointId& remote_id() const override { return c_->remote_id(); }
  const std::string& alpn() const override { return c_->alpn(); }
  std::expected<korvo_p2p::BiStream, korvo_p2p::Error> open_bi(korvo_p2p::Deadline d) override {
    return c_->open_bi(d);
  }
  std::expected<korvo_p2p::BiStream, korvo_p2p::Error> accept_bi(korvo_p2p::Deadline d) override {
    return c_->accept_bi(d);
  }
  void close(std::uint64_t code, std::string_view reason) override { c_->close(code, reason); }
  std::optional<korvo_p2p::CloseReason> close_reason() const override { return std::nullopt; }
  korvo_p2p::CloseReason closed() override { return c_->closed(); }

 private:
  const std::shared_ptr<korvo_p2p::Connection> c_;
};

// Dials through `inner` and hands out stale-looking connections.
class StaleEndpoint final : public korvo_p2p::StreamEndpoint {
 public:
  explicit StaleEndpoint(std::shared_ptr<korvo_p2p::StreamEndpoint> inner)
      : inner_(std::move(inner)) {}
  const korvo_p2p::EndpointId& id() const override { return inner_->id(); }
  std::expected<std::shared_ptr<korvo_p2p::Connection>, korvo_p2p::Error> connect(
      const korvo_p2p::EndpointAddr& addr, std::string_view alpn, korvo_p2p::Deadline d) override {
    auto c = inner_->connect(addr, alpn, d);
    if (!c) return c;
    return std::make_shared<StaleConnection>(std::move(*c));
  }
  std::expected<std::shared_ptr<korvo_p2p::Connection>, korvo_p2p::Error> accept(
      korvo_p2p::Deadline d) override {
    return inner_->accept(d);
  }
  void close() override { inner_->close(); }

 private:
  const std::shared_ptr<korvo_p2p::StreamEndpoint> inner_;
};

TEST(CallRetry, ASendThatFailsOnTheCachedConnectionIsTriedOnceMoreOnAFreshOne) {
  auto net = korvo_p2p::MemNetwork::create();
  auto peer_endpoint = net->bind(korvo_p2p::SecretKey::generate(), serve_options({}));
  ScriptedPeer peer({peer_endpoint, peer_endpoint->addr()},
                    [](korvo_p2p::BiStream& stream, const std::string&) {
                      answer(stream, R"({"result":"ok"})");
                    });
  const NodeConfig config;
  auto a = Node::attach(std::make_shared<StaleEndpoint>(
                            net->bind(korvo_p2p::SecretKey::generate(), serve_options(config))),
                        health_service(), config);
  ASSERT_TRUE(a.has_value());
  ASSERT_TRUE(a->call(peer.addr(), "health", Json::object()).has_value());

  peer.close_connections(0, "");
  const auto dials_before = dials();
  auto again = a->call(peer.addr(), "health", Json::object());
  EXPECT_EQ(again, Json("ok"));
  EXPECT_EQ(dials() - dials_before, 1u);
  EXPECT_TRUE(netlog::recent(1).at(0).ok);
}

// A peer that never answers: the call gives up at the node's own time limit, 10 s, and the next
// call dials a fresh connection.
TEST(CallTimeLimit, APeerThatNeverAnswersTimesOutAfterTenSecondsAndIsDialledAfresh) {
  korvo_testing::TempDir tmp;
  korvo_p2p::EndpointConfig peer_config;
  peer_config.serve = serve_options({});
  peer_config.bind_addr = loopback();
  auto peer_endpoint = korvo_p2p::Endpoint::bind(std::move(peer_config)).value();
  ScriptedPeer peer({peer_endpoint, peer_endpoint->addr()},
                    [](korvo_p2p::BiStream& stream, const std::string& request) {
                      if (request.find("\"hang\"") == std::string::npos) {
                        answer(stream, R"({"result":"ok"})");
                      } else {
                        (void)stream.send->stopped(in(kGenerous));  // until the caller gives up
                      }
                    });
  NodeConfig config;
  config.dir = tmp.path();
  config.bind_addr = loopback();
  auto a = Node::start(std::move(config), health_service());
  ASSERT_TRUE(a.has_value()) << a.error().message();

  const auto dials_before = dials();
  const auto started = Clock::now();
  auto got = a->call(peer.addr(), "hang", Json::object());
  const std::chrono::duration<double> took = Clock::now() - started;
  EXPECT_EQ(got, std::unexpected(CallError::timed_out()));
  EXPECT_GE(took.count(), 10.0);
  EXPECT_LE(took.count(), 10.5);
  EXPECT_FALSE(netlog::recent(1).at(0).ok);

  ASSERT_TRUE(a->call(peer.addr(), "health", Json::object()).has_value());
  EXPECT_EQ(dials() - dials_before, 2u);
}

}  // namespace
}  // namespace korvo_client::tolka::node::testing
