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
  page.detail = DetailLoading{};
  EXPECT_EQ(enabled_of(page, "a"), true) << "a loading detail leaves the row's flag";
  page.detail = AutomationDetail{.id = "a", .enabled = false};
  EXPECT_EQ(enabled_of(page, "a"), false) << "a loaded detail wins over an older row";
  EXPECT_EQ(enabled_of(page, "b"), false) << "another id's detail is not read";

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

}  // namespace
}  // namespace korvo::gui::automations
