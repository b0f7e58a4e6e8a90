// korvo_index/usage.h — the token usage of the agents' assistant turns: read from one transcript
// line (a local Claude or Pi JSON line, or a line of the remote sniffing output), reduced to one
// turn per message, and summed into one bucket per UTC hour and model.
//   if (line.find("\"usage\":") != npos)
//     if (auto turn = scan::claude_turn_usage(line)) turns.push_back(*turn);
//   auto buckets = scan::usage_buckets(scan::dedup_turns(std::move(turns)));
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_index/model.h"

namespace korvo_index::scan {

// The usage of one assistant turn.
struct TurnUsage {
  std::string message_id;  // the assistant message's id (Claude) or the entry's id (Pi); may be ""
  std::string model;       // as the transcript gives it; may be ""
  std::int64_t at = 0;     // seconds since the Unix epoch
  std::uint64_t input = 0;
  std::uint64_t output = 0;
  std::uint64_t cache_read = 0;
  std::uint64_t cache_write = 0;
  bool recorded = false;          // the transcript gave a cost for the turn
  std::uint64_t cost_micros = 0;  // that cost in millionths of a US dollar; 0 when not recorded

  friend bool operator==(const TurnUsage&, const TurnUsage&) = default;
};

// One local Claude Code line: an "assistant" record whose "message" has "usage" and whose
// "timestamp" parses. Counts that are not non-negative JSON integers count as 0. None for any
// other line, for a turn whose four counts are all 0, and for a model beginning with "<".
// Lines that do not contain `"usage":` are refused before any parsing, so callers may probe or
// not; callers that scan whole files should probe first and save the call.
std::optional<TurnUsage> claude_turn_usage(std::string_view line);

// One local Pi line: a record whose "message" has the role "assistant" and "usage", with a
// parsable "timestamp". "usage"."cost"."total" ≥ 0 is the recorded cost, rounded to whole
// micro-dollars (half up). None for other lines and for four counts of 0.
std::optional<TurnUsage> pi_turn_usage(std::string_view line);

// The reader of `agent`'s lines: claude_turn_usage or pi_turn_usage.
std::optional<TurnUsage> turn_usage(Agent agent, std::string_view line);

// One tab-separated line of the remote sniffing output's usage section: message id, model,
// timestamp, input, output, cache read, cache write and an optional recorded cost in
// micro-dollars. None when a field is missing or malformed, when the counts are all 0, or when
// the model begins with "<".
std::optional<TurnUsage> parse_usage_line(std::string_view line);

// For every non-empty message id only the last turn with it is kept, in place; turns without an
// id are all kept. The kept turns keep their order.
std::vector<TurnUsage> dedup_turns(std::vector<TurnUsage> turns);

// One bucket per (hour, model), hours rounded toward minus infinity, sorted by hour and then by
// model in byte order: the shape the usage table's primary key requires.
std::vector<UsageBucket> usage_buckets(const std::vector<TurnUsage>& turns);

}  // namespace korvo_index::scan
