// korvo_agent/hub/sessions.h — the answers of "hub.sessions" and "hub.transcript" for one
// transcript source: the recent or matching sessions of a machine, the session of a working
// directory, and the tail of one transcript, from the agents' files and, for a text search,
// the transcript index in ~/.korvo/index.db. The host methods choose the source; these read
// the params and build the reply. Block on files, ssh and the index: worker threads only.
//   auto result = sessions_reply(refresh::Source{refresh::Source::Local{home}}, "local", params);
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "korvo_agent/hub/reply.h"
#include "korvo_index/model.h"

namespace korvo_index::refresh {
struct Source;
}

namespace korvo_agent::hub {

// Sessions listed when a request names no limit, and the most it may name.
inline constexpr std::size_t kSessionsDefault = 30;
inline constexpr std::size_t kSessionsMax = 100;
// Transcript bytes read from the end of a file by default, and the bounds of a request's window.
inline constexpr std::uint64_t kWindowDefault = 1'048'576;
inline constexpr std::uint64_t kWindowMin = 65'536;
inline constexpr std::uint64_t kWindowMax = 134'217'728;
// Transcript items sent by default, and the most a request may ask for.
inline constexpr std::size_t kItemsDefault = 200;
inline constexpr std::size_t kItemsMax = 5000;

// {"sessions": [...]} for `params` (agent, limit, cwd, query, session, title, strict) on
// `source`, whose sessions belong to `machine`; each session {"agent", "session_id", "title",
// "cwd", "branch", "started", "updated", "path", "size"}.
Outcome sessions_reply(const korvo_index::refresh::Source& source, std::string_view machine,
                       const Json& params);

// The sessions of `source` on `machine` (of `agent` only, when given) that match `query`: the
// index's matches and the recent sessions that hold every word, each path once, newest first,
// at most `limit`. Fails as the recent list does.
std::expected<std::vector<korvo_index::IndexedSession>, Json> search_sessions(
    const korvo_index::refresh::Source& source, std::string_view machine,
    std::optional<korvo_index::Agent> agent, std::string_view query, std::size_t limit);

// {"entries": [...], "earlier": bool} for `params` (path, window, limit) on `source`.
Outcome transcript_reply(const korvo_index::refresh::Source& source, const Json& params);

}  // namespace korvo_agent::hub
