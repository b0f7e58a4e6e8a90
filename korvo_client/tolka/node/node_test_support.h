// korvo_client/tolka/node/node_test_support.h — what the node's tests share: nodes and bare
// endpoints on either transport (the in-process one, or QUIC on 127.0.0.1), a service answering
// from a table of methods, and a scripted peer that answers each stream with whatever bytes a
// test wants, when it wants.
//   class CallTest : public NodeNetTest {};
//   INSTANTIATE_TEST_SUITE_P(Net, CallTest, kBothNets, NodeNetTest::name_of);
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo_client/json.h"
#include "korvo_client/tolka/node/node.h"
#include "testing/temp_dir.h"

namespace korvo_p2p {
class MemNetwork;
class Router;
}  // namespace korvo_p2p

namespace korvo_client::tolka::node {

// How a failed check shows a call's error.
void PrintTo(const CallError& e, std::ostream* os);

}  // namespace korvo_client::tolka::node

// Checking a watch's next value with EXPECT_EQ compiles the variant's comparison and the printers
// of all its alternatives; they are compiled once, in node_test_support.cpp, instead of in each
// test file that checks one.
extern template ::testing::AssertionResult testing::internal::CmpHelperEQ(
    const char*, const char*, const korvo_client::tolka::node::WatchNext&,
    const korvo_client::tolka::node::WatchNext&);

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

// 127.0.0.1, any port.
korvo_p2p::UdpEndpoint loopback();

inline std::uint64_t calls() { return idle::read(kCalls); }
inline std::uint64_t dials() { return idle::read(kDials); }

// Answers the methods it was given; any other is refused as "unknown_method". Remembers who
// asked what.
class TableService final : public Service {
 public:
  using Handler = std::function<std::expected<Json, wire::WireError>(const Json& params)>;

  TableService();
  ~TableService() override;

  TableService& on(std::string method, Handler handler);

  std::string debug_text() const override { return "TableService"; }

  std::expected<Json, wire::WireError> handle(const std::string& peer, const std::string& method,
                                              const Json& params) override;

  // (peer, method) of every request, in arrival order.
  std::vector<std::pair<std::string, std::string>> asked() const;

 private:
  std::map<std::string, Handler> handlers_;  // fixed before the node serves
  mutable std::mutex mu_;
  std::vector<std::pair<std::string, std::string>> asked_;  // guarded by mu_
};

// A service with "health", answering {"name":"test"}.
std::shared_ptr<TableService> health_service();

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

  ScriptedPeer(BareEndpoint bare, Script script);
  ~ScriptedPeer();

  const korvo_p2p::EndpointAddr& addr() const { return addr_; }

  // Closes every connection accepted so far with `code` and `reason`.
  void close_connections(std::uint64_t code, std::string_view reason);

 private:
  class Handler;

  korvo_p2p::EndpointAddr addr_;
  std::shared_ptr<Handler> handler_;
  std::unique_ptr<korvo_p2p::Router> router_;
};

// Writes `text` and finishes; the outcome is not looked at (the reader may be gone).
void answer(korvo_p2p::BiStream& stream, std::string_view text);

enum class Net { Mem, Quic };

void PrintTo(Net net, std::ostream* os);

// Tests that run on both transports. Nodes on QUIC are started as the client starts them, in a
// fresh folder each, bound to 127.0.0.1.
class NodeNetTest : public ::testing::TestWithParam<Net> {
 public:
  static std::string name_of(const ::testing::TestParamInfo<Net>& info);

 protected:
  NodeNetTest();
  ~NodeNetTest() override;

  bool quic() const { return GetParam() == Net::Quic; }

  // A node serving `service` with `config`'s limits.
  Node node(std::shared_ptr<Service> service, NodeConfig config = {});

  // An endpoint that serves `serve` (nothing by default), as a node's would be bound.
  BareEndpoint bare(korvo_p2p::ServeOptions serve = {});

  // A scripted peer serving "korvo/tolka/1" as a node does.
  std::unique_ptr<ScriptedPeer> scripted(ScriptedPeer::Script script);

  korvo_testing::TempDir tmp_;
  std::shared_ptr<korvo_p2p::MemNetwork> net_;
  int next_ = 0;
};

inline const auto kBothNets = ::testing::Values(Net::Mem, Net::Quic);

}  // namespace korvo_client::tolka::node::testing
