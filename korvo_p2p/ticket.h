// korvo_p2p/ticket.h — the ticket: an endpoint's address as one pasteable word, "endpoint"
// followed by lower-case unpadded RFC 4648 base32 of a versioned binary form (version, id,
// home relay URL, direct addresses, checksum). A device turns a ticket back into an address and
// dials it.
//   std::string t = korvo_p2p::to_ticket(endpoint->addr());
//   auto addr = korvo_p2p::parse_ticket(t);
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "korvo_p2p/addr.h"
#include "korvo_p2p/error.h"

namespace korvo_p2p {

inline constexpr std::string_view kTicketPrefix = "endpoint";
// The longest ticket text a parser accepts or `to_ticket` makes.
inline constexpr std::size_t kMaxTicketSize = 4096;
// Direct addresses a ticket carries; an endpoint that knows more lists the first ones. With the
// longest relay URL this keeps every ticket under kMaxTicketSize.
inline constexpr std::size_t kMaxTicketAddresses = 64;

// The ticket of `addr` with at most its first kMaxTicketAddresses direct addresses.
std::string to_ticket(const EndpointAddr& addr);

// The address in `ticket`; `Error::Invalid` with the reason for a wrong prefix, a text longer
// than kMaxTicketSize, a character outside the alphabet, a truncated or corrupt body, an
// unknown version, an invalid id or relay URL.
std::expected<EndpointAddr, Error> parse_ticket(std::string_view ticket);

}  // namespace korvo_p2p
