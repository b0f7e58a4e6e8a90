#include "korvo_client/predict.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace korvo_client::predict {
namespace {

using namespace std::chrono_literals;
using korvo_protocol::frame::CellData;
using korvo_protocol::frame::Cursor;
using korvo_protocol::frame::FrameData;

// An arbitrary start for the injected clock, well away from the epoch.
const Instant kT0 = Instant{} + 1h;

// A frame whose rows read as the given ASCII texts, padded with blank cells to `width`, with a
// visible cursor at `cursor` (or none).
FrameData screen(std::uint16_t width, const std::vector<std::string>& rows,
                 std::optional<Cursor> cursor, bool cursor_visible = true) {
  FrameData frame;
  frame.width = width;
  frame.height = static_cast<std::uint16_t>(rows.size());
  for (const std::string& row : rows) {
    for (std::size_t c = 0; c < width; ++c) {
      frame.cells.push_back(CellData{c < row.size() ? std::string(1, row[c]) : std::string()});
    }
  }
  frame.cursor = cursor;
  frame.cursor_visible = cursor_visible;
  return frame;
}

KeyInput typed(char32_t ch, std::uint8_t modifiers = 0, KeyEventKind kind = KeyEventKind::Press) {
  return KeyInput{KeyCode::character(ch), modifiers, kind, 0};
}

KeyInput special(KeyCode::Kind kind) {
  return KeyInput{KeyCode{kind, 0}, 0, KeyEventKind::Press, 0};
}

// A one-row shell prompt that echoes what the predictor was told about: type() sends keys with the
// screen as it stands, echo() shows them and lets the predictor observe.
struct Terminal {
  std::uint16_t width = 40;
  std::string line;
  std::string unechoed;
  Predictor predictor;

  FrameData frame() const {
    return screen(width, {line}, Cursor{static_cast<std::uint16_t>(line.size()), 0});
  }
  bool type(char ch, Instant at) {
    unechoed.push_back(ch);
    const FrameData f = frame();
    return predictor.key(typed(static_cast<unsigned char>(ch)), &f, at);
  }
  bool echo(Instant at) {
    line += unechoed;
    unechoed.clear();
    const FrameData f = frame();
    return predictor.observe(&f, at);
  }
  // One key whose echo arrives `delay` later; returns the time of the echo.
  Instant round_trip(Instant at, Duration delay) {
    type('x', at);
    echo(at + delay);
    return at + delay;
  }
};

TEST(Predictor, NewPredictorTracksKeysButDrawsNothing) {
  Terminal t;
  EXPECT_FALSE(t.predictor.visible());
  EXPECT_FALSE(t.type('l', kT0));  // a fresh predictor anchors at the cursor at once
  ASSERT_EQ(t.predictor.pending().size(), 1u);
  EXPECT_EQ(t.predictor.pending()[0], (Prediction{kT0, U'l', 0, 0}));
  EXPECT_FALSE(t.predictor.overlay(t.frame()));

  EXPECT_FALSE(t.echo(kT0 + 20ms));  // measured, but 20 ms is not worth drawing
  EXPECT_EQ(t.predictor.echo_delay(), Duration(20ms));
  EXPECT_TRUE(t.predictor.pending().empty());
  EXPECT_TRUE(t.predictor.caught_up());
  EXPECT_FALSE(t.predictor.anchored());
}

TEST(Predictor, EchoDelayIsSmoothedWithHysteresis) {
  // Each step is one key echoed after `sample`; the average moves by an eighth of the difference.
  const struct {
    Duration sample;
    Duration average;
    bool visible;
    bool slow;
  } kSteps[] = {
      {60ms, 60ms, true, false},          // the first sample is taken as it is
      {0ms, 52500us, true, false},        // > 50 ms
      {0ms, 45937500ns, true, false},     // 30-50 ms: keeps its value
      {0ms, 40195312ns, true, false},     // (7 * 45937500 + 0) / 8, truncated
      {0ms, 35170898ns, true, false},     //
      {0ms, 30774535ns, true, false},     //
      {0ms, 26927718ns, false, false},    // below 30 ms at last
      {200ms, 48561753ns, false, false},  // 30-50 ms again: stays off
      {200ms, 67491533ns, true, false},   //
      {400ms, 109055091ns, true, true},   // > 100 ms
      {0ms, 95423204ns, true, true},      // 70-100 ms: stays slow
      {0ms, 83495303ns, true, true},      //
      {0ms, 73058390ns, true, true},      //
      {0ms, 63926091ns, true, false},     // below 70 ms
  };
  Terminal t;
  Instant now = kT0;
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.average.count());
    now = t.round_trip(now + 1s, step.sample);
    EXPECT_EQ(t.predictor.echo_delay(), step.average);
    EXPECT_EQ(t.predictor.visible(), step.visible);
    EXPECT_EQ(t.predictor.slow(), step.slow);
  }
}

