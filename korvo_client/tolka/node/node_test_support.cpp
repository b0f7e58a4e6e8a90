// korvo_client/tolka/node/node_test_support.cpp — the node tests' shared fixtures, compiled once
// for every test file instead of inline in each.
#include "korvo_client/tolka/node/node_test_support.h"

#include <asio/ip/address_v4.hpp>
#include <asio/ip/udp.hpp>
#include <thread>

#include "korvo_p2p/endpoint.h"
#include "korvo_p2p/mem_transport.h"
#include "korvo_p2p/router.h"

namespace korvo_client::tolka::node {

// GoogleTest finds this by the namespace of its argument, so it has to stay in the namespace of
// `CallError`. `refusal()` is dereferenced only in the case for a refused call.
void PrintTo(const CallError& e, std::ostream* os) {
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

// The other half of the header's `extern template`: test files that compare a `WatchNext` do not
// instantiate this themselves and would fail to link without it.
template ::testing::AssertionResult testing::internal::CmpHelperEQ(
    const char*, const char*, const korvo_client::tolka::node::WatchNext&,
    const korvo_client::tolka::node::WatchNext&);

namespace korvo_client::tolka::node::testing {

korvo_p2p::UdpEndpoint loopback() { return {asio::ip::address_v4::loopback(), 0}; }

TableService::TableService() = default;
TableService::~TableService() = default;

TableService& TableService::on(std::string method, Handler handler) {
  // A second handler for the same method replaces the first. The map has no lock, so every `on`
  // must come before the service is handed to a node.
  handlers_[std::move(method)] = std::move(handler);
  return *this;
}

std::expected<Json, wire::WireError> TableService::handle(const std::string& peer,
                                                          const std::string& method,
                                                          const Json& params) {
  {
    // The lock covers only the note of who asked. It is released before the handler runs, so a
    // handler that blocks does not hold up `asked` or other requests. Unknown methods are noted
    // too, since the lookup comes later.
    std::scoped_lock lock(mu_);
    asked_.emplace_back(peer, method);
  }
  const auto it = handlers_.find(method);
  if (it == handlers_.end()) return std::unexpected(wire::WireError("unknown_method", method));
  return it->second(params);
}

std::vector<std::pair<std::string, std::string>> TableService::asked() const {
  std::scoped_lock lock(mu_);
  // A copy made under the lock, so the caller can read it while requests still come in.
  return asked_;
}

std::shared_ptr<TableService> health_service() {
  auto service = std::make_shared<TableService>();
  service->on("health", [](const Json&) { return Json{{"name", "test"}}; });
  return service;
}

class ScriptedPeer::Handler final : public korvo_p2p::ProtocolHandler {
 public:
  explicit Handler(Script script) : script_(std::move(script)) {}

  std::expected<void, korvo_p2p::Error> accept(
      std::shared_ptr<korvo_p2p::Connection> connection) override {
    {
      std::scoped_lock lock(mu_);
      // Kept so that `close_connections` can reach it; the list also holds connections that have
      // since closed, until `join` clears it.
      connections_.push_back(connection);
    }
    while (auto stream = connection->accept_bi()) {
      // Taken only once a stream has arrived and released at the end of each pass, so the wait in
      // `accept_bi` does not hold it.
      std::scoped_lock lock(mu_);
      threads_.emplace_back([this, s = std::move(*stream)]() mutable {
        auto request = s.recv->read_to_end(32u << 20, in(kGenerous));
        // The script runs even when the read failed, was over 32 MiB or took longer than 20 s. It
        // then gets an empty string, which looks the same as an empty request.
        script_(s, request ? text_of(*request) : std::string());
      });
    }
    return {};
  }

  // Returns a copy, so the caller can close the connections without holding the lock.
  std::vector<std::shared_ptr<korvo_p2p::Connection>> connections() {
    std::scoped_lock lock(mu_);
    return connections_;
  }

  void join() {
    std::vector<std::thread> threads;
    {
      std::scoped_lock lock(mu_);
      // The threads are moved out and joined after the lock is released; an `accept` that still
      // needs the lock can then finish instead of waiting on the join.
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

ScriptedPeer::ScriptedPeer(BareEndpoint bare, Script script)
    : addr_(std::move(bare.addr)), handler_(std::make_shared<Handler>(std::move(script))) {
  auto router = korvo_p2p::RouterBuilder(std::move(bare.endpoint))
                    .accept(std::string(kAlpn), handler_)
                    .spawn();
  // GoogleTest's ASSERT macros cannot be used in a constructor, so the failure is recorded and the
  // next line guards the access.
  EXPECT_TRUE(router.has_value());
  if (router) router_ = std::move(*router);
}

ScriptedPeer::~ScriptedPeer() {
  router_.reset();  // ends every connection, so every script's writes and waits end
  // Must follow the reset: joined first, a script waiting on a live connection could hold up the
  // destructor.
  handler_->join();
}

void ScriptedPeer::close_connections(std::uint64_t code, std::string_view reason) {
  // Works on the list as it is now; a connection accepted afterwards stays open.
  for (const auto& c : handler_->connections()) c->close(code, reason);
}

void answer(korvo_p2p::BiStream& stream, std::string_view text) {
  (void)stream.send->write_all(bytes_of(text), in(kGenerous));
  (void)stream.send->finish();
}

void PrintTo(Net net, std::ostream* os) { *os << (net == Net::Mem ? "Mem" : "Quic"); }

std::string NodeNetTest::name_of(const ::testing::TestParamInfo<Net>& info) {
  return info.param == Net::Mem ? "Mem" : "Quic";
}

// Made for both transports, though only the in-process branches use it.
NodeNetTest::NodeNetTest() : net_(korvo_p2p::MemNetwork::create()) {}
NodeNetTest::~NodeNetTest() = default;

Node NodeNetTest::node(std::shared_ptr<Service> service, NodeConfig config) {
  // `Node` has no default constructor, so the result starts as an error until one of the branches
  // replaces it.
  std::expected<Node, StartError> made = std::unexpected(StartError::endpoint("not started"));
  if (quic()) {
    // Numbered folders, "0", "1" and so on, keep the nodes of one test from sharing a key file and
    // so an ID.
    config.dir = tmp_.path() / std::to_string(next_++);
    config.bind_addr = loopback();
    made = Node::start(std::move(config), std::move(service));
  } else {
    // `config` is not moved in this branch because `attach` still needs it for the limits.
    auto endpoint = net_->bind(korvo_p2p::SecretKey::generate(), serve_options(config));
    made = Node::attach(std::move(endpoint), std::move(service), config);
  }
  if (!made) ADD_FAILURE() << made.error().message();
  // After a failed start `value()` throws, so the test stops here with the message above already
  // recorded.
  return std::move(made).value();
}

BareEndpoint NodeNetTest::bare(korvo_p2p::ServeOptions serve) {
  if (quic()) {
    korvo_p2p::EndpointConfig config;
    config.serve = std::move(serve);
    config.bind_addr = loopback();
    // `value()` throws if the bind fails, which ends the test without a usable endpoint being
    // returned.
    auto endpoint = korvo_p2p::Endpoint::bind(std::move(config)).value();
    return {endpoint, endpoint->addr()};
  }
  auto endpoint = net_->bind(korvo_p2p::SecretKey::generate(), std::move(serve));
  return {endpoint, endpoint->addr()};
}

std::unique_ptr<ScriptedPeer> NodeNetTest::scripted(ScriptedPeer::Script script) {
  return std::make_unique<ScriptedPeer>(bare(serve_options({})), std::move(script));
}

}  // namespace korvo_client::tolka::node::testing
