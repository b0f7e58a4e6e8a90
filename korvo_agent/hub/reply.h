// korvo_agent/hub/reply.h — the hub's reply line and failure objects: {"id":…,"result":…} or
// {"id":…,"error":{"code":…,"message":…}}, members in that order, and the mapping of a client
// library error onto a code word. A device treats the code as an open set of words.
//   return reply(id, std::unexpected(failure("forbidden", "this device is no longer paired")));
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "korvo_client/error.h"
#include "korvo_client/json_fwd.h"

namespace korvo_agent::hub {

using korvo_client::Json;

// What a handler answers: a result value, or an error object (usually one `failure` built; the
// gateway's own error value is passed on as it came).
using Outcome = std::expected<Json, Json>;

// {"code": code, "message": message}.
Json failure(std::string_view code, std::string_view message);

// {"id": id, "result": value} or {"id": id, "error": error object}.
Json reply(Json id, Outcome outcome);

// The failure for a client library error in a call of `method`. The daemon's own error reply
// arrives as a Control error "<code>: <message>", and a failure of the client itself as
// "<method>: …"; the text is split at its first ": ", and only a code of the letters a to z and
// "_" is kept as the code word, anything else is "unavailable". Other errors are "unavailable"
// with their whole text.
Json client_failure(const korvo_client::Error& error, std::string_view method);

// The reply line: compact JSON and one line feed. Text that is not UTF-8 (never in our own
// replies) is written as U+FFFD rather than failing.
std::string reply_line(const Json& reply);

}  // namespace korvo_agent::hub
