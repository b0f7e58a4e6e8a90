// korvo_index/internal/usage_line.cpp — the descent into the four objects whose members a turn's
// usage is read from. Each member's value is consumed by the code for its key: a kept string, a
// count, one of the objects, or anything else, which skip_value checks and passes over.
#include "korvo_index/internal/usage_line.h"

#include <charconv>
#include <cstddef>
#include <limits>
#include <string>

namespace korvo_index::internal {
namespace {

using json_walk::expect;
using json_walk::skip_space;

// Whether `k` is `word`, compared at a size known here so that no call is made: it runs for
// every key of every usage line.
template <std::size_t N>
bool is(std::string_view k, const char (&word)[N]) {
  return k.size() == N - 1 && __builtin_memcmp(k.data(), word, N - 1) == 0;
}

bool starts_number(char c) { return c == '-' || (c >= '0' && c <= '9'); }

// The number grammar was checked, so a sign, a fraction or an exponent stops the reading short
// of the end, and such a count is 0, as is one that does not fit 64 bits.
std::uint64_t count_value(std::string_view text) {
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

double cost_value(std::string_view text) {
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec == std::errc::result_out_of_range) {
    return text.front() == '-' ? -std::numeric_limits<double>::infinity()
                               : std::numeric_limits<double>::infinity();
  }
  return v;
}

class MemberReader {
 public:
  MemberReader(const char* p, const char* end, const CountKeys& keys, UsageMembers& out)
      : p_(p), end_(end), keys_(keys), out_(out) {}

  const char* position() const { return p_; }

  // The members of the line's object, whose "{" was just read.
  bool root() {
    return members([&](std::string_view k) {
      switch (k.size()) {
        case 2:
          if (is(k, "id")) return text(out_.id);
          break;
        case 4:
          if (is(k, "type")) return text(out_.type);
          break;
        case 7:
          if (is(k, "message")) return message();
          break;
        case 9:
          if (is(k, "timestamp")) return text(out_.timestamp);
          break;
        default:
          break;
      }
      return skip();
    });
  }

 private:
  // Hands the key of each member of the object whose "{" was just read to `member`, which
  // reads the value (starting at its first byte). Most keys are told apart by their length.
  template <class Member>
  bool members(Member&& member) {
    skip_space(p_, end_);
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      JsonString key;
      if (!expect(p_, end_, '"') || !json_walk::scan_string(p_, end_, key) ||
          !expect(p_, end_, ':')) {
        return false;
      }
      skip_space(p_, end_);
      if (p_ >= end_ || !member(key.view(key_buffer_))) return false;
      if (!expect(p_, end_, ',')) return expect(p_, end_, '}');
    }
  }

  // Any value, checked and passed over; strings, the most of them, without a call.
  bool skip() {
    if (*p_ != '"') return json_walk::skip_value(p_, end_);
    ++p_;
    JsonString s;
    return json_walk::scan_string(p_, end_, s);
  }

  // A string is kept; any other value forgets an earlier one.
  bool text(std::optional<JsonString>& slot) {
    if (*p_ != '"') {
      slot.reset();
      return skip();
    }
    ++p_;
    JsonString s;
    if (!json_walk::scan_string(p_, end_, s)) return false;
    slot = s;
    return true;
  }

  // Any "message" replaces what an earlier one gave; only an object gives anything.
  bool message() {
    out_.message_is_object = *p_ == '{';
    out_.message_id.reset();
    out_.message_model.reset();
    out_.message_role.reset();
    out_.has_usage = false;
    out_.counts = {};
    out_.cost_total.reset();
    if (*p_ != '{') return skip();
    ++p_;
    return members([&](std::string_view k) {
      switch (k.size()) {
        case 2:
          if (is(k, "id")) return text(out_.message_id);
          break;
        case 4:
          if (is(k, "role")) return text(out_.message_role);
          break;
        case 5:
          if (is(k, "model")) return text(out_.message_model);
          if (is(k, "usage")) return usage();
          break;
        default:
          break;
      }
      return skip();
    });
  }

  // Any "usage" counts as given and replaces an earlier one; only an object gives counts.
  bool usage() {
    out_.has_usage = true;
    out_.counts = {};
    out_.cost_total.reset();
    if (*p_ != '{') return skip();
    ++p_;
    return members([&](std::string_view k) {
      for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (k == keys_[i]) return count(out_.counts[i]);
      }
      if (is(k, "cost")) return cost();
      return skip();
    });
  }

  bool count(std::uint64_t& slot) {
    const char* start = p_;
    if (!starts_number(*p_)) {
      slot = 0;
      return skip();
    }
    if (!json_walk::scan_number(p_, end_)) return false;
    slot = count_value(std::string_view(start, static_cast<std::size_t>(p_ - start)));
    return true;
  }

  // Any "cost" replaces an earlier one; only an object's number "total" gives one.
  bool cost() {
    out_.cost_total.reset();
    if (*p_ != '{') return skip();
    ++p_;
    return members([&](std::string_view k) {
      if (!is(k, "total")) return skip();
      const char* start = p_;
      if (!starts_number(*p_)) {
        out_.cost_total.reset();
        return skip();
      }
      if (!json_walk::scan_number(p_, end_)) return false;
      out_.cost_total = cost_value(std::string_view(start, static_cast<std::size_t>(p_ - start)));
      return true;
    });
  }

  const char* p_;
  const char* const end_;
  const CountKeys& keys_;
  UsageMembers& out_;
  std::string key_buffer_;  // a key with escapes, decoded; read before the next key
};

}  // namespace

std::optional<UsageMembers> read_usage_members(std::string_view line, const CountKeys& keys) {
  std::optional<UsageMembers> found;  // the one object returned, so that it is never copied
  const char* p = line.data();
  const char* const end = p + line.size();
  // Whether or not the rest is JSON, a line that is not an object holds none of the members.
  if (!expect(p, end, '{')) return found;
  MemberReader reader(p, end, keys, found.emplace());
  if (reader.root()) {
    p = reader.position();
    skip_space(p, end);
    if (p == end) return found;
  }
  found.reset();
  return found;
}

}  // namespace korvo_index::internal
