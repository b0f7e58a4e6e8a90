/*
 * Draws the page with the detail panel open and checks the texts, colours and element ids that
 * come out. PanelFixture starts each test with row a selected and its detail still loading; a test
 * then overwrites page.detail or the rows and draws, so changes to the page come before settle or
 * draw and the expectations after. Clicks are checked through the requests the fixture records,
 * not through changes to the page.
 */
#include <gtest/gtest.h>

#include "korvo/gui/automations/page_render.h"
#include "korvo/gui/automations/render_test_support.h"
#include "korvo/gui/mission/formats.h"

namespace korvo::gui::automations {
namespace {

using korvo_client::mission::AutomationRun;
using style::to_hsla;
using testing::kNow;
using testing::PageFixture;

// The two upcoming times lie on either side of the test's clock: kNow - 1 shows as "due" and kNow
// + 90 as "in 1m", the 30 seconds over being dropped. The gate is unset so that LoadedFields can
// check the panel first without and then with its section.
AutomationDetail nightly() {
  return AutomationDetail{.id = "a",
                          .name = "Nightly",
                          .enabled = true,
                          .schedule = "Daily at 02:00 (UTC)",
                          .policy = "Skip missed runs",
                          .target = "New worker",
                          .title = "Review",
                          .prompt = "Look at yesterday's changes",
                          .agent_id = "claude",
                          .mode = "",
                          .access = "read_only",
                          .paths = {"src/", "docs/"},
                          .gate = std::nullopt,
                          .runs = {},
                          .upcoming = {kNow - 1, kNow + 90}};
}

// The panel open on `a`, whose row says enabled.
struct PanelFixture : PageFixture {
  PanelFixture() {
    // The rows must hold a value: render_page opens the panel only when there is a list as well as
    // a selection.
    page.rows = std::vector{
        AutomationRow{.state = "scheduled", .id = "a", .name = "Nightly", .active = true}};
    // selected opens the panel, while detail_id names the automation that page.detail belongs to.
    // Tests can move them apart.
    page.selected = page.detail_id = "a";
    page.detail = DetailLoading{};
  }
};

TEST(AutomationDetailPanel, PlaceholdersWhileLoadingOrForAnotherId) {
  PanelFixture f;
  f.settle();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(f.t.bounds("korvo-automations-detail-skeleton-" + std::to_string(i)));
  }
  // B is selected while A's detail arrives: B still shows placeholders.
  f.page.rows->push_back(AutomationRow{.state = "paused", .id = "b", .name = "B"});
  // Only the selection moves; detail_id is still "a". A panel that looked at page.detail alone
  // would show A's "Armed" under B.
  f.page.selected = "b";
  f.page.detail = nightly();
  f.t.draw();
  EXPECT_TRUE(f.t.bounds("korvo-automations-detail-skeleton-0"));
  EXPECT_FALSE(f.shows("Armed"));
  EXPECT_EQ(f.t.text("korvo-automations-detail-toggle"), "Enable") << "B's row";
}

TEST(AutomationDetailPanel, ErrorInAlertKeepsTheRowsFooter) {
  const style::Theme t = style::default_theme();
  PanelFixture f;
  // With no detail to read, the footer falls back to the row, whose active = true gives "Pause".
  f.page.detail = DetailError{"Could not reach the daemon"};
  f.settle();
  EXPECT_EQ(f.color_of("Could not reach the daemon"), to_hsla(t.alert));
  EXPECT_EQ(f.t.text("korvo-automations-detail-toggle"), "Pause");
  EXPECT_TRUE(f.t.bounds("korvo-automations-detail-run"));
}

TEST(AutomationDetailPanel, LoadedFields) {
  const style::Theme t = style::default_theme();
  PanelFixture f;
  f.page.detail = nightly();
  f.settle();
  for (const char* text :
       {"Armed", "Schedule", "Daily at 02:00 (UTC)", "Policy", "Target", "New worker", "Agent",
        "claude", "Access", "Read only", "Paths", "src/", "docs/", "NEXT RUNS", "due", "in 1m",
        "TASK", "RUN HISTORY", "No runs yet"}) {
    EXPECT_TRUE(f.shows(text)) << text;
  }
  // The expected date comes from the page's own formatter, so the test does not fix a date format.
  EXPECT_TRUE(f.shows(mission::format_date(kNow + 90)));
  EXPECT_FALSE(f.shows("Run in")) << "no mode";
  EXPECT_FALSE(f.shows("GATE"));
  // Title and prompt are drawn as one text with a blank line between them.
  EXPECT_TRUE(f.shows("Review\n\nLook at yesterday's changes"));
  EXPECT_EQ(f.color_of("No runs yet"), to_hsla(t.muted));

  // The second pass turns the optional parts round: mode, gate and runs are filled in, the prompt
  // is removed and the automation is off.
  AutomationDetail d = nightly();
  d.enabled = false;
  d.prompt.clear();
  d.mode = "worktree";
  d.gate = "make test";
  d.runs = {AutomationRun{.id = "r1", .status = "delivered", .scheduled_at = kNow},
            AutomationRun{.id = "r2",
                          .status = "cancelled",
                          .scheduled_at = kNow,
                          .error = std::string("stopped by hand")}};
  f.page.detail = d;
  f.t.draw();
  EXPECT_TRUE(f.shows("Paused"));
  EXPECT_TRUE(f.shows("Run in"));
  EXPECT_TRUE(f.shows("worktree"));
  EXPECT_TRUE(f.shows("Review")) << "the title alone without a prompt";
  EXPECT_TRUE(f.shows("GATE"));
  EXPECT_TRUE(f.shows("make test"));
  EXPECT_EQ(f.color_of("Delivered"), to_hsla(t.ok));
  EXPECT_EQ(f.color_of("Cancelled"), to_hsla(t.muted));
  // A run's error keeps the alert colour even where its status word, here "Cancelled", is muted.
  EXPECT_EQ(f.color_of("stopped by hand"), to_hsla(t.alert));
  EXPECT_EQ(f.t.text("korvo-automations-detail-toggle"), "Enable")
      << "the loaded detail wins over the row";
}

TEST(AutomationDetailPanel, ButtonsAndClose) {
  PanelFixture f;
  f.page.detail = nightly();
  f.settle();
  f.t.click("korvo-automations-detail-run");
  f.t.click("korvo-automations-detail-toggle");
  f.t.click("korvo-automations-side-close");
  // The toggle asks for a pause because the loaded detail is enabled. Closing is a selection of no
  // id, the same request as clicking the selected row.
  EXPECT_EQ(f.requests.actions, (std::vector<std::string>{"run a", "pause a"}));
  EXPECT_EQ(f.requests.selects, (std::vector<std::optional<std::string>>{std::nullopt}));

  // Neither a row nor a loaded detail: no buttons.
  f.page.rows->clear();
  // The list is not empty, but its one row is z, so nothing tells whether a is enabled.
  f.page.rows->push_back(AutomationRow{.state = "scheduled", .id = "z"});
  f.page.detail = DetailLoading{};
  // Selected again after the close click above, so the panel itself is drawn and only its buttons
  // are absent.
  f.page.selected = "a";
  f.t.draw();
  EXPECT_TRUE(f.t.bounds("korvo-automations-side"));
  EXPECT_FALSE(f.t.bounds("korvo-automations-detail-run"));
  EXPECT_FALSE(f.t.bounds("korvo-automations-detail-toggle"));
}

}  // namespace
}  // namespace korvo::gui::automations