// A predictor whose echo delay was measured once as `delay`.
Terminal measured(Duration delay) {
  Terminal t;
  t.round_trip(kT0, delay);
  return t;
}

TEST(Predictor, ThresholdsFollowTheEchoDelay) {
  const struct {
    std::optional<Duration> delay;
    Duration pause;
    Duration expiry;
  } kCases[] = {
      {std::nullopt, 250ms, 1s},
      {10ms, 50ms, 280ms},  // the pause is at least 50 ms
      {100ms, 150ms, 550ms},
      {200ms, 300ms, 850ms},
      {900ms, 1350ms, 2950ms},
      {1s, 1500ms, 3s},  // not 3.25 s
      {5s, 2s, 3s},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.delay ? c.delay->count() : -1);
    const Terminal t = c.delay ? measured(*c.delay) : Terminal{};
    EXPECT_EQ(t.predictor.echo_delay(), c.delay);
    EXPECT_EQ(t.predictor.pause_threshold(), c.pause);
    EXPECT_EQ(t.predictor.expiry_timeout(), c.expiry);
  }
}

TEST(Predictor, UnconfirmedKeysExpireAfterTheTimeout) {
  for (const Duration delay : {Duration(200ms), Duration(1s)}) {
    SCOPED_TRACE(delay.count());
    Terminal t = measured(delay);
    const Duration timeout = t.predictor.expiry_timeout();
    const Instant typed_at = kT0 + 10s;
    t.type('a', typed_at);
    ASSERT_EQ(t.predictor.pending().size(), 1u);
    const FrameData f = t.frame();
    EXPECT_EQ(t.predictor.expires_at(), typed_at + timeout + 1ns);
    EXPECT_FALSE(t.predictor.expire(&f, typed_at + timeout));  // strictly older only
    EXPECT_EQ(t.predictor.pending().size(), 1u);
    t.predictor.expire(&f, typed_at + timeout + 1ns);
    EXPECT_TRUE(t.predictor.pending().empty());
    EXPECT_FALSE(t.predictor.expires_at().has_value());
  }
}

TEST(Predictor, QueuedKeysExpireToo) {
  Predictor p;
  const FrameData f = screen(10, {""}, Cursor{0, 0}, false);  // hidden cursor: keys queue
  p.key(typed('a'), &f, kT0);
  ASSERT_EQ(p.queued().size(), 1u);
  EXPECT_EQ(p.expires_at(), kT0 + 1s + 1ns);
  p.expire(&f, kT0 + 1s);
  EXPECT_EQ(p.queued().size(), 1u);
  p.expire(&f, kT0 + 1s + 1ns);
  EXPECT_TRUE(p.queued().empty());
}

TEST(Predictor, NeverPredictsIntoTheLastColumn) {
  const struct {
    std::uint16_t cursor_column;
    bool placed;
  } kCases[] = {{3, true}, {4, false}, {9, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.cursor_column);
    Predictor p;
    const FrameData f = screen(5, {"abc"}, Cursor{c.cursor_column, 0});
    p.key(typed('d'), &f, kT0);
    EXPECT_EQ(p.pending().size(), c.placed ? 1u : 0u);
    EXPECT_EQ(p.anchored(), c.placed);
  }
  // Typing on from the second-to-last column interrupts at the last one.
  Predictor p;
  const FrameData f = screen(5, {"abc"}, Cursor{3, 0});
  p.key(typed('d'), &f, kT0);
  p.key(typed('e'), &f, kT0 + 1ms);
  EXPECT_TRUE(p.pending().empty());
}

