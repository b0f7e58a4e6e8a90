#include "korvo/gui/automations/list_order.h"

#include <gtest/gtest.h>

namespace korvo::gui::automations {
namespace {

using korvo_client::mission::AutomationRow;

// The order itself is tested with automation_row_less; these check that the page's lists use it,
// stably, and that the ids follow the drawn order.
TEST(AutomationListOrder, IdsFollowTheDrawnOrderAndTiesKeepTheDaemonsOrder) {
  const std::vector<AutomationRow> rows = {
      {.state = "scheduled", .id = "s", .name = "n"},
      {.state = "paused", .id = "p2", .name = "same"},
      {.state = "failed", .id = "f", .name = "n"},
      {.state = "paused", .id = "p1", .name = "same"},
      {.state = "running", .id = "r", .name = "n"},
  };
  const std::vector<std::string> expected = {"f", "r", "s", "p2", "p1"};
  const auto sorted = sorted_rows(rows);
  ASSERT_EQ(sorted.size(), rows.size());
  EXPECT_EQ(&sorted.front().get(), &rows[2]);  // references into the page's rows, not copies
  EXPECT_EQ(copy_row_ids(sorted), expected);
  EXPECT_EQ(collect_row_ids(rows), expected);
}

TEST(AutomationListOrder, APageWithoutRowsGivesNoIds) {
  EXPECT_TRUE(collect_row_ids(std::nullopt).empty());
  EXPECT_TRUE(collect_row_ids(std::vector<AutomationRow>{}).empty());
}

}  // namespace
}  // namespace korvo::gui::automations
