// korvo_agent/proxy.h — the plain TCP forward of `korvo-agent serve`: every connection accepted on
// the listener is joined byte for byte to a new TCP connection to the gateway. Nothing is read,
// checked or changed; the gateway's own access rules apply to whatever reaches it.
//   auto failed = proxy::serve(std::move(listener), gateway.descriptor().address);
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "korvo_client/io_error.h"
#include "korvo_client/unique_fd.h"

namespace korvo_agent::proxy {

// Binds a listening TCP socket on "host:port" with address reuse and a backlog of 128.
std::expected<korvo_client::UniqueFd, korvo_client::IoError> bind_listener(
    std::string_view address);

// Accepts until accepting fails and returns that error; the listener is closed then. Each
// connection runs on two detached threads of its own.
korvo_client::IoError serve(korvo_client::UniqueFd listener, std::string gateway_address);

// One connection: connects to the gateway (every resolved address in turn) and copies both
// ways. A failure to reach the gateway, or while copying gateway to client, writes
// "korvo-agent: connection failed: <error>" to standard error.
void forward_connection(korvo_client::UniqueFd client, std::string gateway_address);

// Client to gateway; then a half close of the gateway side.
void pump_to_gateway(korvo_client::UniqueFd client, korvo_client::UniqueFd gateway);

// Moves bytes from `from` to `to` until end of input, through one 8192-byte buffer; the number
// moved, or the first read or write failure (WriteZero "failed to write whole buffer").
std::expected<std::uint64_t, korvo_client::IoError> copy(int from, int to);

}  // namespace korvo_agent::proxy
