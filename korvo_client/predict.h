// korvo_client/predict.h — local echo for slow links: printable characters typed into a pane are
// drawn at once over the pane's screen and withdrawn as soon as the daemon's frames confirm,
// contradict or fail to confirm them in time. The predictor measures the echo delay itself and
// draws only while that delay is noticeable.
//   if (predictor.key(input, surface.frame ? &*surface.frame : nullptr, now)) redraw();
//   ...each tick: interrupt (if a full frame was requested), observe, expire...
//   if (auto drawn = predictor.overlay(*surface.frame)) paint(*drawn); else paint(*surface.frame);
// Pure code for the UI thread: the caller passes the instant of every call.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "korvo_client/messages.h"
#include "korvo_protocol/frame.h"

namespace korvo_client::predict {

using Instant = std::chrono::steady_clock::time_point;
using Duration = std::chrono::nanoseconds;

// Predictions appear once the smoothed echo delay exceeds kShowAbove and go away below kHideBelow;
// the gap keeps them from flickering on a link whose delay hovers around one value. Under about
// 30 ms an echo is not noticeable; over 50 ms typing feels sluggish.
inline constexpr std::chrono::milliseconds kShowAbove{50};
inline constexpr std::chrono::milliseconds kHideBelow{30};
// Past 100 ms the link is slow enough that drawn predictions are marked as not yet confirmed.
inline constexpr std::chrono::milliseconds kSlowAbove{100};
inline constexpr std::chrono::milliseconds kFastBelow{70};
// A gap in typing longer than 1.5 echo delays (within these bounds) means the daemon has caught up
// with the earlier keys, so the cursor shows where the next one lands.
inline constexpr std::chrono::milliseconds kMinPause{50};
inline constexpr std::chrono::milliseconds kMaxPause{2000};
inline constexpr std::chrono::milliseconds kPauseBeforeMeasured{250};
// A prediction not confirmed within 3 echo delays plus a margin (at most 3 s) is given up.
inline constexpr std::chrono::milliseconds kExpiryMargin{250};
inline constexpr std::chrono::milliseconds kMaxExpiry{3000};
inline constexpr std::chrono::milliseconds kExpiryBeforeMeasured{1000};
// Keys placed and queued together; past this the predictor starts over instead of growing.
inline constexpr std::size_t kMaxOutstanding = 256;
// The attribute bit set on predictions drawn while the link is slow.
inline constexpr std::uint16_t kSlowMark = 8;

// A character drawn at (column, row) for a key typed at `at`.
struct Prediction {
  Instant at;
  char32_t ch = 0;
  std::uint16_t column = 0;
  std::uint16_t row = 0;

  friend bool operator==(const Prediction&, const Prediction&) = default;
};

// A key typed while no screen position was known.
struct QueuedKey {
  Instant at;
  char32_t ch = 0;

  friend bool operator==(const QueuedKey&, const QueuedKey&) = default;
};

// The cursor and its row's text at the last interrupt: while the screen still shows exactly this,
// nothing typed since has been echoed.
struct Baseline {
  std::uint16_t column = 0;
  std::uint16_t row = 0;
  std::string text;

  friend bool operator==(const Baseline&, const Baseline&) = default;
};

// One per attached window; UI thread only. Every operation takes the pane's current frame (null
// when the surface has none yet) and returns whether the pane needs a redraw. A new predictor is
// idle with nothing measured; the window replaces it when its session connection is replaced.
class Predictor {
 public:
  // A key just before it is sent. Printable ASCII, alone or with Shift, is predicted (or queued
  // until the screen shows where it lands); any other key press interrupts; repeats and releases
  // change nothing.
  bool key(const KeyInput& input, const korvo_protocol::frame::FrameData* frame, Instant now);

  // Compares the daemon's latest frame with what was predicted: confirmed predictions go,
  // queued keys whose echo shows left of the cursor place the rest, and a contradiction or a
  // change of size interrupts. Measures the echo delay from confirmed keys.
  bool observe(const korvo_protocol::frame::FrameData* frame, Instant now);

  // Interrupts when the oldest prediction or queued key has waited longer than the expiry time.
  bool expire(const korvo_protocol::frame::FrameData* frame, Instant now);
  // The first instant at which expire() interrupts; none while nothing waits.
  std::optional<Instant> expires_at() const;

  // Drops every prediction and queued key and notes the cursor row as the new baseline. True when
  // predictions were being drawn. The echo measurement and the recorded size survive.
  bool interrupt(const korvo_protocol::frame::FrameData* frame, Instant now);

  // A copy of `frame` with the predictions drawn in the style of the cell to their left and the
  // cursor after them; none when nothing is to be drawn or `frame` is not the size predicted on.
  std::optional<korvo_protocol::frame::FrameData> overlay(
      const korvo_protocol::frame::FrameData& frame) const;
  // The same drawn into `frame` itself, appending the index of every cell it writes to `drawn`;
  // false, with `frame` untouched, where overlay() gives none.
  bool draw_over(korvo_protocol::frame::FrameData& frame, std::vector<std::size_t>& drawn) const;

  // Predictions are being drawn: the delay is noticeable, one was confirmed since the last
  // interrupt, and some are pending.
  bool has_visible_predictions() const { return visible_ && confirmed_ && !pending_.empty(); }

  std::span<const Prediction> pending() const { return pending_; }
  std::span<const QueuedKey> queued() const { return queued_; }
  bool anchored() const { return anchored_; }
  std::uint16_t next_column() const { return next_column_; }
  std::uint16_t anchor_row() const { return anchor_row_; }
  const std::optional<Baseline>& baseline() const { return baseline_; }
  const std::optional<Duration>& echo_delay() const { return echo_delay_; }
  bool confirmed() const { return confirmed_; }
  bool caught_up() const { return caught_up_; }
  bool visible() const { return visible_; }
  bool slow() const { return slow_; }

  // The gap in typing after which a key anchors at the cursor, and the age at which an
  // unconfirmed key is given up; both follow the measured echo delay.
  Duration pause_threshold() const;
  Duration expiry_timeout() const;

 private:
  // Reset as `interrupt` does, returning whether predictions were being drawn.
  bool reset(const korvo_protocol::frame::FrameData* frame, Instant now);
  bool place(char32_t ch, const korvo_protocol::frame::FrameData* frame, Instant now);
  bool enqueue(char32_t ch, Instant now);
  void record_sample(Duration sample);
  void record_size(const korvo_protocol::frame::FrameData& frame);
  // Step 4 of observing: turns queued keys into predictions once their echo shows.
  void place_queued(const korvo_protocol::frame::FrameData& frame, Instant now);

  std::vector<Prediction> pending_;  // typing order, columns increasing
  std::vector<QueuedKey> queued_;
  bool anchored_ = false;  // next_column_ and anchor_row_ are valid
  std::uint16_t next_column_ = 0;
  std::uint16_t anchor_row_ = 0;
  bool size_known_ = false;  // width_ and height_ were recorded
  std::uint16_t width_ = 0;
  std::uint16_t height_ = 0;
  std::optional<Baseline> baseline_;
  std::optional<Instant> last_key_;     // the last accepted key or interrupt
  std::optional<Duration> echo_delay_;  // smoothed time from a key to its echo
  bool confirmed_ = false;              // a prediction was confirmed since the last interrupt
  bool caught_up_ = false;              // every key typed so far has been echoed
  bool visible_ = false;                // hysteresis on echo_delay_ around kShowAbove/kHideBelow
  bool slow_ = false;                   // hysteresis on echo_delay_ around kSlowAbove/kFastBelow
};

}  // namespace korvo_client::predict
