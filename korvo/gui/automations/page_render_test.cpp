/*
 * Each test puts a state into the fixture's page, draws it in a test window and reads the
 * resulting frame by element id, by text or by text colour. The page is an ordinary field, so a
 * change to it shows up at the next draw, and several tests walk through a series of states that
 * way. Clicks reach recording listeners that leave the page alone, so a test that wants a
 * selection sets it by hand. Time stands still unless a test advances the window's clock, which is
 * how the panel's movement is checked.
 */
#include "korvo/gui/automations/page_render.h"

#include <gtest/gtest.h>

#include "korvo/gui/automations/render_test_support.h"

namespace korvo::gui::automations {
namespace {

using style::to_hsla;
using testing::kNow;
using testing::PageFixture;

AutomationRow make_row(std::string id, std::string name, std::string state,
                       std::optional<std::uint64_t> next = std::nullopt) {
  // Worked out before the return because `state` is moved into the row's first field there, and a
  // comparison after the move would read a moved-from string.
  const bool active = state != "paused" && state != "completed";
  return AutomationRow{.state = std::move(state),
                       .id = std::move(id),
                       .name = std::move(name),
                       .active = active,
                       .next_run_at = next};
}

TEST(AutomationsPageRender, ContentStates) {
  PageFixture f;
  f.page.in_flight = true;
  // Rows are still unset here, which together with the running request gives the skeleton bars
  // rather than the empty list.
  f.settle();
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(f.t.bounds("korvo-automations-row-skeleton-" + std::to_string(i)));
  // Each bar is its share of the row inside the row's 0.5 rem padding.
  const float row = f.width_of("korvo-automations-scroll") - 32 - 16;
  // The tolerance is one pixel, since a fraction of the row need not land on a whole pixel.
  EXPECT_NEAR(f.width_of("korvo-automations-row-skeleton-0"), 0.70f * row, 1);
  EXPECT_NEAR(f.width_of("korvo-automations-row-skeleton-1"), 0.55f * row, 1);
  EXPECT_NEAR(f.width_of("korvo-automations-row-skeleton-2"), 0.62f * row, 1);
  EXPECT_TRUE(f.t.bounds("korvo-automations-loading")) << "no rows and a request runs";

  // With the request over and still no rows, the stored error is what the page has to show, both
  // as a fixed title and in its own words.
  f.page.in_flight = false;
  f.page.error = "No control connection to this machine";
  f.t.draw();
  EXPECT_FALSE(f.t.bounds("korvo-automations-loading"));
  EXPECT_TRUE(f.shows("Automations are unavailable"));
  EXPECT_TRUE(f.shows("No control connection to this machine"));

  // An engaged but empty list is a different state from no list: it means the machine answered
  // with nothing. The error from the step before is left in place on purpose, so this draw also
  // settles which of the two is shown.
  f.page.rows.emplace();
  f.page.in_flight = true;
  f.t.draw();
  EXPECT_TRUE(f.shows("No automations yet")) << "an empty list wins over an older error";
  EXPECT_FALSE(f.t.bounds("korvo-automations-loading")) << "rows are present";
}

TEST(AutomationsPageRender, GeometryFollowsTheTextSize) {
  // At size 13 the columns have their base widths. At size 4 each loses 9, so 104 becomes 95 and
  // 136 becomes 127, while the panel goes from 13 + 367 = 380 to 4 + 367 = 371.
  const struct {
    float size;
    float columns[4];
    float panel;
  } kCases[] = {{13, {104, 96, 72, 136}, 380}, {4, {95, 87, 63, 127}, 371}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.size);
    PageFixture f;
    f.ui_size = c.size;
    f.page.rows = std::vector{make_row("a", "Nightly", "scheduled", kNow + 60)};
    // The slide and side elements exist only with a selection, and settling gives the spring time
    // to reach the full width before they are measured.
    f.page.selected = "a";
    f.settle();
    const char* ids[] = {"korvo-automations-col-STATE", "korvo-automations-col-AGENT",
                         "korvo-automations-col-NEXT", "korvo-automations-col-ACTIONS"};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(f.width_of(ids[i]), c.columns[i]) << ids[i];
    EXPECT_FLOAT_EQ(f.width_of("korvo-automations-slide"), c.panel);
    EXPECT_FLOAT_EQ(f.width_of("korvo-automations-side"), c.panel);
    // Text sizes derived from 4 would fall below the minimum, so these samples from the heading,
    // the table and the cards must come out at exactly 8.
    if (c.size == 4) {
      for (const char* text : {"STATE", "Scheduled", "Nightly", "Automations", "ARMED"}) {
        EXPECT_EQ(f.size_of(text), 8.0f) << text;
      }
    }
  }
}

TEST(AutomationsPageRender, SummaryCardsAndFooterChip) {
  const style::Theme t = style::default_theme();
  PageFixture f;
  f.page.rows = std::vector{make_row("a", "Nightly", "scheduled")};
  // The counters all differ, so a card that reads the wrong one shows a wrong number. Counts are
  // padded to two digits (7 gives 07) but not cut (128 stays), and attention is the sum of review
  // and failed, 1 + 2 = 03.
  f.page.summary = {.next_run_at = std::nullopt,
                    .definitions = 5,
                    .enabled = 3,
                    .scheduled = 7,
                    .running = 128,
                    .review = 1,
                    .failed = 2};
  f.settle();
  EXPECT_TRUE(f.shows("07"));
  EXPECT_TRUE(f.shows("128"));
  EXPECT_TRUE(f.shows("3 of 5 enabled"));
  EXPECT_EQ(f.color_of("03"), to_hsla(t.alert));
  EXPECT_TRUE(f.shows("1 review · 2 failed"));
  EXPECT_TRUE(f.shows("—"));
  EXPECT_TRUE(f.shows("no upcoming run"));
  EXPECT_EQ(f.t.text("korvo-automations-status"), "Attention");

  // 7200 seconds after 09:30 is 11:30 the same day, so the relative and the absolute text can both
  // be checked from one value.
  f.page.summary = {.next_run_at = kNow + 7200,
                    .definitions = 0,
                    .enabled = 0,
                    .scheduled = 0,
                    .running = 0,
                    .review = 0,
                    .failed = 0};
  f.t.draw();
  EXPECT_EQ(f.color_of("00"), to_hsla(t.muted)) << "ARMED and RUNNING at zero";
  EXPECT_TRUE(f.shows("in 2h"));
  EXPECT_TRUE(f.shows("Mar 05 11:30 UTC"));
  EXPECT_EQ(f.t.text("korvo-automations-status"), "Idle");

  // A failure outranks running and scheduled work in the chip: the last case has one of each and
  // still reads Attention.
  const struct {
    AutomationSummary summary;
    const char* word;
  } kChips[] = {{{.running = 1, .review = 0, .failed = 0}, "Running"},
                {{.scheduled = 1}, "Scheduled"},
                {{.scheduled = 1, .running = 1, .failed = 1}, "Attention"}};
  for (const auto& c : kChips) {
    f.page.summary = c.summary;
    f.t.draw();
    EXPECT_EQ(f.t.text("korvo-automations-status"), c.word);
  }
}

TEST(AutomationsPageRender, AttentionZeroIsOk) {
  const style::Theme t = style::default_theme();
  PageFixture f;
  f.page.rows = std::vector{make_row("a", "Nightly", "scheduled")};
  // One scheduled automation turns the first card into 01, which leaves exactly two cards showing
  // 00.
  f.page.summary.scheduled = 1;
  f.settle();
  // ARMED shows 01; RUNNING and ATTENTION both show 00, the latter in ok.
  std::vector<korvo_ui::Hsla> zero_colors;
  // Looking a colour up by its text yields a single node, and here two cards share the same text,
  // so the frame's nodes are walked and the colours gathered in tree order.
  for (const auto& n : f.t.window().frame().nodes) {
    if (n.element == nullptr || n.element->kind() != korvo_ui::Element::Kind::Text) continue;
    const auto* c = std::get_if<korvo_ui::TextContent>(&n.element->content());
    if (c != nullptr && c->runs.size() == 1 && c->runs[0].text == "00") {
      zero_colors.push_back(f.t.window().frame().text_styles[n.text_style].color);
    }
  }
  // The assertion ends the test on a wrong count, so the two index reads below stay in range.
  ASSERT_EQ(zero_colors.size(), 2u);
  EXPECT_EQ(zero_colors[0], to_hsla(t.muted));
  EXPECT_EQ(zero_colors[1], to_hsla(t.ok));
}

TEST(AutomationsPageRender, TableOrderLabelsAndTimes) {
  const style::Theme t = style::default_theme();
  PageFixture f;
  // The rows go in out of display order, and their times sit on the edges of the due texts. The
  // last row has no name, so the order check below leaves it out and only its time is tested.
  f.page.rows = std::vector{
      make_row("s", "Sched", "scheduled", kNow + 59),
      make_row("f", "Fail", "failed", kNow),
      make_row("r", "Live", "running", kNow + 3599),
      make_row("n", "Rebind", "needs_rebind", kNow + 3600),
      make_row("p", "Held", "paused", kNow + 86400),
      make_row("c", "Done", "completed"),
      make_row("e", "", "scheduled", kNow - 5),
  };
  (*f.page.rows)[1].latest_error = "agent exited with 1";
  f.settle();
  std::vector<std::string> order;
  // The frame also holds headings, states and times, so just the known names are kept, in the
  // order they were drawn.
  for (const std::string& text : f.texts()) {
    for (const char* name : {"Sched", "Fail", "Live", "Rebind", "Held", "Done"}) {
      if (text == name) order.push_back(text);
    }
  }
  // Failed and needs-rebind first (by next run), then running, scheduled, then the rest.
  EXPECT_EQ(order, (std::vector<std::string>{"Fail", "Rebind", "Live", "Sched", "Held", "Done"}));
  EXPECT_EQ(f.color_of("Needs rebind"), to_hsla(t.alert));
  EXPECT_EQ(f.color_of("agent exited with 1"), to_hsla(t.alert));
  EXPECT_EQ(f.t.text("korvo-automations-toggle-p"), "Enable");
  // A completed automation counts as inactive, like a paused one, so its button offers to enable
  // it.
  EXPECT_EQ(f.t.text("korvo-automations-toggle-c"), "Enable");
  EXPECT_EQ(f.t.text("korvo-automations-toggle-s"), "Pause");
  // Times round down to the largest whole unit: 3599 seconds is 59m and 3600 is 1h. Now and any
  // past moment both read as due, and less than a minute is not shown as zero.
  const struct {
    const char* row;
    const char* next;
  } kNext[] = {{"f", "due"},   {"e", "due"},   {"s", "in <1m"}, {"r", "in 59m"},
               {"n", "in 1h"}, {"p", "in 1d"}, {"c", "—"}};
  for (const auto& c : kNext) {
    const auto text = f.t.text("korvo-automations-row-" + std::string(c.row));
    ASSERT_TRUE(text) << c.row;
    EXPECT_NE(text->find(c.next), std::string::npos) << c.row << ": " << *text;
  }
}

TEST(AutomationsPageRender, ClicksAskTheWindow) {
  PageFixture f;
  f.page.rows = std::vector{make_row("a", "A", "scheduled"), make_row("b", "B", "paused")};
  f.settle();
  f.t.click("korvo-automations-run-a");
  f.t.click("korvo-automations-toggle-a");
  f.t.click("korvo-automations-toggle-b");
  EXPECT_EQ(f.requests.actions, (std::vector<std::string>{"run a", "pause a", "enable b"}));
  EXPECT_TRUE(f.requests.selects.empty()) << "the buttons keep the click from the row";
  f.t.click("korvo-automations-row-a");
  f.t.click("korvo-automations-refresh");
  EXPECT_EQ(f.requests.refreshes, 1);
  // The earlier click only recorded a request, so the selection is made here. A click on the row
  // that is already selected then asks for none, which closes the panel.
  f.page.selected = "a";
  f.t.draw();
  f.t.click("korvo-automations-row-a");
  EXPECT_EQ(f.requests.selects, (std::vector<std::optional<std::string>>{"a", std::nullopt}));
  // With no action message the line falls back to the key hints, and a message replaces them.
  EXPECT_EQ(f.t.text("korvo-automations-message"),
            "↑↓ navigate · n run now · p pause/enable · r refresh · esc back");
  f.page.action_message = "Requesting a run of A…";
  f.t.draw();
  EXPECT_EQ(f.t.text("korvo-automations-message"), "Requesting a run of A…");
}

TEST(AutomationsPageRender, PanelOpensSwitchesAtOnceAndGlidesShut) {
  PageFixture f;
  f.page.rows = std::vector{make_row("a", "A", "scheduled"), make_row("b", "B", "scheduled")};
  f.settle();
  EXPECT_FALSE(f.t.bounds("korvo-automations-side"));
  f.page.selected = "a";
  // The clock has not moved since the selection, so the spring has just started and the page must
  // ask for another frame.
  f.t.draw();
  EXPECT_TRUE(f.animating);
  f.t.advance(std::chrono::seconds(1));
  f.t.draw();
  EXPECT_FALSE(f.animating);
  EXPECT_FLOAT_EQ(f.width_of("korvo-automations-slide"), 380);
  f.page.selected = "b";
  f.t.draw();
  EXPECT_FALSE(f.animating) << "another row switches the open panel without a slide";
  EXPECT_FLOAT_EQ(f.width_of("korvo-automations-slide"), 380);
  EXPECT_EQ(f.page.panel_id, "b");
  // Clearing the selection leaves `panel_id` on b, which gives the closing panel something to
  // draw.
  f.page.selected.reset();
  f.t.draw();
  EXPECT_TRUE(f.t.bounds("korvo-automations-side")) << "it still shows while it closes";
  EXPECT_EQ(f.page.panel_id, "b");
  f.t.advance(std::chrono::seconds(1));
  // The panel is checked after two draws, so it need not be gone in the first frame after the
  // spring has run out.
  f.t.draw();
  f.t.draw();
  EXPECT_FALSE(f.t.bounds("korvo-automations-side"));
}

}  // namespace
}  // namespace korvo::gui::automations
