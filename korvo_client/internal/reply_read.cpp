// korvo_client/internal/reply_read.cpp — the bounded line and its value of reply_read.h.
#include "korvo_client/internal/reply_read.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "korvo_client/control.h"
#include "korvo_client/json.h"
#include "korvo_client/log.h"

namespace korvo_client::internal {
namespace {

// The line's text stays held beside the value while it is parsed; the value and the reader's
// buffers may hold at most kValuePerTextByte times the text (or kSmallValue for a short one).
class HoldAllowance final : public ParseAllowance {
 public:
  HoldAllowance(reply_budget::Hold& hold, std::size_t size, std::size_t capacity)
      : hold_(hold), size_(size), capacity_(capacity) {}

  bool allow(std::size_t bytes) override {
    if (bytes > std::max(control::kValuePerTextByte * size_, control::kSmallValue)) {
      past_its_size_ = true;
      return false;
    }
    return hold_.resize(capacity_ + bytes);
  }
  bool past_its_size() const { return past_its_size_; }

 private:
  reply_budget::Hold& hold_;
  std::size_t size_;      // the text's bytes
  std::size_t capacity_;  // what the text holds
  bool past_its_size_ = false;
};

// `held`: what the refused reply held when it was refused.
void log_past_the_budget(std::string_view target, std::size_t held,
                         const reply_budget::Budget& budget) {
  log::warn(target, "refused a reply: the replies being read would pass their memory budget",
            {{"held", std::to_string(held)},
             {"in_use", std::to_string(budget.in_use())},
             {"budget", std::to_string(budget.limit())}});
}

}  // namespace

std::optional<LineRefusal> append_within(std::string& line, std::span<const std::uint8_t> piece,
                                         std::size_t limit, reply_budget::Hold& hold) {
  if (piece.size() > limit - std::min(limit, line.size())) return LineRefusal::PastTheLimit;
  const std::size_t needed = line.size() + piece.size();
  if (needed > line.capacity()) {
    // Grown as the string would grow itself, but charged before the memory is taken: while the
    // text moves, the old buffer and the new one are both held.
    const std::size_t capacity = std::min(limit, std::max(needed, 2 * line.capacity()));
    if (!hold.resize(line.capacity() + capacity)) return LineRefusal::PastTheBudget;
    line.reserve(capacity);
  }
  line.append(piece.begin(), piece.end());
  return hold.resize(line.capacity()) ? std::nullopt : std::optional(LineRefusal::PastTheBudget);
}

Error refuse_line(LineRefusal why, std::string_view target, std::size_t limit,
                  const reply_budget::Hold& hold) {
  if (why == LineRefusal::PastTheLimit) {
    log::warn(target, "refused a reply line past the length limit",
              {{"limit", std::to_string(limit)}});
  } else {
    log_past_the_budget(target, hold.bytes(), hold.budget());
  }
  return Error(error::Control{"reply too large"});
}

std::expected<Json, ReplyFault> parse_reply_line(std::string line, reply_budget::Hold& hold,
                                                 std::string_view target) {
  const std::size_t size = line.size();
  HoldAllowance allowance(hold, size, line.capacity());
  BoundedParse parse = parse_json(line, control::kReplyDepthLimit, allowance);
  const std::size_t held = hold.bytes();
  std::string().swap(line);
  hold.resize(parse.value ? parse.heap : 0);
  hold.settle();
  if (allowance.past_its_size()) {
    log::warn(target, "refused a reply: its value would hold too many times its size",
              {{"size", std::to_string(size)},
               {"most_per_byte", std::to_string(control::kValuePerTextByte)}});
    return std::unexpected(ReplyFault{true, {}});
  }
  if (parse.refused) {
    log_past_the_budget(target, held, hold.budget());
    return std::unexpected(ReplyFault{true, {}});
  }
  if (!parse.value) return std::unexpected(ReplyFault{false, std::move(parse.value.error())});
  return std::move(*parse.value);
}

}  // namespace korvo_client::internal
