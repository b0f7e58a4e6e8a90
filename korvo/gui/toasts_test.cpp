/*
 * Replays scripted timelines against a toast stack and checks the fade curve and the notice
 * helper. Each timeline is a list of steps made by the small builders, and the runner applies them
 * in order to one stack, comparing the returned flag and a text picture of the entries after each
 * step. Every instant is an offset in milliseconds from a fixed start, so no test waits on a real
 * clock. Steps build on each other: ids count up from 0 within a timeline, and a tick measures
 * from the tick before it.
 */
#include "korvo/gui/toasts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/window_notice.h"

namespace korvo::gui {
namespace {

using std::chrono::milliseconds;

// The offset from the clock's epoch has no meaning of its own; it is also the instant the stacks
// are constructed with, so the first tick measures from 0 ms.
const Instant kToastsStart = Instant(std::chrono::hours(2));
Instant at(long long ms) { return kToastsStart + milliseconds(ms); }

// "id:message+" for a live entry, "id:message-" for a closing one, oldest first.
std::string describe(const Toasts& toasts) {
  std::string out;
  for (const auto& t : toasts.entries()) {
    if (!out.empty()) out += ' ';
    out += std::to_string(t.id) + ":" + t.message + (t.live() ? "+" : "-");
  }
  return out;
}

enum class Op { Push, Tick, Dismiss };

// One row of a timeline. Fields that the step's operation does not use keep a filler value and are
// not read by the runner, while `state` is checked after every kind of step.
struct Step {
  long long ms = 0;
  Op op = Op::Tick;
  ToastLevel level = ToastLevel::Info;
  std::optional<std::string> title;
  std::string message;   // Push
  std::uint64_t id = 0;  // Dismiss
  bool active = true;    // Tick
  bool energy = false;   // Tick
  bool changed = false;  // the result of Tick and Dismiss
  std::string state;     // describe() after the step
};

// The initialiser is positional, so its order has to follow the fields of Step. The `changed` slot
// is a filler here because a push returns nothing.
Step push(long long ms, ToastLevel level, std::optional<std::string> title, std::string message,
          std::string state) {
  return Step{ms,   Op::Push, level, std::move(title), std::move(message), 0,
              true, false,    false, std::move(state)};
}
// The two trailing flags default to an active window outside energy mode, so a timeline names them
// only where they matter.
Step tick(long long ms, bool changed, std::string state, bool active = true, bool energy = false) {
  return Step{ms, Op::Tick, ToastLevel::Info, {}, {}, 0, active, energy, changed, std::move(state)};
}
Step dismiss(long long ms, std::uint64_t id, bool changed, std::string state) {
  return Step{ms,    Op::Dismiss, ToastLevel::Info, {}, {}, id, true,
              false, changed,     std::move(state)};
}
constexpr bool kInactive = false;
constexpr bool kEnergy = true;

struct Timeline {
  const char* name;
  std::vector<Step> steps;
};

constexpr auto kI = ToastLevel::Info;
constexpr auto kS = ToastLevel::Success;
constexpr auto kE = ToastLevel::Error;

// Builds a new stack for each timeline, so ids restart at 0 and nothing carries over. The checks
// are EXPECTs: a mismatch is reported with the timeline's name and the step's time, and the
// remaining steps still run on the state reached so far.
void run(const Timeline& timeline) {
  SCOPED_TRACE(timeline.name);
  Toasts toasts(kToastsStart);
  for (const auto& s : timeline.steps) {
    SCOPED_TRACE(testing::Message() << "at " << s.ms << " ms");
    switch (s.op) {
      case Op::Push:
        toasts.push(s.level, s.title, s.message, at(s.ms));
        break;
      case Op::Tick:
        EXPECT_EQ(toasts.tick(at(s.ms), s.active, s.energy), s.changed);
        break;
      case Op::Dismiss:
        EXPECT_EQ(toasts.dismiss(s.id, at(s.ms)), s.changed);
        break;
    }
    EXPECT_EQ(describe(toasts), s.state);
  }
}

TEST(Toasts, Timelines) {
  // The times sit on the edges of the limits. In the first timeline the tick at 4000 leaves 1000
  // of 5000 ms, the repeated push restores 5000, and so the toast lives at 8999 and closes at
  // 9000. In the inactive one the ticks at 60000 and 60001 take nothing off; the active tick at
  // 63500 measures 3499 ms from 60001 and leaves 1 of 3500, which the tick at 63501 uses up. In
  // the overflow one the closes at 10 and 20 ms end their fades at 190 and 200.
  const Timeline kTimelines[] = {
      {"an identical live push only refreshes the time-out",
       {push(0, kI, std::nullopt, "a", "0:a+"), tick(4000, true, "0:a+"),
        push(4000, kI, std::nullopt, "a", "0:a+"),
        tick(8999, true, "0:a+"),  // the push counts as a change
        tick(9000, true, "0:a-")}},
      {"level and title tell toasts apart; absent and empty titles differ",
       {push(0, kI, std::nullopt, "m", "0:m+"), push(0, kI, "", "m", "0:m+ 1:m+"),
        push(0, kE, std::nullopt, "m", "0:m+ 1:m+ 2:m+"), push(0, kI, "", "m", "0:m+ 1:m+ 2:m+")}},
      {"the fifth live push closes the oldest at the push, the sixth the next",
       {push(0, kI, std::nullopt, "a", "0:a+"), push(0, kI, std::nullopt, "b", "0:a+ 1:b+"),
        push(0, kI, std::nullopt, "c", "0:a+ 1:b+ 2:c+"),
        push(0, kI, std::nullopt, "d", "0:a+ 1:b+ 2:c+ 3:d+"),
        push(10, kI, std::nullopt, "e", "0:a- 1:b+ 2:c+ 3:d+ 4:e+"),
        push(20, kI, std::nullopt, "f", "0:a- 1:b- 2:c+ 3:d+ 4:e+ 5:f+"),
        tick(189, true, "0:a- 1:b- 2:c+ 3:d+ 4:e+ 5:f+"),
        tick(190, true, "1:b- 2:c+ 3:d+ 4:e+ 5:f+"), tick(200, true, "2:c+ 3:d+ 4:e+ 5:f+")}},
      {"a push identical to a closing toast makes a new one",
       {push(0, kS, std::nullopt, "a", "0:a+"), tick(3500, true, "0:a-"),
        push(3500, kS, std::nullopt, "a", "0:a- 1:a+")}},
      {"a minute inactive does not age a toast",
       {push(0, kS, std::nullopt, "s", "0:s+"), tick(60000, true, "0:s+", kInactive),
        tick(60001, false, "0:s+", kInactive), tick(63500, false, "0:s+"),
        tick(63501, true, "0:s-")}},
      {"an error closes at 8 s and is gone at the first tick 180 ms later",
       {push(0, kE, std::nullopt, "x", "0:x+"), tick(0, true, "0:x+"), tick(7999, false, "0:x+"),
        tick(8000, true, "0:x-"), tick(8179, true, "0:x-"), tick(8183, true, ""),
        tick(9000, false, "")}},
      {"in energy mode an error is gone the moment it closes",
       {push(0, kE, std::nullopt, "x", "0:x+"), tick(8000, true, "", true, kEnergy)}},
      {"an inactive window still ends a fade",
       {push(0, kI, std::nullopt, "a", "0:a+"), tick(5000, true, "0:a-"),
        tick(5100, true, "0:a-", kInactive), tick(5180, true, "", kInactive)}},
      {"a push alone makes the next tick report a change; nothing reports nothing",
       {tick(0, false, ""), push(10, kI, std::nullopt, "a", "0:a+"), tick(10, true, "0:a+"),
        tick(11, false, "0:a+")}},
      {"a click closes a toast once; a second click keeps its fade",
       {push(0, kI, std::nullopt, "a", "0:a+"), push(0, kI, std::nullopt, "b", "0:a+ 1:b+"),
        dismiss(100, 1, true, "0:a+ 1:b-"), dismiss(200, 1, false, "0:a+ 1:b-"),
        dismiss(200, 9, false, "0:a+ 1:b-"), tick(280, true, "0:a+")}},
      {"a close that starts after the tick's instant keeps its entry",
       {push(1000, kI, std::nullopt, "a", "0:a+"), dismiss(1000, 0, true, "0:a-"),
        tick(500, true, "0:a-"), tick(1180, true, "")}},
  };
  for (const auto& t : kTimelines) run(t);
}

// The close starts at 1000 ms, so 1090 is half of the 180 ms fade and gives 0.5 cubed, 0.125. The
// case at 900 lies before the close and stays at 1, and the one at 1500 lies past the end and
// stays at 0.
TEST(Toasts, ClosingOpacityFollowsTheCubicFade) {
  Toasts toasts(kToastsStart);
  toasts.push(kI, std::nullopt, "a", at(0));
  EXPECT_EQ(toast_opacity(toasts.entries()[0], at(50)), 1.0f);
  ASSERT_TRUE(toasts.dismiss(0, at(1000)));
  // A reference into the stack's vector; it stays valid because nothing below pushes or ticks.
  const Toast& t = toasts.entries()[0];
  const struct {
    long long ms;
    float opacity;
  } kCases[] = {{900, 1.0f}, {1000, 1.0f}, {1090, 0.125f}, {1180, 0.0f}, {1500, 0.0f}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ms);
    EXPECT_NEAR(toast_opacity(t, at(c.ms)), c.opacity, 1e-6);
  }
}

TEST(ShowNotice, PushesAnUntitledToastAndRefreshesARepeat) {
  Toasts toasts(kToastsStart);
  show_notice(toasts, ToastLevel::Error, "", at(0));
  // An ASSERT, since the lines below index the first entry and must not run on an empty stack.
  ASSERT_EQ(toasts.entries().size(), 1u);
  EXPECT_EQ(toasts.entries()[0].message, "");
  EXPECT_EQ(toasts.entries()[0].title, std::nullopt);
  EXPECT_EQ(toasts.entries()[0].level, ToastLevel::Error);

  show_notice(toasts, ToastLevel::Info, "renamed", at(0));
  // Ages both toasts by 3000 ms, which leaves the info toast 2000 of its 5000. Without this tick
  // the last check would hold even if the repeat refreshed nothing.
  toasts.tick(at(3000), true, false);
  show_notice(toasts, ToastLevel::Info, "renamed", at(3000));
  // Still two entries: the repeat found the live toast at index 1 and added none.
  ASSERT_EQ(toasts.entries().size(), 2u);
  EXPECT_EQ(toasts.entries()[1].remaining, kInfoToastTime);
}

}  // namespace
}  // namespace korvo::gui
