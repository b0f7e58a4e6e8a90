/*
 * Drives ConnectionCache with dial functions that build in-memory connections carrying a serial
 * number, so a test can tell from the serial which dial produced what get() returned. The dial
 * functions run synchronously inside get() and also count their calls, which separates a cache hit
 * from a new dial. Closing a fake sets its close reason, and that is what sends the next get()
 * back to the dial function. The last test runs two callers on threads of their own and orders
 * them with a latch and a shared future, so its outcome does not depend on scheduling.
 */
#include "korvo_p2p/connection_cache.h"

#include <gtest/gtest.h>
#include <asio/ip/udp.hpp>

#include <atomic>
#include <future>
#include <latch>
#include <mutex>
#include <optional>
#include <thread>

namespace korvo_p2p {
namespace {

// A connection that only knows its serial number and whether it was closed.
class FakeConnection final : public Connection {
 public:
  FakeConnection(EndpointId remote, int serial) : remote_(remote), serial_(serial) {}

  int serial() const { return serial_; }

  const EndpointId& remote_id() const override { return remote_; }
  const std::string& alpn() const override { return alpn_; }
  std::expected<BiStream, Error> open_bi(Deadline) override {
    return std::unexpected(Error::invalid("no streams here"));
  }
  std::expected<BiStream, Error> accept_bi(Deadline) override {
    return std::unexpected(Error::invalid("no streams here"));
  }
  // The first close wins: a later one leaves the stored code and reason as they were.
  void close(std::uint64_t code, std::string_view reason) override {
    std::scoped_lock lock(mu_);
    if (!reason_) reason_ = CloseReason{CloseReason::Origin::Local, code, std::string(reason)};
  }
  std::optional<CloseReason> close_reason() const override {
    std::scoped_lock lock(mu_);
    return reason_;
  }
  // Does not wait for a close: on a connection that is still open it returns a default CloseReason
  // at once.
  CloseReason closed() override { return close_reason().value_or(CloseReason{}); }

 private:
  const EndpointId remote_;
  const int serial_;
  const std::string alpn_ = "korvo/test/1";
  mutable std::mutex mu_;
  std::optional<CloseReason> reason_;  // guarded by mu_
};

// Gives -1 for a failed dial, which no connection here carries because serials start at 1. The
// cast is valid only while the dial functions in these tests make nothing but FakeConnection.
int serial_of(const std::expected<std::shared_ptr<Connection>, Error>& c) {
  return c ? static_cast<FakeConnection&>(**c).serial() : -1;
}

EndpointAddr addr_of(const EndpointId& id) { return EndpointAddr{id, std::nullopt, {}}; }

// Counts dials and hands out connections numbered 1, 2, ...
struct Dialler {
  std::atomic<int> dials{0};
  ConnectionCache::Dial fn() {
    // The function holds a pointer to this Dialler, so the Dialler must outlive the cache; the
    // tests declare it first for that reason. The pre-increment makes the serial equal to the
    // number of dials so far.
    return [this](const EndpointAddr& a,
                  Deadline) -> std::expected<std::shared_ptr<Connection>, Error> {
      return std::make_shared<FakeConnection>(a.id, ++dials);
    };
  }
};

TEST(ConnectionCache, ReusesAnOpenConnectionAndRedialsAClosedOne) {
  Dialler d;
  ConnectionCache cache(d.fn());
  const EndpointId peer = SecretKey::generate().public_id();
  EndpointAddr hinted = addr_of(peer);
  hinted.direct.push_back(asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 4242));

  auto first = cache.get(addr_of(peer));
  EXPECT_EQ(serial_of(first), 1);
  // The id alone is the key: another address hint shares the connection.
  EXPECT_EQ(serial_of(cache.get(hinted)), 1);
  EXPECT_EQ(d.dials, 1);

  (*first)->close(0, "gone");
  auto second = cache.get(addr_of(peer));
  EXPECT_EQ(serial_of(second), 2);
  EXPECT_EQ(d.dials, 2);
  // Compares the pointers, so the cache must hold the very object that was returned.
  EXPECT_EQ(cache.cached(peer), *second);

  // Another peer has an entry of its own.
  EXPECT_EQ(serial_of(cache.get(addr_of(SecretKey::generate().public_id()))), 3);
  // Still 2 after dial 3 went to the other peer, so that insert left this entry alone.
  EXPECT_EQ(serial_of(cache.get(addr_of(peer))), 2);
}

TEST(ConnectionCache, ForgetDropsTheEntryButNotTheConnection) {
  Dialler d;
  ConnectionCache cache(d.fn());
  const EndpointId peer = SecretKey::generate().public_id();
  auto held = cache.get(addr_of(peer));
  ASSERT_TRUE(held.has_value());
  cache.forget(peer);
  cache.forget(SecretKey::generate().public_id());  // nothing cached: nothing happens
  EXPECT_EQ(cache.cached(peer), nullptr);
  EXPECT_EQ((*held)->close_reason(), std::nullopt);
  EXPECT_EQ(serial_of(cache.get(addr_of(peer))), 2);
}

TEST(ConnectionCache, AFailedDialIsReturnedAndCachesNothing) {
  int dials = 0;
  ConnectionCache cache(
      [&](const EndpointAddr&, Deadline) -> std::expected<std::shared_ptr<Connection>, Error> {
        ++dials;
        return std::unexpected(Error::Handshake{"peer is not who was dialled"});
      });
  const EndpointId peer = SecretKey::generate().public_id();
  // The second round shows that the error was not remembered: had it been, dials would stop at 1.
  for (int i = 0; i < 2; ++i) {
    auto conn = cache.get(addr_of(peer));
    ASSERT_FALSE(conn.has_value());
    EXPECT_EQ(conn.error().message(), "handshake failed: peer is not who was dialled");
  }
  EXPECT_EQ(dials, 2);
  EXPECT_EQ(cache.cached(peer), nullptr);
}

TEST(ConnectionCache, TwoFirstCallsDialAtOnceAndTheLaterInsertWins) {
  std::atomic<int> dials{0};
  std::latch both_dialling(2);
  std::promise<void> first_inserted;
  auto first_done = first_inserted.get_future().share();
  ConnectionCache cache(
      [&](const EndpointAddr& a, Deadline) -> std::expected<std::shared_ptr<Connection>, Error> {
        const int serial = ++dials;
        // Both dials are in flight together: the cache's lock is not held across a dial.
        both_dialling.arrive_and_wait();
        // Dial 2 is held back until the caller with serial 1 has returned from get(), so the
        // insert of connection 1 is already done and that of 2 is the later one.
        if (serial == 2) first_done.wait();
        return std::make_shared<FakeConnection>(a.id, serial);
      });
  const EndpointId peer = SecretKey::generate().public_id();
  auto caller = [&] {
    auto conn = cache.get(addr_of(peer));
    // Just one caller can see serial 1, which matters because a promise may be set only once.
    if (serial_of(conn) == 1) first_inserted.set_value();
    return serial_of(conn);
  };
  auto one = std::async(std::launch::async, caller);
  auto two = std::async(std::launch::async, caller);
  const int a = one.get(), b = two.get();
  // Which thread gets which serial is not fixed, so the sum is checked: 1 + 2 = 3.
  EXPECT_EQ(a + b, 3);  // each call got its own connection
  ASSERT_NE(cache.cached(peer), nullptr);
  EXPECT_EQ(static_cast<FakeConnection&>(*cache.cached(peer)).serial(), 2);
  EXPECT_EQ(serial_of(cache.get(addr_of(peer))), 2);
  EXPECT_EQ(dials, 2);
}

}  // namespace
}  // namespace korvo_p2p
