// korvo_ui/subscription_test.cpp — observer lists and the window's placement and activation
// observers, including callbacks that unsubscribe while the list runs.
#include "korvo_ui/subscription.h"

#include "korvo_ui/harness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvo_ui {
namespace {

TEST(ObserverList, RunsCallbacksInOrderUntilTheirSubscriptionIsDropped) {
  ObserverList list;
  std::vector<std::string> log;
  Subscription a = list.add([&] { log.push_back("a"); });
  std::optional<Subscription> b = list.add([&] { log.push_back("b"); });
  list.notify();
  // Resetting the optional destroys the Subscription, whose destructor cancels, so the second run
  // adds only "a".
  b.reset();
  list.notify();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
}

TEST(ObserverList, MovedSubscriptionKeepsTheCallbackAndAssignmentDropsTheOldOne) {
  ObserverList list;
  int first = 0, second = 0;
  Subscription held = list.add([&] { ++first; });
  Subscription moved = std::move(held);
  held.reset();  // a moved-from subscription cancels nothing
  list.notify();
  // The new callback is added before the assignment cancels the first one. The second run
  // therefore raises `second` alone, and both counters end at 1.
  moved = list.add([&] { ++second; });
  list.notify();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST(ObserverList, CallbacksMayDropSubscriptionsWhileTheListRuns) {
  ObserverList list;
  std::vector<std::string> log;
  // Declared ahead of the closures, which capture them by reference. They are filled in only after
  // add() returns, well before notify() first runs a callback.
  std::optional<Subscription> self, later;
  Subscription first = list.add([&] { log.push_back("first"); });
  self = list.add([&] {
    // The closure being run is destroyed here unless the list keeps it alive.
    std::string name = "self";
    self.reset();
    // The slot of `later` is still in the copy that notify() walks. Its cleared live flag is what
    // makes this run skip it.
    later.reset();
    log.push_back(name);
  });
  later = list.add([&] { log.push_back("later"); });
  Subscription last = list.add([&] { log.push_back("last"); });
  list.notify();
  list.notify();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "self", "last", "first", "last"}));
}

TEST(ObserverList, CallbackAddedWhileRunningWaitsForTheNextRun) {
  ObserverList list;
  int added_runs = 0;
  std::vector<Subscription> subs;
  subs.push_back(list.add([&] {
    // Only the first run adds a callback, since `subs` holds two from then on. The new slot is
    // missing from the copy being walked.
    if (subs.size() == 1) subs.push_back(list.add([&] { ++added_runs; }));
  }));
  list.notify();
  EXPECT_EQ(added_runs, 0);
  list.notify();
  EXPECT_EQ(added_runs, 1);
}

TEST(ObserverList, SubscriptionMayOutliveItsList) {
  int runs = 0;
  Subscription s;
  {
    ObserverList list;
    s = list.add([&] { ++runs; });
  }
  // The slots went with the list, so the weak slot pointer no longer locks and the cancel function
  // returns at once.
  s.reset();
  EXPECT_EQ(runs, 0);
}

TEST(WindowObservers, PlacementAndActivationReachOnlyTheirObservers) {
  TestWindow t(QSizeF(100, 100));
  const Placement moved{QRectF(10, 20, 300, 200), WindowState::Maximized, "DP-1/ABC123"};
  std::vector<Placement> seen;
  std::vector<bool> activations;
  Subscription placement =
      t.window().observe_placement([&] { seen.push_back(t.window().placement()); });
  Subscription activation =
      t.window().observe_activation([&] { activations.push_back(t.window().is_active()); });

  t.set_placement(moved);
  t.set_active(true);
  // This call names only a rectangle and a state. The expected placement keeps its third field
  // from set_placement() above.
  t.window().set_geometry(QRectF(0, 0, 50, 40), WindowState::Windowed);
  EXPECT_EQ(seen, (std::vector<Placement>{
                      moved, {QRectF(0, 0, 50, 40), WindowState::Windowed, "DP-1/ABC123"}}));
  // Two placement changes and one activation leave a single entry here: placement changes do not
  // reach this observer.
  EXPECT_EQ(activations, std::vector<bool>{true});

  placement.reset();
  activation.reset();
  // Both setters run again after the drop, so unchanged counts show that neither callback was
  // called.
  t.set_placement({});
  t.set_active(false);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(activations.size(), 1u);
}

TEST(WindowObservers, SubscriptionDroppedAfterTheWindowIsGoneIsHarmless) {
  Subscription s;
  {
    TestWindow t(QSizeF(10, 10));
    s = t.window().observe_placement([] {});
  }
  s.reset();
}

}  // namespace
}  // namespace korvo_ui
