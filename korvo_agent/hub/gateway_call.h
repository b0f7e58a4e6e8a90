// korvo_agent/hub/gateway_call.h — one exchange with the daemon's gateway over TCP: a request
// line carrying the agent's token, and one reply line. A new connection per call; nothing is
// kept between calls. Private to the hub's files, the live streams, which subscribe to the
// event feed with the same request line, and the push loop, which asks for "agent.list".
//   auto reply = call_gateway("127.0.0.1:7000", gateway_request("agent.list", params, token),
//   stop);
#pragma once

#include <expected>
#include <stop_token>
#include <string>
#include <string_view>

#include "korvo_client/json_fwd.h"

namespace korvo_agent::hub {

using korvo_client::Json;

// {"id":"1","method":…,"params":…,"auth":…} in compact form, without its line feed.
std::string gateway_request(std::string_view method, const Json& params, std::string_view token);

// Connects to `address` (a literal address, or a host name whose addresses are tried in turn),
// writes `request` and a line feed, and reads one reply line of at most 64 MiB; the parsed
// reply, or the failure's text: the system's, "could not resolve to any address", "reply too
// large", "the gateway closed without answering" (nothing but white space came) or the
// parser's. `stop` ends the exchange at once (the text then does not matter).
std::expected<Json, std::string> call_gateway(std::string_view address, std::string_view request,
                                              std::stop_token stop);

}  // namespace korvo_agent::hub