TEST(Predictor, OnlyPlainPrintableKeysArePredicted) {
  enum Effect { kPredicted, kInterrupts, kIgnored };
  const struct {
    const char* name;
    KeyInput key;
    Effect effect;
  } kCases[] = {
      {"letter", typed('b'), kPredicted},
      {"shifted letter", typed('B', kModShift), kPredicted},
      {"space", typed(' '), kPredicted},
      {"tilde", typed('~'), kPredicted},
      {"control letter", typed('b', kModControl), kInterrupts},
      {"alt letter", typed('b', kModAlt), kInterrupts},
      {"super letter", typed('b', kModSuper), kInterrupts},
      {"shift control letter", typed('B', kModShift | kModControl), kInterrupts},
      {"delete character", typed(0x7F), kInterrupts},
      {"control character", typed(0x1B), kInterrupts},
      {"non-ASCII letter", typed(U'\u00E9'), kInterrupts},
      {"enter", special(KeyCode::Kind::Enter), kInterrupts},
      {"backspace", special(KeyCode::Kind::Backspace), kInterrupts},
      {"left arrow", special(KeyCode::Kind::Left), kInterrupts},
      {"up arrow", special(KeyCode::Kind::Up), kInterrupts},
      {"tab", special(KeyCode::Kind::Tab), kInterrupts},
      {"repeat", typed('b', 0, KeyEventKind::Repeat), kIgnored},
      {"release", typed('b', 0, KeyEventKind::Release), kIgnored},
      {"repeated enter", KeyInput{KeyCode{KeyCode::Kind::Enter, 0}, 0, KeyEventKind::Repeat, 0},
       kIgnored},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Predictor p;
    const FrameData before = screen(20, {"$ "}, Cursor{2, 0});
    p.key(typed('a'), &before, kT0);
    ASSERT_EQ(p.pending().size(), 1u);
    const FrameData f = screen(20, {"$ "}, Cursor{2, 0});
    const bool redraw = p.key(c.key, &f, kT0 + 1ms);
    EXPECT_FALSE(redraw);  // nothing was being drawn yet
    switch (c.effect) {
      case kPredicted:
        ASSERT_EQ(p.pending().size(), 2u);
        EXPECT_EQ(p.pending()[1].ch, c.key.code.value);
        EXPECT_EQ(p.pending()[1].column, 3);
        break;
      case kInterrupts:
        EXPECT_TRUE(p.pending().empty());
        EXPECT_EQ(p.baseline(), (Baseline{2, 0, "$ "}));  // the blank padding adds nothing
        break;
      case kIgnored:
        EXPECT_EQ(p.pending().size(), 1u);
        EXPECT_FALSE(p.baseline());
        break;
    }
  }
}

TEST(Predictor, The257thOutstandingKeyInterrupts) {
  Predictor p;
  const FrameData f = screen(400, {""}, Cursor{0, 0});
  for (int i = 0; i < 256; ++i) p.key(typed('a'), &f, kT0 + i * 1ms);
  EXPECT_EQ(p.pending().size(), 256u);
  p.key(typed('a'), &f, kT0 + 300ms);
  EXPECT_TRUE(p.pending().empty());
  EXPECT_TRUE(p.queued().empty());
}

TEST(Predictor, QueuedKeysBecomePredictionsOnceTheirEchoShows) {
  Predictor p;
  const FrameData prompt = screen(20, {"$ "}, Cursor{2, 0});
  p.interrupt(&prompt, kT0);
  // Typing on right after an interrupt: no pause, nothing echoed yet, so the keys wait.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(p.key(typed(U"abcd"[i]), &prompt, kT0 + (i + 1) * 1ms));
  ASSERT_EQ(p.queued().size(), 4u);
  EXPECT_TRUE(p.pending().empty());

  // The screen still shows the baseline: nothing is placed.
  p.observe(&prompt, kT0 + 50ms);
  EXPECT_EQ(p.queued().size(), 4u);

  const FrameData echoed = screen(20, {"$ ab"}, Cursor{4, 0});
  p.observe(&echoed, kT0 + 100ms);
  EXPECT_TRUE(p.queued().empty());
  EXPECT_EQ(p.pending().size(), 2u);
  EXPECT_EQ(p.pending()[0], (Prediction{kT0 + 3ms, U'c', 4, 0}));
  EXPECT_EQ(p.pending()[1], (Prediction{kT0 + 4ms, U'd', 5, 0}));
  EXPECT_TRUE(p.anchored());
  EXPECT_EQ(p.next_column(), 6);
  EXPECT_TRUE(p.confirmed());
  EXPECT_EQ(p.echo_delay(), Duration(98ms));  // from the key 'b'

  // The next key goes straight after them.
  p.key(typed('e'), &echoed, kT0 + 110ms);
  EXPECT_EQ(p.pending().back(), (Prediction{kT0 + 110ms, U'e', 6, 0}));
}

