// korvo_p2p/quic_contract_test.cpp — the stream-transport contract run on the QUIC endpoint:
// two endpoints on 127.0.0.1 speaking over real UDP sockets.
#include <asio/ip/address_v4.hpp>

#include "korvo_p2p/endpoint.h"
#include "korvo_p2p/transport_contract.h"

namespace korvo_p2p::testing {
namespace {

// Supplies the shared transport contract suite with a factory that binds two loopback endpoints
// per call, the server with the caller's serve options and the client with default ones, and
// returns the first bind error instead of a pair.
EndpointConfig loopback(ServeOptions serve) {
  EndpointConfig config;
  config.serve = std::move(serve);
  // Port 0 has the system pick a free port, so both endpoints can bind on the same address.
  config.bind_addr = asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0);
  config.thread_name = "korvo-p2p-test";
  return config;
}

TransportUnderTest quic_transport() {
  return {"quic", [](ServeOptions serve) -> std::expected<TransportPair, Error> {
            auto server = Endpoint::bind(loopback(std::move(serve)));
            if (!server) return std::unexpected(server.error());
            auto client = Endpoint::bind(loopback({}));
            if (!client) return std::unexpected(client.error());
            // Asked of the bound server, since the config holds only port 0.
            EndpointAddr addr = (*server)->addr();
            return TransportPair{*server, *client, std::move(addr)};
          }};
}

INSTANTIATE_TEST_SUITE_P(Quic, TransportContract, ::testing::Values(quic_transport()),
                         TransportContract::name_of);

}  // namespace
}  // namespace korvo_p2p::testing
