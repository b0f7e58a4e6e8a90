// korvo_client/predict.cpp — placing, confirming and expiring local-echo predictions, and the echo
// delay measurement that decides whether they are drawn.
#include "korvo_client/predict.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace korvo_client::predict {
namespace {

using korvo_protocol::frame::CellData;
using korvo_protocol::frame::Cursor;
using korvo_protocol::frame::FrameData;

// The first and last printable ASCII characters: the only keys whose echo is predictable (one
// column, no terminal-mode dependent meaning).
constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kLastPrintable = 0x7E;

// `now - from`, or zero when `from` is later; never overflows, whatever instants the caller
// passes.
Duration elapsed(Instant from, Instant now) {
  if (now <= from) return Duration::zero();
  const auto a = static_cast<std::uint64_t>(from.time_since_epoch().count());
  const auto b = static_cast<std::uint64_t>(now.time_since_epoch().count());
  const std::uint64_t diff = b - a;  // modular, and exact because now > from
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<Duration::rep>::max());
  return Duration(static_cast<Duration::rep>(std::min(diff, kMax)));
}

// The cursor position when the frame draws a cursor.
std::optional<Cursor> shown_cursor(const FrameData& frame) {
  if (!frame.cursor || !frame.cursor_visible) return std::nullopt;
  return frame.cursor;
}

// The cell at (column, row) when the frame's grid and cell list both hold it.
const CellData* cell_at(const FrameData& frame, std::size_t column, std::size_t row) {
  if (column >= frame.width || row >= frame.height) return nullptr;
  const std::size_t index = row * frame.width + column;
  if (index >= frame.cells.size()) return nullptr;
  return &frame.cells[index];
}

// The symbols of a row joined, blanks contributing nothing; empty when the row is not in the
// cell list.
std::string row_text(const FrameData& frame, std::size_t row) {
  std::string text;
  const std::size_t width = frame.width;
  if (width == 0 || row * width >= frame.cells.size()) return text;
  const std::size_t end = std::min(frame.cells.size(), (row + 1) * width);
  for (std::size_t i = row * width; i < end; ++i) text.append(frame.cells[i].symbol);
  return text;
}

// The cell symbol a predicted character shows as. Only printable ASCII is ever predicted.
std::string symbol_of(char32_t ch) {
  assert(ch >= kFirstPrintable && ch <= kLastPrintable);
  return std::string(1, static_cast<char>(ch));
}

}  // namespace

bool Predictor::key(const KeyInput& input, const FrameData* frame, Instant now) {
  if (input.kind != KeyEventKind::Press) return false;
  const char32_t ch = input.code.value;
  // Anything else may move the cursor or mean something to the program (Control-C, Enter, an
  // arrow), so what was predicted can no longer be trusted.
  if (input.code.kind != KeyCode::Kind::Char ||
      (input.modifiers != 0 && input.modifiers != kModShift) || ch < kFirstPrintable ||
      ch > kLastPrintable) {
    return interrupt(frame, now);
  }
  if (frame == nullptr) return reset(nullptr, now);
  record_size(*frame);
  if (pending_.size() + queued_.size() >= kMaxOutstanding) return interrupt(frame, now);

  const bool first_key = !last_key_;
  const bool pause = !first_key && elapsed(*last_key_, now) >= pause_threshold();
  last_key_ = now;
  if (anchored_) return place(ch, frame, now);
  if (!queued_.empty()) return enqueue(ch, now);
  // Right after an interrupt the cursor may still be where the daemon had not yet echoed earlier
  // keys; only a pause or a fully echoed burst makes it a trustworthy anchor.
  if (!first_key && !pause && !caught_up_) return enqueue(ch, now);
  if (const auto cursor = shown_cursor(*frame)) {
    anchored_ = true;
    next_column_ = cursor->first;
    anchor_row_ = cursor->second;
    return place(ch, frame, now);
  }
  anchored_ = false;
  return enqueue(ch, now);
}

