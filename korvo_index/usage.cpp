// korvo_index/usage.cpp — turn usage from transcript lines, the reduction of repeated messages
// and the hour buckets. The local readers run once per usage line of every changed transcript
// during a first scan, so they check each line with the strict walker and keep only the handful
// of members they read: no document tree is built for lines that are mostly message text.
#include "korvo_index/usage.h"

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include <charconv>

#include "korvo_index/internal/json_walk.h"
#include "korvo_index/internal/text.h"
#include "korvo_index/timestamp.h"

namespace korvo_index::scan {
namespace {

// The members either reader looks at, by their place in the record.
enum class Field {
  None,
  Root,          // the line's object itself
  Type,          // top-level "type"
  Id,            // top-level "id"
  Timestamp,     // top-level "timestamp"
  Message,       // top-level "message"
  MessageId,     // "message"."id"
  MessageModel,  // "message"."model"
  MessageRole,   // "message"."role"
  Usage,         // "message"."usage"
  Count0,        // the four counts inside "usage", in the reader's key order
  Count1,
  Count2,
  Count3,
  Cost,       // "message"."usage"."cost"
  CostTotal,  // "message"."usage"."cost"."total"
};

struct CountKeys {
  std::array<std::string_view, 4> keys;
};
constexpr CountKeys kClaudeKeys{
    {"input_tokens", "output_tokens", "cache_read_input_tokens", "cache_creation_input_tokens"}};
constexpr CountKeys kPiKeys{{"input", "output", "cacheRead", "cacheWrite"}};

// What one line held of those members. A member given twice keeps its last value, as a parsed
// document would; a container member given again starts over.
struct Extract {
  bool top_is_object = false;
  std::optional<std::string> type, id, timestamp;
  bool message_is_object = false;
  std::optional<std::string> message_id, message_model, message_role;
  bool has_usage = false;
  std::array<std::uint64_t, 4> counts{};
  std::optional<double> cost_total;
};

// Where a container sits, and whether it is an object (members of arrays are never read).
struct Level {
  Field place = Field::None;
  bool is_object = false;
};

class UsageReader {
 public:
  explicit UsageReader(const CountKeys& keys) : keys_(keys) {}
  Extract result;

  void null() { scalar(); }
  void boolean(bool) { scalar(); }
  void number(std::string_view text) {
    Field f = here();
    if (is_count(f)) count_of(f) = count_value(text);
    if (f == Field::CostTotal) {
      result.cost_total = cost_value(text);
    } else if (!is_count(f)) {
      clear_member(f);
    }
  }
  void string(const internal::JsonString& v) {
    switch (here()) {
      case Field::Type:
        result.type = v.decode();
        break;
      case Field::Id:
        result.id = v.decode();
        break;
      case Field::Timestamp:
        result.timestamp = v.decode();
        break;
      case Field::MessageId:
        result.message_id = v.decode();
        break;
      case Field::MessageModel:
        result.message_model = v.decode();
        break;
      case Field::MessageRole:
        result.message_role = v.decode();
        break;
      default:
        clear_member(here());
        break;
    }
  }
  void start_object() {
    Field f = here();
    clear_member(f);
    if (size_ == 0 && untracked_ == 0) {
      result.top_is_object = true;
      f = Field::Root;
    }
    if (f == Field::Message) result.message_is_object = true;
    push({f, true});
  }
  void key(const internal::JsonString& k) { pending_key_ = k.view(key_buffer_); }
  void end_object() { pop(); }
  void start_array() {
    clear_member(here());
    push({Field::None, false});
  }
  void end_array() { pop(); }

 private:
  static bool is_count(Field f) { return f >= Field::Count0 && f <= Field::Count3; }
  std::uint64_t& count_of(Field f) {
    return result.counts[static_cast<int>(f) - static_cast<int>(Field::Count0)];
  }

  // A count is a non-negative integer written without fraction or exponent that fits 64 bits;
  // anything else (negative, fractional, too large to be an integer) counts as 0.
  static std::uint64_t count_value(std::string_view text) {
    std::uint64_t v = 0;
    if (text.find_first_of("-.eE") != std::string_view::npos) return 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? v : 0;
  }
  static double cost_value(std::string_view text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range) {
      return text.front() == '-' ? -std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::infinity();
    }
    return v;
  }

  // Where the value that starts now sits: the containing object's place and the pending key.
  Field here() const {
    if (untracked_ > 0 || size_ == 0) return Field::None;
    const Level& top = stack_[size_ - 1];
    if (!top.is_object) return Field::None;
    std::string_view k = pending_key_;
    switch (top.place) {
      case Field::Root:
        if (k == "type") return Field::Type;
        if (k == "id") return Field::Id;
        if (k == "timestamp") return Field::Timestamp;
        if (k == "message") return Field::Message;
        return Field::None;
      case Field::Message:
        if (k == "id") return Field::MessageId;
        if (k == "model") return Field::MessageModel;
        if (k == "role") return Field::MessageRole;
        if (k == "usage") return Field::Usage;
        return Field::None;
      case Field::Usage:
        for (int i = 0; i < 4; ++i) {
          if (k == keys_.keys[i]) return static_cast<Field>(static_cast<int>(Field::Count0) + i);
        }
        if (k == "cost") return Field::Cost;
        return Field::None;
      case Field::Cost:
        return k == "total" ? Field::CostTotal : Field::None;
      default:
        return Field::None;
    }
  }

