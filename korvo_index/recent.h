// korvo_index/recent.h — a machine's newest agent sessions and their transcripts, read straight
// from the agents' files instead of the index database: the session list a paired device
// browses, the one session that belongs to a working directory, and a transcript read that opens
// only files inside the agents' own folders. The agent program's hub answers devices with it.
//   auto newest = recent::recent(source, "local", std::nullopt, 30);
//   auto read = recent::transcript_at(source, path, 1 << 20);
//   if (!read && read.error().is<Error::NotTranscript>()) refuse();
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_index/error.h"
#include "korvo_index/model.h"
#include "korvo_index/refresh.h"
#include "korvo_index/transcript_read.h"

namespace korvo_index::recent {

// A home directory read directly, or a saved machine's home read over its ssh target.
using TranscriptSource = refresh::Source;

// The newest files read to find a working directory's session, or an id no file name holds.
inline constexpr std::size_t kLookupFiles = 40;

// The newest titled sessions of `source` (of `agent` when given), newest first, at most `limit`.
// Every session carries `machine`. Reads the headers of the newest limit + limit / 2 + 2 files
// only, so that untitled sessions can be dropped without coming up short; a local file that
// cannot be read is passed over. Errors: a failed remote listing or header run. Blocks.
std::expected<std::vector<IndexedSession>, Error> recent(const TranscriptSource& source,
                                                         std::string_view machine,
                                                         std::optional<Agent> agent,
                                                         std::size_t limit);

// The one session of `agent` that a device means, or none:
// - with `session_id`: the first file (newest first) whose name holds the id, else the session
//   among the kLookupFiles newest whose id is exactly it;
// - otherwise among the kLookupFiles newest sessions whose cwd equals `cwd` (trailing "/"
//   ignored on both sides, nothing resolved): the first whose normalised title holds `title` or
//   is held by it (both longer than 3 bytes), else the newest one unless `strict`.
// Untitled sessions count here. Errors as recent(), and the read error of a file that the id
// picked. Blocks.
std::expected<std::optional<IndexedSession>, Error> session_for(
    const TranscriptSource& source, std::string_view machine, Agent agent, std::string_view cwd,
    const std::optional<std::string>& session_id, const std::optional<std::string>& title,
    bool strict);

// The transcript at `path`, at most its last `window` bytes (see the readers). NotTranscript for
// a path that is not absolute, does not end in ".jsonl", holds a line feed, a NUL or a ".."
// segment, or lies in neither agent's folder; on this computer also for one outside the home's
// folder of its agent, tested on the path as given and again with every link resolved, so that
// a link in the folder cannot lead out of it. A remote home is not at hand: there the path goes
// to the remote reader as it is. Other errors are the readers'. Blocks.
std::expected<transcript::SessionTranscript, Error> transcript_at(const TranscriptSource& source,
                                                                  std::string_view path,
                                                                  std::uint64_t window);

// The title as the working-directory lookup compares it: letters and digits kept (ASCII letters
// lower-cased), every other character a word break, the words joined with single blanks.
std::string normalised_title(std::string_view title);

}  // namespace korvo_index::recent
