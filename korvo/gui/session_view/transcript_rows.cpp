/*
 * Turns transcript entries into a flat row list by scanning each message's lines once and
 * recording byte offsets, without copying text. A user or assistant text goes through the cutter,
 * which tracks the open fence and the start of the current piece; an entry of another kind takes
 * one row with an empty range. The offsets index the entry's own text, so rows hold only while the
 * entries stay unchanged.
 */
#include "korvo/gui/session_view/transcript_rows.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "korvo_client/unicode.h"

namespace korvo::gui::session_view {
namespace {

using korvo_index::transcript::TranscriptEntry;

// A line that opens or closes a fence: either marker closes a fence the other opened, as the
// readers of these transcripts draw them.
bool is_fence_line(std::string_view trimmed) {
  return trimmed.size() >= 3 && (trimmed.starts_with("```") || trimmed.starts_with("~~~"));
}

// The byte ranges of a text's pieces.
std::vector<std::pair<std::size_t, std::size_t>> pieces(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  std::size_t begin = 0;
  bool fenced = false;
  std::size_t line_start = 0;
  while (line_start < text.size()) {
    const std::size_t feed = text.find('\n', line_start);
    // The feed is counted into its line, so a piece keeps the newline that stands before the blank
    // line ending it.
    const std::size_t line_end = feed == std::string_view::npos ? text.size() : feed + 1;
    const std::string_view trimmed =
        korvo_client::unicode::trim_white_space(text.substr(line_start, line_end - line_start));
    if (is_fence_line(trimmed)) {
      // A fence that is left open holds back cuts up to the end of the text.
      fenced = !fenced;
    } else if (trimmed.empty() && !fenced && line_start - begin >= kMinPieceBytes) {
      out.emplace_back(begin, line_start);  // the blank line belongs to neither piece
      begin = line_end;
    }
    line_start = line_end;
  }
  // For 1500 bytes and two feeds, begin ends at 1502, the text's size, so no empty piece follows;
  // an empty text still gets its 0, 0 piece.
  if (!(begin == text.size() && !out.empty())) out.emplace_back(begin, text.size());
  return out;
}

const std::string* text_of(const TranscriptEntry& item) {
  if (const auto* user = std::get_if<TranscriptEntry::User>(&item.value)) return &user->text;
  if (const auto* reply = std::get_if<TranscriptEntry::Assistant>(&item.value)) return &reply->text;
  return nullptr;
}

RowPosition position_of(std::size_t index, std::size_t count) {
  if (count == 1) return RowPosition::Whole;
  if (index == 0) return RowPosition::First;
  return index + 1 == count ? RowPosition::Last : RowPosition::Middle;
}

}  // namespace

std::vector<TranscriptRow> transcript_rows(std::span<const Item> items, std::size_t count) {
  count = std::min(count, items.size());
  std::vector<TranscriptRow> rows;
  rows.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string* text = text_of(items[i]);
    if (text == nullptr) {
      rows.push_back({i, 0, 0, RowPosition::Whole});
      continue;
    }
    const auto cut = pieces(*text);
    for (std::size_t p = 0; p < cut.size(); ++p) {
      rows.push_back({i, cut[p].first, cut[p].second, position_of(p, cut.size())});
    }
  }
  return rows;
}

}  // namespace korvo::gui::session_view
