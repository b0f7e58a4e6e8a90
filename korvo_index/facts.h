// korvo_index/facts.h — the session facts the index stores (id, working directory, title, branch,
// start), read from the few raw lines that scanning keeps of a transcript: its head lines and its
// last title line of each kind, by separate rules for Claude Code and for Pi.
//   auto meta = scan::session_meta(Agent::Claude, "3f2a…", sniffed.head, sniffed.titles);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/json_fwd.h"
#include "korvo_index/model.h"

namespace korvo_index::scan {

// Titles longer than this many characters are cut and end in "…".
inline constexpr std::size_t kTitleMaxChars = 140;

struct SessionMeta {
  std::string session_id;
  std::string cwd;
  std::string title;  // "" when no line gives one
  std::string branch;
  std::int64_t started = 0;  // seconds since the Unix epoch; 0 when unknown

  friend bool operator==(const SessionMeta&, const SessionMeta&) = default;
};

// The facts of one transcript. `stem` is its file name without ".jsonl". Lines that are not JSON
// objects are passed over; facts no line gives stay empty. Never fails.
SessionMeta session_meta(Agent agent, std::string_view stem, const std::vector<std::string>& head,
                         const std::vector<std::string>& titles);

// White-space runs collapsed to single blanks, ends trimmed, cut to kTitleMaxChars characters.
std::string clean_title(std::string_view text);

// A JSON string itself; for an array, the "text" of its first {"type":"text","text":...} item;
// none otherwise.
std::optional<std::string> content_text(const korvo_client::Json& content);

}  // namespace korvo_index::scan
