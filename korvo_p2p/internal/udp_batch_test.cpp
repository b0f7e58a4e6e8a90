// Tests of the batched UDP calls on real loopback sockets: a run of packets must arrive as the
// same packets whether it left as one segmented send or one message each.
#include "korvo_p2p/internal/udp_batch.h"

#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <vector>

namespace korvo_p2p::internal {
namespace {

using Udp = asio::ip::udp;

Udp::socket loopback_socket(asio::io_context& io) {
  Udp::socket s(io, Udp::endpoint(asio::ip::address_v4::loopback(), 0));
  s.non_blocking(true);
  return s;
}

// Reads until `want` datagrams came or a second passes without one.
std::vector<std::vector<std::uint8_t>> receive(UdpReceiveBatch& rx, Udp::socket& s,
                                               std::size_t want, Udp::endpoint& from) {
  std::vector<std::vector<std::uint8_t>> got;
  while (got.size() < want) {
    pollfd p{s.native_handle(), POLLIN, 0};
    if (::poll(&p, 1, 1000) != 1) break;
    for (const auto& d : rx.read(s.native_handle())) {
      got.emplace_back(d.bytes.begin(), d.bytes.end());
      from = d.from;
    }
  }
  return got;
}

TEST(UdpBatch, ARunArrivesAsItsPacketsWithOrWithoutSegmentation) {
  const struct {
    const char* name;
    bool segmented;
    bool offload;
  } kCases[] = {{"segmented send, coalesced receive", true, true},
                {"segmented send, plain receive", true, false},
                {"one message per packet", false, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    asio::io_context io;
    auto tx = loopback_socket(io);
    auto rx_socket = loopback_socket(io);
    if (c.offload) enable_receive_offload(rx_socket.native_handle());
    // Three full packets and a short last one, each filled with its index.
    constexpr std::size_t kSegment = 1200;
    std::vector<std::uint8_t> run;
    for (std::uint8_t i = 0; i < 4; ++i) run.insert(run.end(), i == 3 ? 300 : kSegment, i);
    bool segmented = c.segmented;
    send_run(tx.native_handle(), rx_socket.local_endpoint(), run, kSegment, segmented);

    UdpReceiveBatch rx;
    Udp::endpoint from;
    const auto got = receive(rx, rx_socket, 4, from);
    ASSERT_EQ(got.size(), 4u);
    for (std::uint8_t i = 0; i < 4; ++i) {
      EXPECT_EQ(got[i], std::vector<std::uint8_t>(i == 3 ? 300 : kSegment, i));
    }
    EXPECT_EQ(from, tx.local_endpoint());
  }
}

TEST(UdpBatch, NothingWaitingReadsAsAnEmptyBatch) {
  asio::io_context io;
  auto s = loopback_socket(io);
  UdpReceiveBatch rx;
  EXPECT_TRUE(rx.read(s.native_handle()).empty());
}

}  // namespace
}  // namespace korvo_p2p::internal