bool Predictor::observe(const FrameData* frame, Instant now) {
  if (frame == nullptr) return reset(nullptr, now);
  if (size_known_ && (frame->width != width_ || frame->height != height_)) {
    record_size(*frame);
    return interrupt(frame, now);
  }
  record_size(*frame);
  const bool was_drawn = has_visible_predictions();
  place_queued(*frame, now);
  if (pending_.empty()) return was_drawn;
  const auto cursor = shown_cursor(*frame);
  if (!cursor) return was_drawn || (visible_ && confirmed_);

  const auto [cursor_column, cursor_row] = *cursor;
  std::size_t confirmed_count = 0;  // the confirmed ones are a prefix: columns increase
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    const Prediction& p = pending_[i];
    if (p.row != cursor_row) {
      interrupt(frame, now);
      return was_drawn;
    }
    if (p.column >= cursor_column) continue;  // not echoed yet
    const CellData* cell = cell_at(*frame, p.column, cursor_row);
    if (cell == nullptr || cell->symbol != symbol_of(p.ch)) {
      interrupt(frame, now);
      return was_drawn;
    }
    confirmed_count = i + 1;
  }
  if (confirmed_count > 0) {
    record_sample(elapsed(pending_[confirmed_count - 1].at, now));
    confirmed_ = true;
    pending_.erase(pending_.begin(),
                   pending_.begin() + static_cast<std::ptrdiff_t>(confirmed_count));
    if (pending_.empty()) {
      anchored_ = false;
      caught_up_ = true;
      return was_drawn;
    }
  }
  return was_drawn || (visible_ && confirmed_);
}

bool Predictor::expire(const FrameData* frame, Instant now) {
  const Duration timeout = expiry_timeout();
  const bool pending_expired = !pending_.empty() && elapsed(pending_.front().at, now) > timeout;
  const bool queued_expired = !queued_.empty() && elapsed(queued_.front().at, now) > timeout;
  if (pending_expired || queued_expired) return interrupt(frame, now);
  return false;
}

std::optional<Instant> Predictor::expires_at() const {
  std::optional<Instant> oldest;
  if (!pending_.empty()) oldest = pending_.front().at;
  if (!queued_.empty() && (!oldest || queued_.front().at < *oldest)) oldest = queued_.front().at;
  // expire() wants strictly longer than the timeout.
  if (oldest) return *oldest + expiry_timeout() + Duration(1);
  return std::nullopt;
}

bool Predictor::interrupt(const FrameData* frame, Instant now) { return reset(frame, now); }

std::optional<FrameData> Predictor::overlay(const FrameData& frame) const {
  FrameData drawn = frame;
  std::vector<std::size_t> cells;
  if (!draw_over(drawn, cells)) return std::nullopt;
  return drawn;
}

bool Predictor::draw_over(FrameData& frame, std::vector<std::size_t>& drawn) const {
  if (!has_visible_predictions() || !size_known_ || frame.width != width_ ||
      frame.height != height_) {
    return false;
  }
  const std::size_t width = frame.width;
  for (const Prediction& p : pending_) {
    if (std::size_t{p.row} * width + p.column >= frame.cells.size()) return false;
  }
  for (const Prediction& p : pending_) {
    const std::size_t target = std::size_t{p.row} * width + p.column;
    // A typed character takes the look of the text it continues.
    const std::size_t source = p.column == 0 ? target : target - 1;
    const CellData style = frame.cells[source];
    CellData& cell = frame.cells[target];
    cell.symbol = symbol_of(p.ch);
    cell.fg = style.fg;
    cell.bg = style.bg;
    cell.mods =
        static_cast<std::uint16_t>(style.mods & ~(kSlowMark | korvo_protocol::frame::kModReverse));
    if (slow_) cell.mods |= kSlowMark;
    drawn.push_back(target);
  }
  const Prediction& last = pending_.back();
  frame.cursor = Cursor{static_cast<std::uint16_t>(last.column + 1), last.row};
  frame.cursor_visible = true;
  return true;
}

Duration Predictor::pause_threshold() const {
  if (!echo_delay_) return kPauseBeforeMeasured;
  const Duration delay = std::min<Duration>(*echo_delay_, kMaxPause);
  return std::clamp<Duration>(delay + delay / 2, kMinPause, kMaxPause);
}

