// korvo_agent/hub/records.h — the records a device receives for the agent's own data: a commit
// with its files, hunks and numbered lines ("hub.git.show"), and transcript items
// ("hub.transcript"). Member names, their order, value types and which members are always there
// are the hub's wire format. Pure: values in, values out, from any thread.
//   std::vector<Json> entries;
//   entries.reserve(read.entries.size());
//   transcript_items_json(read.entries, entries);
#pragma once

#include <span>
#include <vector>

#include "korvo_client/json_fwd.h"

namespace korvo_client::commit {
struct CommitHunk;
struct CommitLine;
struct CommitView;
}  // namespace korvo_client::commit
namespace korvo_index::transcript {
struct TranscriptEntry;
}

namespace korvo_agent::hub {

using korvo_client::Json;

// Appends one {"kind", "old_line", "new_line", "text"} per line, in order: kind "context",
// "addition" or "deletion"; a missing line number is null.
void commit_line_json(std::span<const korvo_client::commit::CommitLine> lines,
                      std::vector<Json>& out);

// Appends one {"header", "lines"} per hunk, in order; the header as git printed it.
void commit_hunks_json(std::span<const korvo_client::commit::CommitHunk> hunks,
                       std::vector<Json>& out);

// {"sha", "author", "date", "message", "truncated", "files"}, each file {"path", "old_path",
// "status", "binary", "additions", "deletions", "hunks"}; status "added", "deleted" or "renamed"
// for exactly "A", "D" or "R", "modified" for any other text.
Json commit_json(const korvo_client::commit::CommitView& commit);

// Appends one record per entry, in order: {"type": "user" or "assistant", "text", "at"}, or
// {"type": "tool", "name", "summary", "output" (null when there is none), "failed", "at"}.
void transcript_items_json(std::span<const korvo_index::transcript::TranscriptEntry> entries,
                           std::vector<Json>& out);

}  // namespace korvo_agent::hub
