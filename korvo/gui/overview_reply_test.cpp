// korvo/gui/overview_reply_test.cpp — the reply box's rules: which lookup answers apply and what
// they replace, and when a repeat lookup starts or the box closes.
#include "korvo/gui/overview_reply.h"

#include <gtest/gtest.h>

namespace korvo::gui::overview {
namespace {

using namespace std::chrono_literals;
using Kind = ReplyStatus::Kind;

// The box starts with a lookup pending but no lookup_started, so repeat_lookup treats it as due at
// once unless a test sets a start time.
ReplyWait waiting_on(std::string pane, std::optional<std::string> endpoint, ReplyStatus status) {
  ReplyWait wait;
  wait.target = OverviewReply{"claude", std::move(pane), std::move(endpoint), std::nullopt,
                              std::move(status)};
  wait.lookup_pending = true;
  return wait;
}

TEST(ApplyLookup, OnlyTheTargetsPaneAndEndpointApplyAndAnErrorNeverHidesAShownText) {
  // The time field stays 0 in all three, as it does in the Failed status that apply_lookup builds
  // from an error, so the defaulted equality can compare whole statuses.
  const ReplyStatus reply{Kind::LatestMessage, "done"};
  const ReplyStatus screen{Kind::OnScreen, "$ ls"};
  const ReplyStatus failed{Kind::Failed, "no daemon"};
  struct Case {
    const char* name;
    ReplyStatus before;
    std::string pane;
    std::optional<std::string> endpoint;
    std::expected<ReplyStatus, std::string> answer;
    ReplyStatus after;
  };
  const Case cases[] = {
      {"a reply replaces Reading", {}, "7", "box", reply, reply},
      {"a screen replaces a reply", reply, "7", "box", screen, screen},
      {"an error replaces Reading", {}, "7", "box", std::unexpected("no daemon"), failed},
      {"an error replaces an error", {Kind::Failed, "old"}, "7", "box",
       std::unexpected("no daemon"), failed},
      {"an error keeps a shown reply", reply, "7", "box", std::unexpected("no daemon"), reply},
      {"another pane is ignored", {}, "8", "box", reply, {}},
      {"another endpoint is ignored", {}, "7", "other", reply, {}},
      {"this computer is another endpoint", {}, "7", std::nullopt, reply, {}},
  };
  for (const Case& c : cases) {
    ReplyWait wait = waiting_on("7", "box", c.before);
    // The answer is passed by value, so the move inside apply_lookup empties a copy and leaves the
    // table's entry intact for the checks.
    const bool changed = apply_lookup(wait, c.pane, c.endpoint, c.answer);
    EXPECT_EQ(wait.target->status, c.after) << c.name;
    // The expected result follows from the two statuses: "old" turning into "no daemon" is a
    // change although both are Failed, while an ignored answer leaves them equal and must return
    // false.
    EXPECT_EQ(changed, c.after != c.before) << c.name;
    EXPECT_FALSE(wait.lookup_pending) << c.name;
  }
}

TEST(ApplyLookup, AnAnswerAfterTheBoxClosedOnlyEndsTheLookup) {
  ReplyWait wait;
  wait.lookup_pending = true;
  // An endpoint of nullopt means this computer, not a missing target. is_for tests the target
  // first, so a closed box does not match here.
  EXPECT_FALSE(apply_lookup(wait, "7", std::nullopt, ReplyStatus{Kind::OnScreen, "x"}));
  EXPECT_FALSE(wait.target);
  EXPECT_FALSE(wait.lookup_pending);
}

TEST(RepeatLookup, RepeatsEveryThreeOrFifteenSecondsWhileTheAgentIsListedAndNotWorking) {
  // A fixed instant stands in for the clock, so the limits are tested exactly and without
  // sleeping.
  const Instant t0{100s};
  const std::vector<ListedAgent> idle{{"7", "box", "idle"}};
  struct Case {
    const char* name;
    std::optional<Instant> started;
    bool active;
    Instant now;
    RepeatStep step;
  };
  // The age is compared with a strict "less than": 2.9 s still waits and exactly 3 s is due. With
  // now one second before the start the age would be negative, and the separate now >= started
  // test makes that due instead of a wait.
  const Case cases[] = {
      {"never looked up", std::nullopt, true, t0, RepeatStep::Lookup},
      {"2.9 s after the last", t0, true, t0 + 2900ms, RepeatStep::Wait},
      {"3 s after the last", t0, true, t0 + 3s, RepeatStep::Lookup},
      {"inactive, 14.9 s after", t0, false, t0 + 14900ms, RepeatStep::Wait},
      {"inactive, 15 s after", t0, false, t0 + 15s, RepeatStep::Lookup},
      {"the clock went back", t0, true, t0 - 1s, RepeatStep::Lookup},
  };
  for (const Case& c : cases) {
    ReplyWait wait = waiting_on("7", "box", {});
    wait.lookup_started = c.started;
    EXPECT_EQ(repeat_lookup(wait, idle, c.active, c.now), c.step) << c.name;
    // Neither waiting nor asking for a lookup may close the box while the agent is listed as idle.
    EXPECT_TRUE(wait.target) << c.name;
  }
}

TEST(RepeatLookup, AWorkingOrMissingAgentClosesTheBoxAndARepeatKeepsTheShownText) {
  // No start time is set in this test, so each call passes the time check and the agent list alone
  // decides.
  const Instant now{100s};
  struct Case {
    const char* name;
    std::vector<ListedAgent> agents;
    RepeatStep step;
  };
  // A match needs pane and endpoint together: pane 7 with no endpoint is not pane 7 on "box". Any
  // state but "working" permits a lookup, "blocked" included.
  const Case cases[] = {
      {"working", {{"7", "box", "working"}}, RepeatStep::Dropped},
      {"not listed", {{"8", "box", "idle"}}, RepeatStep::Dropped},
      {"listed on another machine", {{"7", std::nullopt, "idle"}}, RepeatStep::Dropped},
      {"blocked", {{"7", "box", "blocked"}}, RepeatStep::Lookup},
  };
  for (const Case& c : cases) {
    ReplyWait wait = waiting_on("7", "box", {Kind::OnScreen, "$ ls"});
    // Armed so that the Dropped cases can show that drop() resets the whole struct, including a
    // flag that has nothing to do with lookups.
    wait.stop_armed = true;
    EXPECT_EQ(repeat_lookup(wait, c.agents, true, now), c.step) << c.name;
    if (c.step == RepeatStep::Dropped) {
      EXPECT_FALSE(wait.target) << c.name;
      EXPECT_FALSE(wait.stop_armed || wait.lookup_pending || wait.lookup_started) << c.name;
    } else {
      EXPECT_EQ(wait.target->status, (ReplyStatus{Kind::OnScreen, "$ ls"})) << c.name;
    }
  }
  // A failure shows no text, so the repeat puts the status back to Reading and clears the error
  // text, unlike the screen tail kept above.
  ReplyWait failed = waiting_on("7", "box", {Kind::Failed, "no daemon"});
  const std::vector<ListedAgent> idle{{"7", "box", "idle"}};
  EXPECT_EQ(repeat_lookup(failed, idle, true, now), RepeatStep::Lookup);
  EXPECT_EQ(failed.target->status, ReplyStatus{});
}

}  // namespace
}  // namespace korvo::gui::overview
