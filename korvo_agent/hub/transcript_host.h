// korvo_agent/hub/transcript_host.h — what "hub.sessions" and "hub.transcript" share: the
// transcript source of the machine a request names, the failure object for an index error, and
// the reading of their number params. Private to the hub's files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <stop_token>
#include <string_view>

#include "korvo_agent/hub/hub.h"
#include "korvo_agent/hub/reply.h"
#include "korvo_index/refresh.h"

namespace korvo_agent::hub {

// The transcripts of a request's machine, with the work that keeps a saved machine's permit
// while they are read.
struct TranscriptHost {
  HostWork work;
  korvo_index::refresh::Source source;
};

// This computer's home (an "unavailable" failure without HOME) or the saved machine's ssh
// target, as Hub::host_work chooses and fails. Blocks while it waits for a permit.
std::expected<TranscriptHost, Json> transcript_host(const Hub& hub, std::string_view machine,
                                                    std::stop_token stop);

// "forbidden" for a file that is no transcript, "not_found" for a transcript that is gone,
// else "unavailable", each with the error's message.
Json index_failure(const korvo_index::error::Error& error);

// The member `key` of `params` (an object), or null.
const Json* member_of(const Json& params, std::string_view key);

// An unsigned JSON integer; anything else (negative, fractional, text) is no value.
std::optional<std::uint64_t> unsigned_param(const Json& params, std::string_view key);

// The unsigned member `key` clamped to 1..`most`, or `fallback` without one.
std::size_t count_param(const Json& params, std::string_view key, std::size_t fallback,
                        std::size_t most);

}  // namespace korvo_agent::hub
