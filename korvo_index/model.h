// korvo_index/model.h — the records of the transcript index: the agent kind of a transcript, one
// indexed session (a `sessions` row) and one usage bucket (a `usage` row of one transcript).
//   IndexedSession s; s.agent = Agent::Pi;  auto words = fork_args(s.agent, s.session_id);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo_index::model {

// Decided by the agent folder a transcript lies in. The numbers are part of the record's
// contract with its readers (0 Claude, 1 Pi).
enum class Agent : std::uint8_t { Claude = 0, Pi = 1 };

// "claude" or "pi": the text stored in the index and shown.
std::string_view agent_text(Agent agent);
// The kind of a stored text; none for any text but "claude" and "pi".
std::optional<Agent> agent_from_text(std::string_view text);

// The command-line words that start `agent` in a new session forked from `session_ref`, which is
// placed among them as given: Claude "--resume", ref, "--fork-session"; Pi "--fork", ref.
std::vector<std::string> fork_args(Agent agent, std::string_view session_ref);

// One `sessions` row.
struct IndexedSession {
  std::string machine;
  std::string path;
  std::string session_id;
  std::string cwd;
  std::string title;  // empty: untitled, never found by the searches
  std::string branch;
  Agent agent = Agent::Claude;
  std::int64_t started = 0;  // seconds since the Unix epoch
  std::int64_t updated = 0;  // the transcript file's modification time
  std::uint64_t size = 0;    // the transcript file's size in bytes

  friend bool operator==(const IndexedSession&, const IndexedSession&) = default;
};

// One `usage` row of one transcript (machine and path come from its session).
struct UsageBucket {
  std::string model;
  std::int64_t hour = 0;  // seconds since the Unix epoch / 3600, rounded down
  std::uint64_t input = 0;
  std::uint64_t output = 0;
  std::uint64_t cache_read = 0;
  std::uint64_t cache_write = 0;
  std::uint64_t turns = 0;
  std::uint64_t cost_micros = 0;  // sum of the costs the transcript recorded
  std::uint64_t recorded = 0;     // how many of the turns carried a cost of their own

  friend bool operator==(const UsageBucket&, const UsageBucket&) = default;
};

}  // namespace korvo_index::model

namespace korvo_index {
using model::Agent;
using model::IndexedSession;
using model::UsageBucket;
}  // namespace korvo_index
