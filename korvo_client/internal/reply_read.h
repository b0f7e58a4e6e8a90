// korvo_client/internal/reply_read.h — a line of the daemon's request API read and parsed within
// bounds: at most a given length, its text and then its value held within a reply budget, nested
// at most control::kReplyDepthLimit deep. Shared by the control client, the UHP streams and the
// agent feed's events; each refusal is logged once, under the reader's target.
//   reply_budget::Hold hold(budget);
//   if (auto refused = append_within(line, piece, limit, hold)) return refuse_line(*refused, ...);
//   auto value = parse_reply_line(std::move(line), hold, kLogTarget);
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "korvo_client/error.h"
#include "korvo_client/json_fwd.h"
#include "korvo_client/reply_budget.h"

namespace korvo_client::internal {

enum class LineRefusal { PastTheLimit, PastTheBudget };

// Appends `piece` to `line` and makes `hold` cover the line's capacity. When that would take the
// line past `limit` bytes or the hold past its budget, the line is left as it was and the refusal
// given.
std::optional<LineRefusal> append_within(std::string& line, std::span<const std::uint8_t> piece,
                                         std::size_t limit, reply_budget::Hold& hold);

// Logs the refusal once under `target` and gives Control "reply too large".
Error refuse_line(LineRefusal why, std::string_view target, std::size_t limit,
                  const reply_budget::Hold& hold);

struct ReplyFault {
  bool too_large = false;  // the hold's budget could not take the value
  std::string text;        // the parser's words, or "nested more than 128 levels deep"
};

// The value of `line`, whose text `hold` covers. The text is dropped as soon as it is parsed and
// the hold then covers the value alone, so a reply is held twice (text and value) only while it
// is parsed. A value the budget cannot take is refused as too_large, logged under `target`.
std::expected<Json, ReplyFault> parse_reply_line(std::string line, reply_budget::Hold& hold,
                                                 std::string_view target);

}  // namespace korvo_client::internal
