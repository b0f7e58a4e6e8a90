// korvo_p2p/transport_contract.h — the one test suite of the stream-transport contract
// (transport.h), run against every implementation. The tests live in transport_contract_test.cpp;
// a transport joins the suite by instantiating it with a factory in its own test file:
//   INSTANTIATE_TEST_SUITE_P(Quic, TransportContract,
//                            ::testing::Values(TransportUnderTest{"quic", make_quic_pair}),
//                            TransportContract::name_of);
//
// What the suite expects beyond transport.h, so that both transports agree:
// - a dial of an ALPN the server does not serve, or of an id that the address does not hold,
//   fails with `Error::Handshake` (within a few seconds on loopback);
// - a peer refused by admission either fails `connect` with `Error::Closed`, or gets a connection
//   whose `closed()` gives the refusal; either way with origin `Peer` and the hook's code and
//   reason exactly;
// - a writer whose reader does not read is held back well before 32 MiB (`kBeyondAnyWindow`).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "korvo_p2p/addr.h"
#include "korvo_p2p/error.h"
#include "korvo_p2p/transport.h"

namespace korvo_p2p::testing {

// A fresh pair of endpoints for one test; both are closed and dropped when it ends.
struct TransportPair {
  std::shared_ptr<StreamEndpoint> server;  // serves the options the test gave
  std::shared_ptr<StreamEndpoint> client;  // serves nothing (default options, no ALPN)
  EndpointAddr server_addr;                // what the client dials to reach the server
};

struct TransportUnderTest {
  std::string name;  // the instantiation's label: letters, digits and '_' only
  // Binds a server with `server_serve` and a client, both on 127.0.0.1 where sockets are used.
  std::function<std::expected<TransportPair, Error>(ServeOptions server_serve)> make;

  friend void PrintTo(const TransportUnderTest& t, std::ostream* os) { *os << t.name; }
};

// More bytes than any stream window of either transport: a writer must block before this.
inline constexpr std::size_t kBeyondAnyWindow = 32u << 20;

class TransportContract : public ::testing::TestWithParam<TransportUnderTest> {
 public:
  static std::string name_of(const ::testing::TestParamInfo<TransportUnderTest>& info) {
    return info.param.name;
  }
};

}  // namespace korvo_p2p::testing
