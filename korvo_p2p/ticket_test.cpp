// Tests of the ticket: its text form, round trips, and refusal of altered or cut tickets.
#include "korvo_p2p/ticket.h"

#include <gtest/gtest.h>

#include "korvo_p2p/keys.h"

namespace korvo_p2p {
namespace {

// Each call makes a new random id, so a test that compares must keep the address it built. One
// IPv4 and one IPv6 address, the latter on the highest port, put both address forms and a full
// 16-bit port through the ticket.
EndpointAddr full_addr() {
  EndpointAddr addr{
      SecretKey::generate().public_id(), RelayUrl::parse("http://127.0.0.1:3340").value(), {}};
  addr.direct.emplace_back(asio::ip::make_address("127.0.0.1"), 4433);
  addr.direct.emplace_back(asio::ip::make_address("::1"), 65535);
  return addr;
}

TEST(Ticket, IsEndpointAndLowerCaseUnpaddedBase32) {
  const auto ticket = to_ticket(full_addr());
  ASSERT_TRUE(ticket.starts_with("endpoint"));
  // 8 is the length of "endpoint". The digits 0, 1, 8 and 9, upper case and '=' padding would all
  // fail here.
  for (char c : ticket.substr(8)) {
    EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '2' && c <= '7')) << c;
  }
  EXPECT_LE(ticket.size(), kMaxTicketSize);
}

TEST(Ticket, RoundTripsIdRelayAndAddresses) {
  EndpointAddr bare{SecretKey::generate().public_id(), std::nullopt, {}};
  EndpointAddr https{
      SecretKey::generate().public_id(), RelayUrl::parse("https://relay.example.com").value(), {}};
  // The cases cover a relay with two addresses, an id with nothing else, and a relay without
  // addresses, so an absent relay and an empty list must come back as such.
  const EndpointAddr kCases[] = {full_addr(), bare, https};
  for (const auto& addr : kCases) {
    const auto back = parse_ticket(to_ticket(addr));
    ASSERT_TRUE(back.has_value()) << back.error().message();
    EXPECT_EQ(*back, addr);
  }
}

TEST(Ticket, TheLargestAddressFitsAndExtraAddressesAreLeftOut) {
  // The host has 63+1+63+1+63+1+61 = 253 characters, the longest DNS name, built from labels of at
  // most 63. Scheme and port bring the URL to 8+253+6 = 267.
  EndpointAddr addr{
      SecretKey::generate().public_id(),
      RelayUrl::parse("https://" + std::string(63, 'a') + "." + std::string(63, 'b') + "." +
                      std::string(63, 'c') + "." + std::string(61, 'd') + ":65535")
          .value(),
      {}};
  // The port is the entry's index, so it shows which entries survive: the first 64 of 100 are kept
  // and the last one has port 63.
  for (int i = 0; i < 100; ++i) {
    addr.direct.emplace_back(asio::ip::make_address("2001:db8::1"), static_cast<std::uint16_t>(i));
  }
  const auto ticket = to_ticket(addr);
  EXPECT_LE(ticket.size(), kMaxTicketSize);
  const auto back = parse_ticket(ticket);
  ASSERT_TRUE(back.has_value()) << back.error().message();
  ASSERT_EQ(back->direct.size(), kMaxTicketAddresses);
  EXPECT_EQ(back->direct.back().port(), kMaxTicketAddresses - 1);
}

TEST(Ticket, RefusesForeignAndOverlongText) {
  const auto good = to_ticket(full_addr());
  std::string upper = good;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Each row pins the exact message, and so which check answers. Text wholly in upper case already
  // fails at the prefix, while an upper-case body behind a good prefix fails at the alphabet. The
  // last row has 8+4096 = 4104 characters.
  const struct {
    std::string text;
    std::string reason;
  } kCases[] = {
      {"", "a ticket begins with \"endpoint\""},
      {"node" + good.substr(8), "a ticket begins with \"endpoint\""},
      {upper, "a ticket begins with \"endpoint\""},
      {"endpoint" + upper.substr(8), "the ticket has a character outside base32"},
      {good + "=", "the ticket has a character outside base32"},
      {"endpoint", "the ticket is truncated"},
      {"endpoint" + std::string(kMaxTicketSize, 'a'), "the ticket is longer than 4096 characters"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    const auto addr = parse_ticket(c.text);
    ASSERT_FALSE(addr.has_value());
    EXPECT_EQ(addr.error().message(), c.reason);
  }
}

TEST(Ticket, EveryTruncationAndEverySingleCharacterChangeIsRefused) {
  const auto good = to_ticket(full_addr());
  // Starts at the bare prefix and stops one character short of the whole ticket.
  for (std::size_t len = 8; len < good.size(); ++len) {
    EXPECT_FALSE(parse_ticket(good.substr(0, len)).has_value()) << len;
  }
  for (std::size_t i = 8; i < good.size(); ++i) {
    std::string changed = good;
    // The replacement always differs from the old character and stays inside the alphabet, so the
    // refusal has to come from the decoded body and not from the character check.
    changed[i] = changed[i] == 'a' ? 'b' : 'a';
    EXPECT_FALSE(parse_ticket(changed).has_value()) << i;
  }
}

}  // namespace
}  // namespace korvo_p2p
