// korvo/gui/session_view/transcript_rows.h — how an agent session's transcript becomes rows of
// the session page's virtual list: a tool call is one row; a long message is cut at blank lines
// outside code fences into pieces of at least 1500 bytes (the last may be shorter), one row
// each, so that the list measures and draws only the pieces near the screen.
//   auto rows = session_view::transcript_rows(transcript.entries, transcript.entries.size());
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "korvo_index/transcript_read.h"

namespace korvo::gui::session_view {

using Item = korvo_index::transcript::TranscriptEntry;

// Where a row's piece sits in its message: the pieces of one message join into one bubble.
enum class RowPosition : std::uint8_t { Whole = 0, First = 1, Middle = 2, Last = 3 };

struct TranscriptRow {
  std::uint64_t item = 0;   // index into the page's items
  std::uint64_t start = 0;  // byte range of the piece in the item's text; 0, 0 for a tool call
  std::uint64_t end = 0;
  RowPosition position = RowPosition::Whole;
  friend bool operator==(const TranscriptRow&, const TranscriptRow&) = default;
};

// A piece may end at a blank line only once it is this long: shorter pieces would make a list
// of many tiny rows out of a chatty message.
inline constexpr std::size_t kMinPieceBytes = 1500;

// The rows of the first `count` items (all of them when there are fewer), in order.
std::vector<TranscriptRow> transcript_rows(std::span<const Item> items, std::size_t count);

}  // namespace korvo::gui::session_view
