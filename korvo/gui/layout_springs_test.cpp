/*
 * Checks the spring curve against tabulated values, then single springs, then the sidebar's motion
 * record built from three of them. No test waits or reads a clock: each picks instants around one
 * fixed start and passes them in, so results are repeatable. Expected widths in motion are
 * computed with spring_progress() itself, which is why the curve is first compared with an
 * independent table. Tests of the motion record set its fields directly, then read widths or call
 * the methods that start, take over or settle a spring.
 */
#include "korvo/gui/layout_springs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace korvo::gui {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Well away from the clock's zero, so a test can also step back from it, as the overshoot case
// does by 60 ms.
const Instant kSpringStart = Instant(std::chrono::hours(3));

// The instant τ of the way through a spring that started at kSpringStart.
Instant at_tau(double tau) {
  // 460'000'000 ns is the spring's full run: τ = 0.5 gives 230 ms, and τ = 1 lands on 460 ms
  // exactly, where the target is forced.
  return kSpringStart + nanoseconds(static_cast<std::int64_t>(std::llround(tau * 460'000'000.0)));
}

struct Sample {
  double tau;
  double progress;
};

// The closed form evaluated once in double precision by python3 (testdata/spring_progress.txt).
std::vector<Sample> closed_form_table() {
  // The directory comes from a macro that the build has to define. A file that cannot be opened
  // yields an empty table, not an error here.
  std::ifstream in(std::filesystem::path(KORVO_GUI_TESTDATA) / "spring_progress.txt");
  std::vector<Sample> samples;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Sample s{};
    fields >> s.tau >> s.progress;
    samples.push_back(s);
  }
  return samples;
}

TEST(SpringProgress, MatchesTheClosedFormAt101Points) {
  const auto table = closed_form_table();
  // Fatal, because with an empty table the loop would check nothing and the test would pass.
  ASSERT_EQ(table.size(), 101u);
  for (const auto& s : table) {
    SCOPED_TRACE(s.tau);
    EXPECT_NEAR(spring_progress(static_cast<float>(s.tau)), s.progress, 1e-5);
    // Read through a running spring; at τ = 1 the spring is forced onto its target.
    LayoutSpring spring{kSpringStart, 0.0f, 1.0f};
    // The curve itself is 1.00018 at τ = 1, about 1.8e-4 off and well outside the 1e-5 tolerance,
    // so the last sample needs its own expectation.
    const double want = s.tau >= 1.0 ? 1.0 : s.progress;
    EXPECT_NEAR(spring.value(0.0f, at_tau(s.tau)), want, 1e-5);
  }
}

// At τ = π/9 the sine is 0 and the cosine −1, which leaves 1 + e^(−8π/9) ≈ 1.0613.
TEST(SpringProgress, PeaksAt1Point0613NearPiOverNine) {
  const float peak_tau = static_cast<float>(std::numbers::pi / 9);
  EXPECT_NEAR(spring_progress(peak_tau), 1.0613f, 1e-4);
  for (int i = 0; i <= 1000; ++i) {
    // The 1e-6 slack absorbs float rounding for samples right beside the peak.
    EXPECT_LE(spring_progress(static_cast<float>(i) / 1000.0f), spring_progress(peak_tau) + 1e-6f);
  }
  EXPECT_EQ(spring_progress(-0.5f), 0.0f);
}

TEST(LayoutSpring, ReadsItsTargetExactlyFromTheEnd) {
  LayoutSpring spring{kSpringStart, 40.0f, 300.0f};
  // One millisecond early the spring is still on its curve, at about 300.05.
  EXPECT_NE(spring.value(0, kSpringStart + milliseconds(459)), 300.0f);
  EXPECT_EQ(spring.value(0, kSpringStart + milliseconds(460)), 300.0f);
  EXPECT_EQ(spring.value(0, kSpringStart + std::chrono::hours(30)), 300.0f);
  EXPECT_EQ(LayoutSpring{}.value(7.0f, kSpringStart), 7.0f);  // at rest: the rest value
}

TEST(LayoutSpring, RunningDownToZeroNeverGoesNegative) {
  LayoutSpring spring{kSpringStart, 420.0f, 0.0f};
  // Shows that the hold at 0 really took effect. Zeros from 460 ms on do not count, since there 0
  // is simply the target.
  bool clamped = false;
  for (int ms = 0; ms <= 500; ++ms) {
    // Unheld, the lowest value would be 420 · (1 − 1.0613) ≈ −25.7.
    const float v = spring.value(0, kSpringStart + milliseconds(ms));
    EXPECT_GE(v, 0.0f) << ms;
    // The overshoot would dip under 0 around 0.16 s; the reader holds it at 0 instead.
    if (v == 0.0f && ms < 460) clamped = true;
  }
  EXPECT_TRUE(clamped);
}