TEST(Predictor, QueuedKeysWaitForAnEchoTheyCanBeSureOf) {
  const struct {
    const char* name;
    std::string typed;
    FrameData screen;
    std::size_t queued_after;
  } kCases[] = {
      {"cursor at column 0", "ab", screen(20, {"ab"}, Cursor{0, 0}), 2},
      {"other text left of the cursor", "ab", screen(20, {"$ xy"}, Cursor{4, 0}), 2},
      {"only spaces echoed", "  x", screen(20, {"$   "}, Cursor{4, 0}), 3},
      {"hidden cursor", "ab", screen(20, {"$ ab"}, Cursor{4, 0}, false), 2},
      {"all echoed", "ab", screen(20, {"$ ab"}, Cursor{4, 0}), 0},
      {"a prefix echoed", "abc", screen(20, {"$ a"}, Cursor{3, 0}), 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Predictor p;
    const FrameData prompt = screen(20, {"$ "}, Cursor{2, 0});
    p.interrupt(&prompt, kT0);
    for (const char ch : c.typed) p.key(typed(static_cast<unsigned char>(ch)), &prompt, kT0 + 1ms);
    ASSERT_EQ(p.queued().size(), c.typed.size());
    p.observe(&c.screen, kT0 + 80ms);
    EXPECT_EQ(p.queued().size(), c.queued_after);
    EXPECT_EQ(p.confirmed(), c.queued_after == 0);
  }
}

TEST(Predictor, QueuedKeysThatWouldReachTheLastColumnAreDropped) {
  Predictor p;
  const FrameData prompt = screen(6, {"$ "}, Cursor{2, 0});
  p.interrupt(&prompt, kT0);
  for (const char ch : std::string("abcde"))
    p.key(typed(static_cast<unsigned char>(ch)), &prompt, kT0 + 1ms);
  const FrameData echoed = screen(6, {"$ a"}, Cursor{3, 0});
  p.observe(&echoed, kT0 + 80ms);  // b at 3 and c at 4 fit; d would reach column 5
  EXPECT_TRUE(p.pending().empty());
  EXPECT_TRUE(p.queued().empty());
  EXPECT_FALSE(p.anchored());
}

TEST(Predictor, AFrameOfAnotherSizeInterrupts) {
  Terminal t = measured(80ms);
  t.type('a', kT0 + 1s);
  t.type('b', kT0 + 1s + 1ms);
  ASSERT_EQ(t.predictor.pending().size(), 2u);
  t.width = 50;
  const FrameData wider = t.frame();
  t.predictor.observe(&wider, kT0 + 1s + 10ms);
  EXPECT_TRUE(t.predictor.pending().empty());
  EXPECT_FALSE(t.predictor.overlay(wider));
  // The new size is the recorded one: the next key is predicted again.
  t.type('c', kT0 + 2s);
  EXPECT_EQ(t.predictor.pending().size(), 1u);
}

TEST(Predictor, ObserveConfirmsKeepsOrInterrupts) {
  const struct {
    const char* name;
    FrameData screen;
    std::size_t pending_after;
    bool interrupted;
  } kCases[] = {
      // Predictions 'a' at column 2 and 'b' at column 3 on row 0.
      {"old row still shown", screen(20, {"$ ", ""}, Cursor{2, 0}), 2, false},
      {"first echoed", screen(20, {"$ a", ""}, Cursor{3, 0}), 1, false},
      {"both echoed", screen(20, {"$ ab", ""}, Cursor{4, 0}), 0, false},
      {"another character echoed", screen(20, {"$ x", ""}, Cursor{3, 0}), 0, true},
      {"second contradicted", screen(20, {"$ ax", ""}, Cursor{4, 0}), 0, true},
      {"cursor on another row", screen(20, {"$ ab", ""}, Cursor{0, 1}), 0, true},
      {"cursor hidden", screen(20, {"$ ab", ""}, Cursor{4, 0}, false), 2, false},
      {"no cursor", screen(20, {"$ ab", ""}, std::nullopt), 2, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Predictor p;
    const FrameData prompt = screen(20, {"$ ", ""}, Cursor{2, 0});
    p.key(typed('a'), &prompt, kT0);
    p.key(typed('b'), &prompt, kT0 + 10ms);
    p.observe(&c.screen, kT0 + 70ms);
    EXPECT_EQ(p.pending().size(), c.pending_after);
    // An interrupt takes a fresh baseline; a clean confirmation does not.
    EXPECT_EQ(p.baseline().has_value(), c.interrupted);
    if (!c.interrupted && c.pending_after < 2) {
      EXPECT_TRUE(p.confirmed());
      EXPECT_EQ(p.echo_delay(), c.pending_after == 1 ? Duration(70ms) : Duration(60ms));
    }
  }
}

TEST(Predictor, ObserveWithoutAFrameResets) {
  Terminal t;
  t.type('a', kT0);
  EXPECT_FALSE(t.predictor.observe(nullptr, kT0 + 1ms));
  EXPECT_TRUE(t.predictor.pending().empty());
  EXPECT_FALSE(t.predictor.baseline());
}

TEST(Predictor, KeyWithoutAFrameResets) {
  Terminal t;
  t.type('a', kT0);
  EXPECT_FALSE(t.predictor.key(typed('b'), nullptr, kT0 + 1ms));
  EXPECT_TRUE(t.predictor.pending().empty());
  EXPECT_FALSE(t.predictor.baseline());
}

TEST(Predictor, APauseOrACaughtUpBurstAnchorsAtTheCursor) {
  const struct {
    const char* name;
    Duration gap;
    bool caught_up;
    bool anchors;
  } kCases[] = {
      {"quick key after an interrupt", 10ms, false, false},
      {"just under the pause", 249ms, false, false},
      {"at the pause", 250ms, false, true},
      {"caught up", 1ms, true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Terminal t;
    if (c.caught_up) {
      t.round_trip(kT0 - 5ms, 5ms);  // echoed at kT0, but 5 ms leaves the pause at 50 ms
      ASSERT_TRUE(t.predictor.caught_up());
      ASSERT_EQ(t.predictor.pause_threshold(), Duration(50ms));
    } else {
      const FrameData f = t.frame();
      t.predictor.interrupt(&f, kT0);
    }
    t.type('a', kT0 + c.gap);
    EXPECT_EQ(t.predictor.pending().size(), c.anchors ? 1u : 0u);
    EXPECT_EQ(t.predictor.queued().size(), c.anchors ? 0u : 1u);
  }
}

TEST(Predictor, AHiddenCursorQueuesTheKey) {
  Predictor p;
  const FrameData f = screen(20, {"$ "}, Cursor{2, 0}, false);
  EXPECT_FALSE(p.key(typed('a'), &f, kT0));
  EXPECT_TRUE(p.pending().empty());
  EXPECT_EQ(p.queued().size(), 1u);
  EXPECT_FALSE(p.anchored());
}

// A predictor that has measured `delay` and has one drawn prediction 's' after "$ l".
Terminal drawing(Duration delay) {
  Terminal t;
  t.line = "$ ";
  t.round_trip(kT0, delay);  // "$ x" is echoed
  EXPECT_TRUE(t.predictor.visible());
  EXPECT_TRUE(t.type('s', kT0 + 1s));  // anchors after the echo and is drawn at once
  return t;
}

TEST(Predictor, OverlayDrawsPredictionsInTheStyleOfTheTextBefore) {
  for (const bool slow : {false, true}) {
    SCOPED_TRACE(slow);
    Terminal t = drawing(slow ? 150ms : 60ms);
    EXPECT_EQ(t.predictor.slow(), slow);
    t.type('h', kT0 + 1s + 1ms);
    FrameData f = t.frame();
    f.cells[2].fg = 0x01000003;
    f.cells[2].bg = 0x02123456;
    f.cells[2].mods = 64 | 8 | 1;  // reverse and the slow mark are not carried over
    f.cells[3].mods = 2;           // the target's own style is replaced
    const FrameData original = f;

    const auto drawn = t.predictor.overlay(f);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(f, original);
    const std::uint16_t mods = slow ? (1 | kSlowMark) : 1;
    EXPECT_EQ(drawn->cells[3], (CellData{"s", 0x01000003, 0x02123456, mods}));
    EXPECT_EQ(drawn->cells[4], (CellData{"h", 0x01000003, 0x02123456, mods}));
    EXPECT_EQ(drawn->cursor, (Cursor{5, 0}));
    EXPECT_TRUE(drawn->cursor_visible);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(drawn->cells[i], f.cells[i]);
    for (std::size_t i = 5; i < f.cells.size(); ++i) EXPECT_EQ(drawn->cells[i], f.cells[i]);
  }
}

TEST(Predictor, OverlayAtColumnZeroTakesTheCellsOwnStyle) {
  Terminal t = measured(60ms);
  FrameData cleared = screen(40, {""}, Cursor{0, 0});  // the program cleared its line
  cleared.cells[0].fg = 0x01000007;
  cleared.cells[0].bg = 0x01000001;
  cleared.cells[0].mods = 64 | 4;
  EXPECT_TRUE(t.predictor.key(typed('a'), &cleared, kT0 + 1s));
  const auto drawn = t.predictor.overlay(cleared);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->cells[0], (CellData{"a", 0x01000007, 0x01000001, 4}));
  EXPECT_EQ(drawn->cursor, (Cursor{1, 0}));
}

TEST(Predictor, OverlayNeedsVisibleConfirmedPredictionsOnAFrameOfTheRecordedSize) {
  Terminal t = drawing(60ms);
  const FrameData f = t.frame();
  EXPECT_TRUE(t.predictor.overlay(f));
  EXPECT_FALSE(t.predictor.overlay(screen(41, {"$ x"}, Cursor{3, 0})));
  EXPECT_FALSE(t.predictor.overlay(screen(40, {"$ x", ""}, Cursor{3, 0})));
  FrameData short_cells = f;
  short_cells.cells.resize(3);  // the prediction's cell is missing
  EXPECT_FALSE(t.predictor.overlay(short_cells));

  EXPECT_TRUE(t.predictor.interrupt(&f, kT0 + 2s));  // drawn predictions were removed
  EXPECT_FALSE(t.predictor.overlay(f));
  EXPECT_FALSE(t.predictor.interrupt(&f, kT0 + 2s));
  EXPECT_TRUE(t.predictor.visible());  // the measurement survives
}

TEST(Predictor, RedrawIsAskedWhileDrawnPredictionsChange) {
  Terminal t = drawing(60ms);
  EXPECT_TRUE(t.type('h', kT0 + 1s + 1ms));
  EXPECT_TRUE(t.echo(kT0 + 1s + 61ms));  // confirmed and removed
  EXPECT_TRUE(t.predictor.pending().empty());
  EXPECT_FALSE(t.echo(kT0 + 1s + 70ms));  // nothing left to draw or remove
}

TEST(Predictor, InterruptTakesTheCursorRowAsBaseline) {
  Predictor p;
  FrameData f = screen(10, {"ab", "c d"}, Cursor{3, 1});
  f.cells[11].symbol = "\u00E9";
  EXPECT_FALSE(p.interrupt(&f, kT0));
  EXPECT_EQ(p.baseline(), (Baseline{3, 1, "c\u00E9d"}));

  f.cursor_visible = false;
  p.interrupt(&f, kT0);
  EXPECT_FALSE(p.baseline());

  FrameData outside = screen(10, {"ab"}, Cursor{0, 5});
  p.interrupt(&outside, kT0);
  EXPECT_EQ(p.baseline(), (Baseline{0, 5, ""}));
}

TEST(Predictor, ClockGoingBackwardsCountsAsNoTime) {
  Terminal t;
  t.type('a', kT0 + 1s);
  t.echo(kT0);  // an echo "before" the key: a zero sample, never negative
  EXPECT_EQ(t.predictor.echo_delay(), Duration::zero());
  const FrameData f = t.frame();
  t.predictor.interrupt(&f, kT0 + 5s);
  t.type('b', kT0);  // last key later than now: no pause, so the key queues
  EXPECT_EQ(t.predictor.queued().size(), 1u);
}

}  // namespace
}  // namespace korvo_client::predict
