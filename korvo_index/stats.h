// korvo_index/stats.h — the records and filter of the usage statistics queries, which are methods
// of store::Index (implemented in stats.cpp): tokens, turns, sessions and cost per hour, over a
// window, and broken down by agent, model, project or machine. Costs are priced at query time
// unless the transcript recorded its own.
//   auto week = index.overview({.since_hour = now_hour - 7 * 24, .machine = std::nullopt});
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvo_index::stats {

// Buckets at or after since_hour (hours are seconds since the Unix epoch / 3600, so UTC hours;
// turning local days into an hour is the caller's task) and of one machine; absent: no limit.
struct UsageFilter {
  std::optional<std::int64_t> since_hour;
  std::optional<std::string> machine;
};

// In every result cost_micros is millionths of a US dollar; unpriced_tokens counts the tokens
// (all four kinds) that had neither a recorded cost nor a price; sessions counts distinct
// transcripts with at least one bucket in the group and window.
struct HourUsage {
  std::int64_t hour = 0;
  std::uint64_t tokens = 0;  // input + output + cache read + cache write
  std::uint64_t turns = 0;
  std::uint64_t cost_micros = 0;
  std::uint64_t unpriced_tokens = 0;

  friend bool operator==(const HourUsage&, const HourUsage&) = default;
};

struct UsageGroup {
  std::string label;
  std::string machine;  // filled by the project breakdown only
  std::uint64_t sessions = 0;
  std::uint64_t input = 0;
  std::uint64_t output = 0;
  std::uint64_t cache_read = 0;
  std::uint64_t cache_write = 0;
  std::uint64_t turns = 0;
  std::uint64_t cost_micros = 0;
  std::uint64_t unpriced_tokens = 0;

  std::uint64_t tokens() const;
  friend bool operator==(const UsageGroup&, const UsageGroup&) = default;
};

struct UsageOverview {
  std::uint64_t cost_micros = 0;
  std::uint64_t unpriced_tokens = 0;
  std::uint64_t input = 0;
  std::uint64_t output = 0;
  std::uint64_t cache_read = 0;
  std::uint64_t cache_write = 0;
  std::uint64_t turns = 0;
  std::uint64_t sessions = 0;

  friend bool operator==(const UsageOverview&, const UsageOverview&) = default;
};

// The four breakdowns of the statistics page. Each fixes its grouping column, whether the
// sessions table is joined, its limit and its after-step:
//   Agent   s.agent                                 joined  all        only "claude" and "pi"
//   Model   u.model                                 plain   first 6
//   Project u.machine || tab || COALESCE(s.cwd,'')  joined  first 6    label split at the tab
//   Machine u.machine                               plain   all
// Callers name a breakdown rather than pass SQL, so no text of theirs becomes part of a query.
enum class Breakdown { Agent, Model, Project, Machine };

// The filter's condition: "" or " WHERE u.machine = ?1 AND u.hour >= ?2" (numbers in the
// order the values are bound: machine first). Exposed for its tests.
struct WhereClause {
  std::string sql;
  std::optional<std::string> machine;      // bound first when present
  std::optional<std::int64_t> since_hour;  // bound next
};
WhereClause where_clause(const UsageFilter& filter);

// Groups sorted by tokens descending, equal tokens by label in byte order. Exposed for tests.
void sort_groups(std::vector<UsageGroup>& groups);

}  // namespace korvo_index::stats