TEST(LayoutSpring, FutureStartReadsFromAndStaysUnsettled) {
  LayoutSpring spring{kSpringStart + std::chrono::seconds(2), 120.0f, 0.0f};
  EXPECT_EQ(spring.value(0, kSpringStart), 120.0f);
  // A spring that has not begun is not at rest, so a caller that ticks until settled keeps going.
  EXPECT_FALSE(spring.settle(kSpringStart));
  EXPECT_TRUE(spring.start.has_value());
  EXPECT_TRUE(spring.settle(kSpringStart + std::chrono::seconds(3)));
}

TEST(LayoutMotion, OneSettleEndsEveryDueSpring) {
  LayoutMotion m;
  m.open_spring = {kSpringStart, 0, 1};
  // Starts 100 ms after the others, so it is due at 560 ms and still running at 500.
  m.expand_spring = {kSpringStart + milliseconds(100), 0, 1};
  m.width_spring = {kSpringStart, 300, 500};
  // The open and width springs are due, the expand spring is not: both due ones end even though
  // the middle one still runs.
  EXPECT_FALSE(m.settle(kSpringStart + milliseconds(500)));
  EXPECT_FALSE(m.open_spring.start);
  EXPECT_TRUE(m.expand_spring.start);
  EXPECT_FALSE(m.width_spring.start);
  // Exactly 460 ms after the expand spring's start: the end is inclusive.
  EXPECT_TRUE(m.settle(kSpringStart + milliseconds(560)));
  EXPECT_TRUE(m.settle(kSpringStart + milliseconds(560)));  // at rest stays at rest
}

