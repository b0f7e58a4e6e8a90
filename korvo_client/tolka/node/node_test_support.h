// korvo_client/tolka/node/node_test_support.h — what the node's tests share: nodes and bare
// endpoints on either transport (the in-process one, or QUIC on 127.0.0.1), a service answering
// from a table of methods, and a scripted peer that answers each stream with whatever bytes a
// test wants, when it wants.
//   class CallTest : public NodeNetTest {};
//   INSTANTIATE_TEST_SUITE_P(Net, CallTest, kBothNets, NodeNetTest::name_of);
#pragma once

#include <gtest/gtest.h>

#include <asio/ip/address_v4.hpp>
#include <asio/ip/udp.hpp>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "korvo_client/json.h"
#include "korvo_client/tolka/node/node.h"
#include "korvo_p2p/endpoint.h"
#include "korvo_p2p/mem_transport.h"
#include "korvo_p2p/router.h"
#include "testing/temp_dir.h"

namespace korvo_client::tolka::node {

// How a failed check shows a call's error.
inline void PrintTo(const CallError& e, std::ostream* os) {
  switch (e.kind()) {
    case CallError::Kind::Unreachable:
      *os << "Unreachable(" << e.text() << ")";
      return;
    case CallError::Kind::TimedOut:
      *os << "TimedOut";
      return;
    case CallError::Kind::Refused:
      *os << "Refused(" << e.refusal()->code << ", " << e.refusal()->message << ")";
      return;
    case CallError::Kind::Unreadable:
      *os << "Unreadable";
      return;
  }
}

}  // namespace korvo_client::tolka::node

