/*
 * Runs a Router over an in-process network and checks it from the client's side. RouterNet binds a
 * server endpoint with the ALPNs under test and a client that dials it; `call` then sends one
 * request on a new stream, which EchoHandler answers on the connection's thread. The handler
 * counts its calls and records thread names, so a test can compare what the client saw with what
 * the router ran. A reply doubles as synchronisation: once it arrives, the handler is known to be
 * running.
 */
#include "korvo_p2p/router.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "korvo_p2p/keys.h"
#include "korvo_p2p/mem_transport.h"
#include "korvo_p2p/p2p_test_support.h"
#include "korvo_client/threads_test_support.h"

namespace korvo_p2p {
namespace {

using namespace std::chrono_literals;
using korvo_client::testing::settled_threads_named;
using korvo_client::testing::threads_named;

// Linux limits a thread name to 15 characters plus the terminator, which is why the buffer has 16
// bytes. Names set by these tests must fit: "korvo-tolka-net" uses exactly 15.
std::string current_thread_name() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

// Answers each stream with its prefix and the request, until the connection ends.
class EchoHandler final : public ProtocolHandler {
 public:
  explicit EchoHandler(std::string prefix) : prefix_(std::move(prefix)) {}

  std::expected<void, Error> accept(std::shared_ptr<Connection> conn) override {
    {
      // One handler object may serve several connections at once, so the list needs the lock. The
      // name is stored before the first stream is taken, so a client that has a reply will find it
      // in threads().
      std::scoped_lock lock(mu_);
      threads_.push_back(current_thread_name());
    }
    while (auto bi = conn->accept_bi()) {
      // Waits for the client to finish its sending side. A request that fails to read or exceeds
      // 1024 bytes gets no reply, and the loop goes on to the next stream.
      auto request = bi->recv->read_to_end(1024, in(kGenerous));
      if (!request) continue;
      const std::string reply = prefix_ + std::string(request->begin(), request->end());
      (void)bi->send->write_all(bytes(reply), in(kGenerous));
      (void)bi->send->finish();
    }
    // Reached only when accept_bi fails, so the count tells how many connection threads have left
    // their loop.
    ++returned_;
    return {};
  }
  void shutdown() override { ++shutdowns_; }

  std::vector<std::string> threads() {
    std::scoped_lock lock(mu_);
    return threads_;
  }
  int shutdowns() const { return shutdowns_; }
  int returned() const { return returned_; }

 private:
  const std::string prefix_;
  std::mutex mu_;
  std::vector<std::string> threads_;  // guarded by mu_
  // Atomic because the test thread reads the counters that connection and shutdown calls change.
  std::atomic<int> shutdowns_{0};
  std::atomic<int> returned_{0};
};

class FailingHandler final : public ProtocolHandler {
 public:
  std::expected<void, Error> accept(std::shared_ptr<Connection>) override {
    // The error makes Router::serve close the connection with code 0 and an empty reason.
    return std::unexpected(Error::invalid("not today"));
  }
};

// A server serving `alpns` on an in-process network, and a client to dial it.
struct RouterNet {
  // Must stay declared before `client`, whose initializer already uses it; members are initialized
  // in declaration order.
  std::shared_ptr<MemNetwork> network = MemNetwork::create();
  std::shared_ptr<MemEndpoint> server;
  std::shared_ptr<MemEndpoint> client = network->bind(SecretKey::generate(), {});

  explicit RouterNet(std::vector<std::string> alpns) {
    ServeOptions serve;
    serve.alpns = std::move(alpns);
    server = network->bind(SecretKey::generate(), std::move(serve));
  }