TEST(LayoutMotion, WidthsAtRestAndWhileMoving) {
  const Instant now = kSpringStart + milliseconds(100);
  struct Case {
    const char* what;
    LayoutMotion motion;
    float sidebar;
    float occupied;
  };
  // Builds a row from a common base, an open sidebar 400 wide, so that the row states only what
  // differs.
  auto with = [](auto edit) {
    LayoutMotion m;
    m.open = true;
    m.width = 400;
    m.expanded_width = 900;
    m.window_width = 1200;
    edit(m);
    return m;
  };
  // Progress at `now` is about 0.921, so the growing override reads 400 + 360 · 0.921 + 2 ≈ 733.7.
  const float p100 = spring_progress(0.1f / 0.46f);
  const Case kCases[] = {
      {"open, at rest", with([](LayoutMotion&) {}), 402, 402},
      {"closed, at rest", with([](LayoutMotion& m) { m.open = false; }), 402, 0},
      {"expanded, at rest", with([](LayoutMotion& m) { m.expanded = true; }), 900, 900},
      {"expanded narrower than the chosen width", with([](LayoutMotion& m) {
         m.expanded = true;
         // Below the 402 already laid out, so expanding adds nothing and never narrows the
         // sidebar.
         m.expanded_width = 300;
       }),
       402, 402},
      {"override at rest", with([](LayoutMotion& m) { m.width_override = 760; }), 762, 762},
      {"override narrower than the chosen width",
       with([](LayoutMotion& m) { m.width_override = 350; }), 402, 402},
      {"override growing", with([](LayoutMotion& m) {
         m.width_override = 760;
         m.width_spring = {kSpringStart, 400, 760};
       }),
       400 + 360 * p100 + 2, 400 + 360 * p100 + 2},
      {"opening overshoot is not capped", with([](LayoutMotion& m) {
         // By `now` this spring has run 160 ms, τ ≈ 0.348, almost at the peak: about 402 · 1.0613
         // ≈ 426.6.
         m.open_spring = {kSpringStart - milliseconds(60), 0, 1};
       }),
       402, 402 * spring_progress(0.16f / 0.46f)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(c.motion.right_sidebar_width(now), c.sidebar, 1e-3);
    EXPECT_NEAR(c.motion.occupied_width(now), c.occupied, 1e-3);
  }
  // Row 7 is the overshoot case. Its expected value comes from the same curve, so this confirms
  // separately that it exceeds the full width.
  EXPECT_GT(kCases[7].motion.occupied_width(now), 402.0f);
}

TEST(LayoutMotion, ResizeTakesOverTheWiderOverride) {
  LayoutMotion m;
  m.width = 400;
  m.width_override = 760;
  m.width_spring = {kSpringStart, 400, 760};
  const Instant now = kSpringStart + milliseconds(100);
  // Read before begin_resize(), which clears the spring. It is about 731.7, without the 2 px that
  // only right_sidebar_width() adds.
  const float shown = m.width_spring.value(760, now);
  m.begin_resize(900, now);
  EXPECT_FLOAT_EQ(m.width, shown);
  EXPECT_FALSE(m.width_override);
  EXPECT_FALSE(m.width_spring.start);
  ASSERT_TRUE(m.resize_drag);
  EXPECT_EQ(m.resize_drag->first, 900.0f);
  // The drag starts from the width on screen, not from the old 400, so the edge does not jump at
  // the press.
  EXPECT_FLOAT_EQ(m.resize_drag->second, shown);

  LayoutMotion narrow;  // an override narrower than the chosen width leaves the width alone
  narrow.width = 500;
  narrow.width_override = 450;
  narrow.begin_resize(10, now);
  EXPECT_EQ(narrow.width, 500.0f);
  EXPECT_FALSE(narrow.width_override);
  EXPECT_EQ(narrow.resize_drag, std::make_pair(10.0f, 500.0f));
}

TEST(LayoutMotion, WideningTargetsWithinItsLimits) {
  const struct {
    const char* what;
    float width, expanded, window, asked;
    // nullopt means that the request is declined and no widening starts.
    std::optional<float> override_after;
  } kCases[] = {
      {"asked width", 400, 1500, 2000, 760, 760},
      {"60 % of the window", 400, 1500, 1000, 760, 600},
      {"the 300 px floor of the window's share", 250, 1500, 400, 760, 300},
      {"at most the expanded width", 400, 700, 2000, 760, 700},
      {"at most the chosen width when it is wider than the expanded one", 800, 500, 2000, 900,
       std::nullopt},
      {"already as wide", 760, 1500, 2000, 760, std::nullopt},
      {"within half a pixel", 759.6f, 1500, 2000, 760, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    LayoutMotion m;
    m.width = c.width;
    m.expanded_width = c.expanded;
    m.window_width = c.window;
    // With a window of 1000 the cap is 600, so 760 becomes 600. With 400 the share is 240 and the
    // floor lifts it to 300. With width 800 and expanded 500, 900 is cut to 800, which gains
    // nothing.
    m.widen_right_sidebar(true, c.asked, kSpringStart);
    EXPECT_EQ(m.width_override, c.override_after);
    // Override and spring are set together or not at all.
    EXPECT_EQ(m.width_spring.start.has_value(), c.override_after.has_value());
    EXPECT_EQ(m.width, c.width);  // the chosen width never changes
  }
}

TEST(LayoutMotion, WideningSpringsOutAndBackFromWhereItIs) {
  LayoutMotion m;
  m.width = 400;
  m.expanded_width = 1500;
  m.window_width = 2000;
  m.widen_right_sidebar(true, 760, kSpringStart);
  EXPECT_TRUE(m.widened());
  EXPECT_NEAR(m.right_sidebar_width(kSpringStart), 402, 1e-3);
  EXPECT_NEAR(m.right_sidebar_width(kSpringStart + kLayoutSpringTime), 762, 1e-3);

  // The same widening again does not restart the spring.
  m.widen_right_sidebar(true, 760, kSpringStart + milliseconds(100));
  // A restart would set the start to 100 ms and stretch the animation whenever the same request is
  // repeated.
  EXPECT_EQ(m.width_spring.start, kSpringStart);

  // Off midway: back from the width shown then to the chosen width.
  const Instant midway = kSpringStart + milliseconds(100);
  // Takes off the fixed 2 px, leaving the width that the return spring has to start from.
  const float shown = m.right_sidebar_width(midway) - 2;
  m.widen_right_sidebar(false, 0, midway);
  EXPECT_FALSE(m.widened());
  // No jump at the moment of reversal.
  EXPECT_NEAR(m.right_sidebar_width(midway), shown + 2, 1e-3);
  EXPECT_NEAR(m.right_sidebar_width(midway + kLayoutSpringTime), 402, 1e-3);
  EXPECT_TRUE(m.settle(midway + kLayoutSpringTime));
  // Settling changes nothing visible: with spring and override gone, the width falls back to
  // max(400, 0) + 2.
  EXPECT_NEAR(m.right_sidebar_width(midway + kLayoutSpringTime), 402, 1e-3);
  EXPECT_EQ(m.width, 400);

  // Off without a widening changes nothing.
  m.widen_right_sidebar(false, 0, midway + kLayoutSpringTime);
  EXPECT_FALSE(m.width_spring.start);
}

}  // namespace
}  // namespace korvo::gui
