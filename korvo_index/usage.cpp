// korvo_index/usage.cpp — turn usage from transcript lines, the reduction of repeated messages
// and the hour buckets. The local readers run once per usage line of every changed transcript
// during a first scan, so they read only the handful of members they need
// (internal/usage_line.h): no document tree is built for lines that are mostly message text.
#include "korvo_index/usage.h"

#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "korvo_index/internal/text.h"
#include "korvo_index/internal/usage_line.h"
#include "korvo_index/timestamp.h"

namespace korvo_index::scan {
namespace {

constexpr internal::CountKeys kClaudeKeys{"input_tokens", "output_tokens",
                                          "cache_read_input_tokens", "cache_creation_input_tokens"};
constexpr internal::CountKeys kPiKeys{"input", "output", "cacheRead", "cacheWrite"};

std::uint64_t count_sum(const TurnUsage& t) {
  // Saturating: four counts near 2^64 must not wrap round to a small "non-zero" sum.
  std::uint64_t sum = 0;
  for (auto v : {t.input, t.output, t.cache_read, t.cache_write}) {
    sum = v > std::numeric_limits<std::uint64_t>::max() - sum
              ? std::numeric_limits<std::uint64_t>::max()
              : sum + v;
  }
  return sum;
}

// A member's text, or "" when the line did not give it.
std::string text_or_empty(const std::optional<internal::JsonString>& member) {
  return member ? member->decode() : std::string();
}

bool text_is(const std::optional<internal::JsonString>& member, std::string_view text) {
  if (!member) return false;
  if (!member->escaped) return member->raw == text;
  return member->decode() == text;
}

std::optional<std::int64_t> time_of(const std::optional<internal::JsonString>& member) {
  if (!member) return std::nullopt;
  std::string buffer;
  return parse_timestamp(member->view(buffer));
}

bool model_is_wrapper(std::string_view model) { return !model.empty() && model.front() == '<'; }

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

}  // namespace

std::optional<TurnUsage> claude_turn_usage(std::string_view line) {
  auto x = internal::read_usage_members(line, kClaudeKeys);
  if (!x || !text_is(x->type, "assistant") || !x->message_is_object || !x->has_usage) {
    return std::nullopt;
  }
  auto at = time_of(x->timestamp);
  if (!at) return std::nullopt;
  TurnUsage t;
  t.message_id = text_or_empty(x->message_id);
  t.model = text_or_empty(x->message_model);
  t.at = *at;
  t.input = x->counts[0];
  t.output = x->counts[1];
  t.cache_read = x->counts[2];
  t.cache_write = x->counts[3];
  if (count_sum(t) == 0 || model_is_wrapper(t.model)) return std::nullopt;
  return t;
}

std::optional<TurnUsage> pi_turn_usage(std::string_view line) {
  auto x = internal::read_usage_members(line, kPiKeys);
  if (!x || !x->message_is_object || !text_is(x->message_role, "assistant") || !x->has_usage) {
    return std::nullopt;
  }
  auto at = time_of(x->timestamp);
  if (!at) return std::nullopt;
  TurnUsage t;
  t.message_id = text_or_empty(x->id);
  t.model = text_or_empty(x->message_model);
  t.at = *at;
  t.input = x->counts[0];
  t.output = x->counts[1];
  t.cache_read = x->counts[2];
  t.cache_write = x->counts[3];
  if (x->cost_total && *x->cost_total >= 0) {
    t.recorded = true;
    double micros = std::floor(*x->cost_total * 1000000.0 + 0.5);
    // A huge total saturates rather than wrapping (a double beyond 2^64 has no integer value).
    t.cost_micros = micros >= 18446744073709551616.0 ? std::numeric_limits<std::uint64_t>::max()
                                                     : static_cast<std::uint64_t>(micros);
  }
  if (count_sum(t) == 0) return std::nullopt;
  return t;
}

std::optional<TurnUsage> turn_usage(Agent agent, std::string_view line) {
  return agent == Agent::Pi ? pi_turn_usage(line) : claude_turn_usage(line);
}

std::optional<TurnUsage> parse_usage_line(std::string_view line) {
  std::array<std::string_view, 8> fields;
  std::size_t n = 0;
  while (n < fields.size()) {
    auto tab = line.find('\t');
    fields[n++] = line.substr(0, tab);
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  if (n < 7) return std::nullopt;
  TurnUsage t;
  t.message_id = std::string(fields[0]);
  t.model = std::string(fields[1]);
  auto at = parse_timestamp(fields[2]);
  if (!at) return std::nullopt;
  t.at = *at;
  std::array<std::uint64_t*, 4> counts{&t.input, &t.output, &t.cache_read, &t.cache_write};
  for (int i = 0; i < 4; ++i) {
    auto v = internal::parse_unsigned(fields[3 + i]);
    if (!v) return std::nullopt;
    *counts[i] = *v;
  }
  if (n == 8) {
    if (auto cost = internal::parse_unsigned(fields[7])) {
      t.recorded = true;
      t.cost_micros = *cost;
    }
  }
  if (count_sum(t) == 0 || model_is_wrapper(t.model)) return std::nullopt;
  return t;
}

std::vector<TurnUsage> dedup_turns(std::vector<TurnUsage> turns) {
  // An open-addressed table of the places of the ids seen so far: one allocation for all the
  // turns, where a map would make one per turn. A place that an id's later turn takes over is a
  // turn given again.
  constexpr std::size_t kFree = std::numeric_limits<std::size_t>::max();
  const std::size_t capacity = std::bit_ceil(2 * turns.size() + 1);
  std::vector<std::size_t> places(capacity, kFree);
  std::vector<bool> again(turns.size());
  bool any_again = false;
  for (std::size_t i = 0; i < turns.size(); ++i) {
    const std::string_view id = turns[i].message_id;
    if (id.empty()) continue;
    std::size_t at = std::hash<std::string_view>{}(id) & (capacity - 1);
    while (places[at] != kFree && turns[places[at]].message_id != id)
      at = (at + 1) & (capacity - 1);
    if (places[at] != kFree) {
      again[places[at]] = true;
      any_again = true;
    }
    places[at] = i;
  }
  if (!any_again) return turns;
  std::vector<TurnUsage> kept;
  kept.reserve(turns.size());
  for (std::size_t i = 0; i < turns.size(); ++i) {
    if (!again[i]) kept.push_back(std::move(turns[i]));
  }
  return kept;
}

std::vector<UsageBucket> usage_buckets(const std::vector<TurnUsage>& turns) {
  // Ordered by (hour, model) with std::string's byte-wise comparison.
  std::map<std::pair<std::int64_t, std::string>, UsageBucket> buckets;
  // Turns come in time order, so most of them fall into the bucket of the turn before: that one
  // is tried first, without building a key.
  UsageBucket* last = nullptr;
  for (const auto& t : turns) {
    std::int64_t hour = t.at / 3600 - ((t.at % 3600 != 0 && t.at < 0) ? 1 : 0);
    if (last == nullptr || last->hour != hour || last->model != t.model) {
      auto [it, fresh] = buckets.try_emplace({hour, t.model});
      last = &it->second;
      if (fresh) {
        last->model = t.model;
        last->hour = hour;
      }
    }
    UsageBucket& b = *last;
    b.input = saturating_add(b.input, t.input);
    b.output = saturating_add(b.output, t.output);
    b.cache_read = saturating_add(b.cache_read, t.cache_read);
    b.cache_write = saturating_add(b.cache_write, t.cache_write);
    b.turns += 1;
    if (t.recorded) {
      b.cost_micros = saturating_add(b.cost_micros, t.cost_micros);
      b.recorded += 1;
    }
  }
  std::vector<UsageBucket> out;
  out.reserve(buckets.size());
  for (auto& [key, b] : buckets) out.push_back(std::move(b));
  return out;
}

}  // namespace korvo_index::scan
