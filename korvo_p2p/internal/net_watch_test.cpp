// Tests of the address watch: which netlink messages count as a change, and that the routing
// socket opens here (changing the machine's addresses is not a test's to do).
#include "korvo_p2p/internal/net_watch.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <cstring>
#include <vector>

namespace korvo_p2p::internal {
namespace {

// One netlink message of `type` with a body of `body` bytes, padded as the kernel pads it.
std::vector<std::uint8_t> message(std::uint16_t type, std::size_t body = sizeof(ifaddrmsg)) {
  nlmsghdr h{};
  h.nlmsg_len = static_cast<std::uint32_t>(NLMSG_LENGTH(body));
  h.nlmsg_type = type;
  std::vector<std::uint8_t> out(NLMSG_SPACE(body));
  std::memcpy(out.data(), &h, sizeof h);
  return out;
}

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(NetWatch, OnlyAnAddressAddedOrRemovedIsAChange) {
  const auto added = message(RTM_NEWADDR);
  auto lying = added;
  const std::uint32_t too_long = 4096;
  std::memcpy(lying.data(), &too_long, sizeof too_long);
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool change;
  } kCases[] = {
      {"an address added", added, true},
      {"an address removed", message(RTM_DELADDR), true},
      {"a route changed", message(RTM_NEWROUTE), false},
      {"a route, then an address", message(RTM_NEWROUTE) + message(RTM_DELADDR), true},
      {"a length past the buffer", lying, false},
      {"a header cut short", {added.begin(), added.begin() + 8}, false},
      {"nothing", {}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reports_address_change(c.bytes), c.change);
  }
}

TEST(NetWatch, TheRoutingSocketOpensAndClosesCleanly) {
  asio::io_context io;
  {
    auto watch = NetWatch::start(io.get_executor(), [] {});
    EXPECT_NE(watch, nullptr);
    io.poll();
  }
  io.run();  // returns: the close the destructor posted ended the wait
}

}  // namespace
}  // namespace korvo_p2p::internal
