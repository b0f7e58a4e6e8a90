// korvo_p2p/transport_contract_steps.h — the steps the transport contract's tests share: a
// pair of endpoints of the transport under test, closed when the test ends, a connection
// dialled and accepted on it, and the waits a test leaves to threads of their own.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_p2p/p2p_test_support.h"
#include "korvo_p2p/transport_contract.h"

namespace korvo_p2p::testing {

std::string text(const std::vector<std::uint8_t>& b);

ServeOptions serving(std::vector<std::string> alpns, std::uint32_t max_streams = 100,
                     AdmissionHook admission = {});

// The pair of one test, closed when the test ends so that no endpoint outlives it.
struct Pair : TransportPair {
  ~Pair();
};

// The transport under test's pair, serving `serve`.
Pair make_pair(ServeOptions serve);

// A connected pair of connection handles: the client's and the server's view of one connection.
struct Connected {
  std::shared_ptr<Connection> client;
  std::shared_ptr<Connection> server;
};

Connected connect_both(const Pair& pair, std::string_view alpn = kAlpn);

bool timed_out(const Error& e);

// Waits of up to kGenerous on a thread of their own, so that the test can end them from its own.
std::future<std::expected<std::shared_ptr<Connection>, Error>> accept_later(
    StreamEndpoint& endpoint);
std::future<std::expected<BiStream, Error>> accept_bi_later(Connection& connection);
std::future<std::expected<std::size_t, Error>> read_some_later(RecvStream& stream,
                                                               std::span<std::uint8_t> out);

// `work` on a thread of its own, beside the test's: a peer that must run while the test's own
// thread waits. The second one's result is the text of what went wrong, empty when nothing did.
std::future<void> beside(std::function<void()> work);
std::future<std::string> beside_reporting(std::function<std::string()> work);

template <class T>
std::string describe(const std::expected<T, Error>& r) {
  return r ? std::string("success") : r.error().message();
}

}  // namespace korvo_p2p::testing