Duration Predictor::expiry_timeout() const {
  if (!echo_delay_) return kExpiryBeforeMeasured;
  const Duration delay = std::min<Duration>(*echo_delay_, kMaxExpiry);
  return std::min<Duration>(3 * delay + kExpiryMargin, kMaxExpiry);
}

bool Predictor::reset(const FrameData* frame, Instant now) {
  const bool was_drawn = has_visible_predictions();
  pending_.clear();
  queued_.clear();
  anchored_ = false;
  confirmed_ = false;
  caught_up_ = false;
  last_key_ = now;
  baseline_.reset();
  if (frame != nullptr) {
    if (const auto cursor = shown_cursor(*frame)) {
      baseline_ = Baseline{cursor->first, cursor->second, row_text(*frame, cursor->second)};
    }
  }
  return was_drawn;
}

bool Predictor::place(char32_t ch, const FrameData* frame, Instant now) {
  // The last column is left alone: a character there may wrap or not, depending on the terminal.
  if (int{next_column_} + 1 >= int{width_} || anchor_row_ >= height_) return interrupt(frame, now);
  pending_.push_back({now, ch, next_column_, anchor_row_});
  anchored_ = true;
  ++next_column_;
  caught_up_ = false;
  return visible_ && confirmed_;
}

bool Predictor::enqueue(char32_t ch, Instant now) {
  queued_.push_back({now, ch});
  caught_up_ = false;
  return false;
}

void Predictor::record_sample(Duration sample) {
  if (!echo_delay_) {
    echo_delay_ = sample;
  } else {
    // (7 * delay + sample) / 8 without overflow: split both into eighths and remainders.
    const Duration::rep d = echo_delay_->count(), s = sample.count();
    echo_delay_ = Duration(7 * (d / 8) + s / 8 + (7 * (d % 8) + s % 8) / 8);
  }
  if (*echo_delay_ > kShowAbove) {
    visible_ = true;
  } else if (*echo_delay_ < kHideBelow) {
    visible_ = false;
  }
  if (*echo_delay_ > kSlowAbove) {
    slow_ = true;
  } else if (*echo_delay_ < kFastBelow) {
    slow_ = false;
  }
}

void Predictor::record_size(const FrameData& frame) {
  size_known_ = true;
  width_ = frame.width;
  height_ = frame.height;
}

void Predictor::place_queued(const FrameData& frame, Instant now) {
  if (queued_.empty()) return;
  const auto cursor = shown_cursor(frame);
  if (!cursor) return;
  const auto [cursor_column, cursor_row] = *cursor;
  // The screen still shows what it showed at the interrupt: nothing typed since was echoed.
  if (baseline_ && baseline_->column == cursor_column && baseline_->row == cursor_row &&
      row_text(frame, cursor_row) == baseline_->text) {
    return;
  }
  // The longest run of the first queued keys that the screen shows just left of the cursor.
  // Spaces alone prove nothing: a blank row looks the same before and after.
  const auto echoed = [&](std::size_t n) {
    bool all_spaces = true;
    for (std::size_t i = 0; i < n; ++i) {
      const CellData* cell = cell_at(frame, cursor_column - n + i, cursor_row);
      if (cell == nullptr || cell->symbol != symbol_of(queued_[i].ch)) return false;
      if (queued_[i].ch != U' ') all_spaces = false;
    }
    return !all_spaces;
  };
  std::size_t n = std::min<std::size_t>(cursor_column, queued_.size());
  while (n > 0 && !echoed(n)) --n;
  if (n == 0) return;

  record_sample(elapsed(queued_[n - 1].at, now));
  confirmed_ = true;
  std::vector<QueuedKey> rest(queued_.begin() + static_cast<std::ptrdiff_t>(n), queued_.end());
  queued_.clear();
  std::size_t column = cursor_column;
  for (const QueuedKey& key : rest) {
    if (column + 1 >= width_) {
      interrupt(&frame, now);
      return;
    }
    pending_.push_back({key.at, key.ch, static_cast<std::uint16_t>(column), cursor_row});
    ++column;
  }
  anchored_ = true;
  next_column_ = static_cast<std::uint16_t>(column);
  anchor_row_ = cursor_row;
  caught_up_ = pending_.empty();
}

}  // namespace korvo_client::predict