namespace korvo_client::tolka::node::testing {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Waits that should end on their own get this long: far beyond loopback, short of a hung job.
inline constexpr std::chrono::seconds kGenerous{20};

inline korvo_p2p::Deadline in(Clock::duration d) { return Clock::now() + d; }

inline std::span<const std::uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

inline std::string text_of(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

inline asio::ip::udp::endpoint loopback() {
  return {asio::ip::address_v4::loopback(), 0};
}

inline std::uint64_t calls() { return idle::read(kCalls); }
inline std::uint64_t dials() { return idle::read(kDials); }

// Answers the methods it was given; any other is refused as "unknown_method". Remembers who
// asked what.
class TableService final : public Service {
 public:
  using Handler = std::function<std::expected<Json, wire::WireError>(const Json& params)>;

  TableService& on(std::string method, Handler handler) {
    handlers_[std::move(method)] = std::move(handler);
    return *this;
  }

  std::string debug_text() const override { return "TableService"; }

  std::expected<Json, wire::WireError> handle(const std::string& peer, const std::string& method,
                                              const Json& params) override {
    {
      std::scoped_lock lock(mu_);
      asked_.emplace_back(peer, method);
    }
    const auto it = handlers_.find(method);
    if (it == handlers_.end()) return std::unexpected(wire::WireError("unknown_method", method));
    return it->second(params);
  }

  // (peer, method) of every request, in arrival order.
  std::vector<std::pair<std::string, std::string>> asked() const {
    std::scoped_lock lock(mu_);
    return asked_;
  }

 private:
  std::map<std::string, Handler> handlers_;  // fixed before the node serves
  mutable std::mutex mu_;
  std::vector<std::pair<std::string, std::string>> asked_;  // guarded by mu_
};

// A service with "health", answering {"name":"test"}.
inline std::shared_ptr<TableService> health_service() {
  auto service = std::make_shared<TableService>();
  service->on("health", [](const Json&) { return Json{{"name", "test"}}; });
  return service;
}

// A bare endpoint and the address a peer dials it with.
struct BareEndpoint {
  std::shared_ptr<korvo_p2p::StreamEndpoint> endpoint;
  korvo_p2p::EndpointAddr addr;
};

// A peer that reads each request to its end and hands the stream to its script, each stream on
// a thread of its own. It serves "korvo/tolka/1" like a node, but answers anything at all.
class ScriptedPeer {
 public:
  using Script = std::function<void(korvo_p2p::BiStream& stream, const std::string& request)>;

  ScriptedPeer(BareEndpoint bare, Script script)
      : addr_(std::move(bare.addr)), handler_(std::make_shared<Handler>(std::move(script))) {
    auto router = korvo_p2p::RouterBuilder(std::move(bare.endpoint))
                      .accept(std::string(kAlpn), handler_)
                      .spawn();
    EXPECT_TRUE(router.has_value());
    if (router) router_ = std::move(*router);
  }
  ~ScriptedPeer() {
    router_.reset();  // ends every connection, so every script's writes and waits end
    handler_->join();
  }

  const korvo_p2p::EndpointAddr& addr() const { return addr_; }

  // Closes every connection accepted so far with `code` and `reason`.
  void close_connections(std::uint64_t code, std::string_view reason) {
    for (const auto& c : handler_->connections()) c->close(code, reason);
  }

 private:
  class Handler final : public korvo_p2p::ProtocolHandler {
   public:
    explicit Handler(Script script) : script_(std::move(script)) {}

    std::expected<void, korvo_p2p::Error> accept(
        std::shared_ptr<korvo_p2p::Connection> connection) override {
      {
        std::scoped_lock lock(mu_);
        connections_.push_back(connection);
      }
      while (auto stream = connection->accept_bi()) {
        std::scoped_lock lock(mu_);
        threads_.emplace_back([this, s = std::move(*stream)]() mutable {
          auto request = s.recv->read_to_end(32u << 20, in(kGenerous));
          script_(s, request ? text_of(*request) : std::string());
        });
      }
      return {};
    }

    std::vector<std::shared_ptr<korvo_p2p::Connection>> connections() {
      std::scoped_lock lock(mu_);
      return connections_;
    }

    void join() {
      std::vector<std::thread> threads;
      {
        std::scoped_lock lock(mu_);
        threads.swap(threads_);
        connections_.clear();
      }
      for (auto& t : threads) t.join();
    }

   private:
    const Script script_;
    std::mutex mu_;
    std::vector<std::shared_ptr<korvo_p2p::Connection>> connections_;  // guarded by mu_
    std::vector<std::thread> threads_;                                 // guarded by mu_
  };

  korvo_p2p::EndpointAddr addr_;
  std::shared_ptr<Handler> handler_;
  std::unique_ptr<korvo_p2p::Router> router_;
};

// Writes `text` and finishes; the outcome is not looked at (the reader may be gone).
inline void answer(korvo_p2p::BiStream& stream, std::string_view text) {
  (void)stream.send->write_all(bytes_of(text), in(kGenerous));
  (void)stream.send->finish();
}

enum class Net { Mem, Quic };

inline void PrintTo(Net net, std::ostream* os) { *os << (net == Net::Mem ? "Mem" : "Quic"); }

// Tests that run on both transports. Nodes on QUIC are started as the client starts them, in a
// fresh folder each, bound to 127.0.0.1.
class NodeNetTest : public ::testing::TestWithParam<Net> {
 public:
  static std::string name_of(const ::testing::TestParamInfo<Net>& info) {
    return info.param == Net::Mem ? "Mem" : "Quic";
  }

 protected:
  bool quic() const { return GetParam() == Net::Quic; }

  // A node serving `service` with `config`'s limits.
  Node node(std::shared_ptr<Service> service, NodeConfig config = {}) {
    std::expected<Node, StartError> made = std::unexpected(StartError::endpoint("not started"));
    if (quic()) {
      config.dir = tmp_.path() / std::to_string(next_++);
      config.bind_addr = loopback();
      made = Node::start(std::move(config), std::move(service));
    } else {
      auto endpoint = net_->bind(korvo_p2p::SecretKey::generate(), serve_options(config));
      made = Node::attach(std::move(endpoint), std::move(service), config);
    }
    if (!made) ADD_FAILURE() << made.error().message();
    return std::move(made).value();
  }

  // An endpoint that serves `serve` (nothing by default), as a node's would be bound.
  BareEndpoint bare(korvo_p2p::ServeOptions serve = {}) {
    if (quic()) {
      korvo_p2p::EndpointConfig config;
      config.serve = std::move(serve);
      config.bind_addr = loopback();
      auto endpoint = korvo_p2p::Endpoint::bind(std::move(config)).value();
      return {endpoint, endpoint->addr()};
    }
    auto endpoint = net_->bind(korvo_p2p::SecretKey::generate(), std::move(serve));
    return {endpoint, endpoint->addr()};
  }

  // A scripted peer serving "korvo/tolka/1" as a node does.
  std::unique_ptr<ScriptedPeer> scripted(ScriptedPeer::Script script) {
    return std::make_unique<ScriptedPeer>(bare(serve_options({})), std::move(script));
  }

  korvo_testing::TempDir tmp_;
  std::shared_ptr<korvo_p2p::MemNetwork> net_ = korvo_p2p::MemNetwork::create();
  int next_ = 0;
};

inline const auto kBothNets = ::testing::Values(Net::Mem, Net::Quic);

}  // namespace korvo_client::tolka::node::testing