  // Returns null after recording a failure, so callers assert on the result before using it.
  std::shared_ptr<Connection> dial(std::string_view alpn) {
    auto conn = client->connect(server->addr(), alpn, in(kGenerous));
    EXPECT_TRUE(conn.has_value()) << conn.error().message();
    return conn ? *conn : nullptr;
  }
};

// One request and its reply on a new stream, or the error's text.
std::string call(Connection& conn, std::string_view request) {
  auto bi = conn.open_bi(in(kGenerous));
  if (!bi) return bi.error().message();
  if (auto w = bi->send->write_all(bytes(request), in(kGenerous)); !w) return w.error().message();
  // The finish has to come before the read: EchoHandler replies only after it has read the request
  // to its end.
  if (auto f = bi->send->finish(); !f) return f.error().message();
  auto reply = bi->recv->read_to_end(1024, in(kGenerous));
  if (!reply) return reply.error().message();
  return {reply->begin(), reply->end()};
}

TEST(Router, HandsEachAlpnToItsHandlerOnANamedThread) {
  RouterNet net({"korvo/test/a", "korvo/test/b"});
  auto a = std::make_shared<EchoHandler>("a:");
  auto b = std::make_shared<EchoHandler>("b:");
  auto router = RouterBuilder(net.server, {.accept_thread = "korvo-test-acc",
                                           .connection_thread = "korvo-tolka-net"})
                    .accept("korvo/test/a", a)
                    .accept("korvo/test/b", b)
                    .spawn();
  ASSERT_TRUE(router.has_value()) << router.error().message();

  auto on_a = net.dial("korvo/test/a");
  auto on_b = net.dial("korvo/test/b");
  ASSERT_TRUE(on_a && on_b);
  EXPECT_EQ(call(*on_a, "x"), "a:x");
  EXPECT_EQ(call(*on_b, "y"), "b:y");
  EXPECT_EQ(call(*on_a, "z"), "a:z");  // streams keep coming on the same connection
  // Two streams were answered on this connection, yet there is one entry, because the router calls
  // accept once per connection and not per stream.
  EXPECT_EQ(a->threads(), std::vector<std::string>{"korvo-tolka-net"});
  EXPECT_EQ(b->threads(), std::vector<std::string>{"korvo-tolka-net"});
  EXPECT_EQ(threads_named("korvo-test-acc"), 1);
}

TEST(Router, AFailingHandlerOrAMissingOneEndsOnlyThatConnection) {
  RouterNet net({"korvo/test/fail", "korvo/test/echo", "korvo/test/unhandled"});
  auto echo = std::make_shared<EchoHandler>("");
  auto router = RouterBuilder(net.server)
                    .accept("korvo/test/fail", std::make_shared<FailingHandler>())
                    .accept("korvo/test/echo", echo)
                    .spawn();
  ASSERT_TRUE(router.has_value()) << router.error().message();

  // Opened before the failing connections and used after them, so it shows that their end leaves a
  // running handler alone.
  auto good = net.dial("korvo/test/echo");
  ASSERT_TRUE(good);
  // The two ALPNs take different paths: the first is closed in serve after the handler's error,
  // the second in the accept loop because no handler is found. The server offers the second ALPN
  // too, so its dial succeeds and the router does the closing.
  for (const char* alpn : {"korvo/test/fail", "korvo/test/unhandled"}) {
    SCOPED_TRACE(alpn);
    auto bad = net.dial(alpn);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->closed(), (CloseReason{CloseReason::Origin::Peer, 0, ""}));
  }
  EXPECT_EQ(call(*good, "still here"), "still here");
}

TEST(Router, ShutdownStopsHandlersClosesTheEndpointAndJoinsEveryThread) {
  RouterNet net({"korvo/test/a", "korvo/test/b"});
  auto echo = std::make_shared<EchoHandler>("");
  auto router = RouterBuilder(net.server, {.accept_thread = "korvo-test-acc",
                                           .connection_thread = "korvo-test-conn"})
                    .accept("korvo/test/a", echo)
                    .accept("korvo/test/b", echo)
                    .spawn();
  ASSERT_TRUE(router.has_value()) << router.error().message();
  auto idle_a = net.dial("korvo/test/a");
  auto idle_b = net.dial("korvo/test/b");
  ASSERT_TRUE(idle_a && idle_b);
  // These replies prove that both handlers are inside accept before shutdown starts. Without them
  // a connection could still be waiting in the accept loop, be closed there, and leave returned()
  // below 2.
  EXPECT_EQ(call(*idle_a, "1"), "1");
  EXPECT_EQ(call(*idle_b, "2"), "2");

  (*router)->shutdown();
  // Both handlers were waiting for a stream; shutdown returned only after their threads ended.
  EXPECT_EQ(echo->returned(), 2);
  EXPECT_EQ(echo->shutdowns(), 1);  // one handler object under two ALPNs
  EXPECT_EQ(settled_threads_named("korvo-test-acc", 0), 0);
  EXPECT_EQ(settled_threads_named("korvo-test-conn", 0), 0);
  EXPECT_EQ(idle_a->closed().origin, CloseReason::Origin::Peer);
  // Asks the endpoint directly, since shutdown has to close it and not just stop the router's own
  // loop.
  auto accept = net.server->accept(in(kGenerous));
  ASSERT_FALSE(accept.has_value());
  EXPECT_TRUE(accept.error().is<Error::Closed>());
  (*router)->shutdown();  // a second shutdown is harmless
}

TEST(Router, ThreadsOfEndedConnectionsAreJoinedWhileServing) {
  RouterNet net({"korvo/test/a"});
  auto echo = std::make_shared<EchoHandler>("");
  auto router =
      RouterBuilder(net.server, {.accept_thread = "korvo-test-acc", .connection_thread = "reap-me"})
          .accept("korvo/test/a", echo)
          .spawn();
  ASSERT_TRUE(router.has_value()) << router.error().message();
  constexpr int kConnections = 20;
  for (int i = 0; i < kConnections; ++i) {
    auto conn = net.dial("korvo/test/a");
    ASSERT_TRUE(conn);
    EXPECT_EQ(call(*conn, "x"), "x");
    // Ends the handler's accept_bi loop, after which serve puts the thread's id on the finished
    // list.
    conn->close(0, "bye");
  }
  // Reaping happens only when the accept loop receives another connection. This one forces such a
  // turn after the twentieth close, and its reply shows that the turn has got past reap.
  auto last = net.dial("korvo/test/a");
  ASSERT_TRUE(last);
  EXPECT_EQ(call(*last, "x"), "x");
  // Without reaping all 21 would still exist; a few may not have noticed their close yet.
  EXPECT_LT(threads_named("reap-me"), kConnections / 2);
}

}  // namespace
}  // namespace korvo_p2p
