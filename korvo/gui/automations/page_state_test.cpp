/*
 * The tests drive the page state directly, without a window: they fill a page, call one transition
 * or lookup and check which fields changed and which stayed. Times are passed in as values, so the
 * refresh intervals are tested without waiting.
 */
#include "korvo/gui/automations/page_state.h"

#include <gtest/gtest.h>

namespace korvo::gui::automations {
namespace {

AutomationRow row(std::string id, std::string name, bool active) {
  return AutomationRow{.state = active ? "scheduled" : "paused",
                       .id = std::move(id),
                       .name = std::move(name),
                       .active = active};
}

TEST(EnabledOf, LoadedDetailOverRowElseRowElseUnknown) {
  AutomationsPage page;
  page.rows = std::vector{row("a", "Nightly", true), row("b", "", false)};
  EXPECT_EQ(enabled_of(page, "a"), true);
  EXPECT_EQ(enabled_of(page, "b"), false);
  EXPECT_EQ(enabled_of(page, "gone"), std::nullopt);

  page.detail_id = "a";
  // The slot now belongs to a but has no flag yet; the next step loads one that disagrees with the
  // row, so the result shows which source was read.
  page.detail = DetailLoading{};
  EXPECT_EQ(enabled_of(page, "a"), true) << "a loading detail leaves the row's flag";
  page.detail = AutomationDetail{.id = "a", .enabled = false};
  EXPECT_EQ(enabled_of(page, "a"), false) << "a loaded detail wins over an older row";
  EXPECT_EQ(enabled_of(page, "b"), false) << "another id's detail is not read";

  // No row has this id, so the answer can come only from the loaded detail.
  page.detail_id = "gone";
  page.detail = AutomationDetail{.id = "gone", .enabled = true};
  EXPECT_EQ(enabled_of(page, "gone"), true);
}

TEST(DisplayName, RowNameElseId) {
  AutomationsPage page;
  page.rows = std::vector{row("a", "Nightly", true), row("b", "", true)};
  EXPECT_EQ(display_name(page, "a"), "Nightly");
  EXPECT_EQ(display_name(page, "b"), "b");
  EXPECT_EQ(display_name(page, "c"), "c");
}

TEST(Reset, ClosesPageAndPanelButKeepsTheList) {
  AutomationsPage page;
  page.machine_menu_open = true;
  page.rows = std::vector{row("a", "Nightly", true)};
  page.summary.scheduled = 1;
  page.selected = page.panel_id = page.detail_id = "a";
  page.detail = DetailLoading{};
  page.action_message = "Run requested for Nightly";
  // The spring is stopped halfway and switched on, so a reset that merely turned it off would
  // leave a value behind and fail.
  page.panel_spring =
      style::PulseState{.start = std::chrono::steady_clock::now(), .value = 0.5f, .on = true};
  reset(page);
  EXPECT_FALSE(page.machine_menu_open);
  EXPECT_FALSE(page.selected || page.panel_id || page.detail_id || page.detail);
  EXPECT_TRUE(page.action_message.empty());
  EXPECT_FALSE(page.panel_spring.start);
  EXPECT_FALSE(page.panel_spring.on);
  EXPECT_EQ(page.panel_spring.value, 0);
  ASSERT_TRUE(page.rows);
  EXPECT_EQ(page.rows->size(), 1u);
  EXPECT_EQ(page.summary.scheduled, 1u);
}

TEST(SetMachine, ANewMachineStartsOverAndTheSameOneChangesNothing) {
  AutomationsPage page;
  set_machine(page, "local");
  // Read after the first call, because going from no machine to one already raises the generation.
  const auto generation = page.generation;
  page.rows = std::vector{row("a", "Nightly", true)};
  page.selected = page.detail_id = "a";
  page.in_flight = true;
  set_machine(page, "local");
  EXPECT_EQ(page.generation, generation);
  EXPECT_TRUE(page.rows && page.selected && page.in_flight);
  set_machine(page, "m1");
  EXPECT_EQ(page.generation, generation + 1);
  EXPECT_FALSE(page.rows || page.selected || page.detail_id || page.in_flight || page.last_refresh);
}

TEST(ApplySnapshot, DropsOtherGenerationsKeepsRowsOnFailureAndDeselectsTheVanished) {
  // A fixed moment away from the clock's zero point, so a default time cannot pass for it.
  const auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  AutomationsPage page;
  page.generation = 2;
  page.in_flight = true;
  korvo_client::mission::MissionSnapshot snapshot;
  snapshot.scheduled = 1;
  snapshot.automations = {row("a", "Nightly", true), row("b", "", false)};
  // The page is at generation 2, so answer 1 must leave even the running flag alone. The snapshot
  // is copied into each call, which lets the test use it again after the function has moved the
  // rows out of its own copy.
  EXPECT_FALSE(apply_snapshot(page, 1, snapshot, now));
  EXPECT_FALSE(page.rows);
  EXPECT_TRUE(page.in_flight);

  EXPECT_TRUE(apply_snapshot(page, 2, snapshot, now));
  ASSERT_TRUE(page.rows);
  EXPECT_EQ(page.rows->size(), 2u);
  EXPECT_EQ(page.summary.scheduled, 1u);
  EXPECT_FALSE(page.in_flight);
  EXPECT_EQ(page.last_refresh, now);

  page.selected = page.detail_id = "b";
  page.detail = DetailLoading{};
  // The failure keeps the old rows, b is still among them, and so the selection survives.
  EXPECT_TRUE(apply_snapshot(page, 2, std::unexpected(std::string("down")), now));
  EXPECT_EQ(page.error, "down");
  EXPECT_EQ(page.rows->size(), 2u) << "a failed refresh keeps the list";
  EXPECT_EQ(page.selected, "b");

  // Removes b, the selected row, so the next good snapshot must clear the selection together with
  // its detail.
  snapshot.automations.pop_back();
  EXPECT_TRUE(apply_snapshot(page, 2, snapshot, now));
  EXPECT_FALSE(page.error);
  EXPECT_FALSE(page.selected || page.detail_id || page.detail);
}

TEST(RefreshDue, ThreeSecondsActiveFifteenInactive) {
  using namespace std::chrono_literals;
  // One hour past zero leaves room to step the clock back by an hour below without a negative
  // time.
  const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  AutomationsPage page;
  EXPECT_TRUE(refresh_due(page, true, t0));
  page.last_refresh = t0;
  // One millisecond short of the interval is not due and the exact interval is, so the limit
  // itself counts as passed.
  EXPECT_FALSE(refresh_due(page, true, t0 + 2999ms));
  EXPECT_TRUE(refresh_due(page, true, t0 + 3s));
  EXPECT_FALSE(refresh_due(page, false, t0 + 14999ms));
  EXPECT_TRUE(refresh_due(page, false, t0 + 15s));
  EXPECT_FALSE(refresh_due(page, true, t0 - 1h)) << "clock stepped back";
}

}  // namespace
}  // namespace korvo::gui::automations
