// korvo_client/screen_checks.cpp — refusing and clipping a daemon's screens.
#include "korvo_client/screen_checks.h"

#include <algorithm>

#include "korvo_protocol/utf8.h"

namespace korvo_client::screen_checks {
namespace {

using korvo_protocol::frame::FrameData;
using korvo_protocol::frame::Symbol;

std::size_t cell_count(const FrameData& frame) {
  return std::size_t{frame.width} * frame.height;
}

// How many bytes of `text` hold its whole characters within `limit`.
std::size_t whole_characters(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = begin + text.size();
  std::size_t kept = 0;
  while (kept < limit) {
    // A byte that starts no sequence counts alone, as the width rules count it.
    const std::size_t length = std::max(1, korvo_protocol::utf8_sequence_at(begin + kept, end));
    if (kept + length > limit) break;
    kept += length;
  }
  return kept;
}

// Cuts `symbol` after its last whole character within kMaxSymbolBytes; false when it fits.
bool clip_symbol(Symbol& symbol) {
  if (symbol.size() <= kMaxSymbolBytes) return false;
  symbol.assign(symbol.data(),
                whole_characters(std::string_view(symbol.data(), symbol.size()), kMaxSymbolBytes));
  return true;
}

bool clip_cursor(FrameData& frame) {
  if (!frame.cursor) return false;
  if (frame.cursor->first < frame.width && frame.cursor->second < frame.height) return false;
  frame.cursor.reset();
  return true;
}

bool clip_hyperlinks(FrameData& frame) {
  const auto cells = static_cast<std::uint32_t>(cell_count(frame));
  bool clipped = false;
  std::erase_if(frame.hyperlinks, [&](korvo_protocol::frame::FrameHyperlink& link) {
    if (link.end > cells) {
      link.end = cells;
      clipped = true;
    }
    if (link.start < link.end) return false;
    clipped = true;
    return true;
  });
  return clipped;
}

}  // namespace

std::optional<Fault> refusal(const FrameData& frame) {
  if (frame.width > kMaxScreenSide || frame.height > kMaxScreenSide) return Fault::ScreenTooLarge;
  if (frame.cells.size() != cell_count(frame)) return Fault::CellsDoNotMatch;
  return std::nullopt;
}

Faults clip(FrameData& frame) {
  Faults clipped;
  if (clip_cursor(frame)) clipped.add(Fault::CursorOutside);
  if (clip_hyperlinks(frame)) clipped.add(Fault::HyperlinkOutside);
  for (auto& cell : frame.cells) {
    if (clip_symbol(cell.symbol)) clipped.add(Fault::SymbolTooLong);
  }
  return clipped;
}

Faults clip_after_diff(FrameData& frame, const korvo_protocol::frame::FrameDiff& diff) {
  Faults clipped;
  if (clip_cursor(frame)) clipped.add(Fault::CursorOutside);
  // apply_diff checked every run against the cells.
  for (const auto& run : diff.runs) {
    for (std::size_t i = 0; i < run.symbols.size(); ++i) {
      if (run.symbols[i].size() > kMaxSymbolBytes && clip_symbol(frame.cells[run.start + i].symbol)) {
        clipped.add(Fault::SymbolTooLong);
      }
    }
  }
  return clipped;
}

std::size_t notice_length(std::string_view text) {
  return whole_characters(text, kMaxNoticeBytes);
}

const char* message(Fault fault) {
  switch (fault) {
    case Fault::ScreenTooLarge:
      return "refused a screen larger than 4096 cells a side";
    case Fault::CellsDoNotMatch:
      return "refused a screen whose cells do not match its size";
    case Fault::DiffDoesNotFit:
      return "refused a screen diff that does not fit the screen";
    case Fault::CursorOutside:
      return "dropped a cursor outside the screen";
    case Fault::HyperlinkOutside:
      return "cut hyperlinks to the screen's cells";
    case Fault::SymbolTooLong:
      return "cut symbols longer than 64 bytes";
    case Fault::NoticeTooLong:
      return "cut a notice longer than 4096 bytes";
  }
  return "";
}

}  // namespace korvo_client::screen_checks