  // A member given again replaces what an earlier one left.
  void clear_member(Field f) {
    switch (f) {
      case Field::Type:
        result.type.reset();
        break;
      case Field::Id:
        result.id.reset();
        break;
      case Field::Timestamp:
        result.timestamp.reset();
        break;
      case Field::Message:
        result.message_is_object = false;
        result.message_id.reset();
        result.message_model.reset();
        result.message_role.reset();
        [[fallthrough]];
      case Field::Usage:
        result.has_usage = f == Field::Usage;
        result.counts = {};
        result.cost_total.reset();
        break;
      case Field::MessageId:
        result.message_id.reset();
        break;
      case Field::MessageModel:
        result.message_model.reset();
        break;
      case Field::MessageRole:
        result.message_role.reset();
        break;
      case Field::Count0:
      case Field::Count1:
      case Field::Count2:
      case Field::Count3:
        count_of(f) = 0;
        break;
      case Field::Cost:
      case Field::CostTotal:
        result.cost_total.reset();
        break;
      case Field::Root:
      case Field::None:
        break;
    }
  }

  void scalar() { clear_member(here()); }

  // Only the first levels can hold a member of interest; deeper ones are only counted.
  void push(Level level) {
    if (size_ < kTracked) {
      stack_[size_++] = level;
    } else {
      ++untracked_;
    }
  }
  void pop() {
    if (untracked_ > 0) {
      --untracked_;
    } else if (size_ > 0) {
      --size_;
    }
  }

  static constexpr int kTracked = 5;
  const CountKeys& keys_;
  std::array<Level, kTracked> stack_{};
  int size_ = 0;
  int untracked_ = 0;
  std::string_view pending_key_;  // into the line, or into key_buffer_ when it had escapes
  std::string key_buffer_;
};

std::optional<Extract> extract(std::string_view line, const CountKeys& keys) {
  UsageReader reader(keys);
  if (!internal::walk_json(line, reader)) return std::nullopt;
  if (!reader.result.top_is_object) return std::nullopt;
  return std::move(reader.result);
}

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

bool model_is_wrapper(std::string_view model) { return !model.empty() && model.front() == '<'; }

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

}  // namespace

std::optional<TurnUsage> claude_turn_usage(std::string_view line) {
  auto x = extract(line, kClaudeKeys);
  if (!x || x->type != "assistant" || !x->message_is_object || !x->has_usage) return std::nullopt;
  if (!x->timestamp) return std::nullopt;
  auto at = parse_timestamp(*x->timestamp);
  if (!at) return std::nullopt;
  TurnUsage t;
  t.message_id = x->message_id.value_or("");
  t.model = x->message_model.value_or("");
  t.at = *at;
  t.input = x->counts[0];
  t.output = x->counts[1];
  t.cache_read = x->counts[2];
  t.cache_write = x->counts[3];
  if (count_sum(t) == 0 || model_is_wrapper(t.model)) return std::nullopt;
  return t;
}

std::optional<TurnUsage> pi_turn_usage(std::string_view line) {
  auto x = extract(line, kPiKeys);
  if (!x || !x->message_is_object || x->message_role != "assistant" || !x->has_usage) {
    return std::nullopt;
  }
  if (!x->timestamp) return std::nullopt;
  auto at = parse_timestamp(*x->timestamp);
  if (!at) return std::nullopt;
  TurnUsage t;
  t.message_id = x->id.value_or("");
  t.model = x->message_model.value_or("");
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
  std::unordered_map<std::string_view, std::size_t> last;  // id → index of its last turn
  for (std::size_t i = 0; i < turns.size(); ++i) {
    if (!turns[i].message_id.empty()) last[turns[i].message_id] = i;
  }
  std::vector<TurnUsage> kept;
  kept.reserve(turns.size());
  for (std::size_t i = 0; i < turns.size(); ++i) {
    if (turns[i].message_id.empty() || last.at(turns[i].message_id) == i) {
      kept.push_back(std::move(turns[i]));
    }
  }
  return kept;
}

std::vector<UsageBucket> usage_buckets(const std::vector<TurnUsage>& turns) {
  // Ordered by (hour, model) with std::string's byte-wise comparison.
  std::map<std::pair<std::int64_t, std::string>, UsageBucket> buckets;
  for (const auto& t : turns) {
    std::int64_t hour = t.at / 3600 - ((t.at % 3600 != 0 && t.at < 0) ? 1 : 0);
    auto [it, fresh] = buckets.try_emplace({hour, t.model});
    UsageBucket& b = it->second;
    if (fresh) {
      b.model = t.model;
      b.hour = hour;
    }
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
