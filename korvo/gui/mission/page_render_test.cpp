// korvo/gui/mission/page_render_test.cpp — mission control's trees: the body states, the tiles,
// the column fit in the header, the rows and their buttons, the detail pane and its action bars,
// drawn in a test window from a state the test owns.
#include "korvo/gui/mission/page_render.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <cmath>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo_ui/harness.h"
#include "korvo_ui/internal/frame.h"

namespace korvo::gui::mission {
namespace {

using korvo_client::mission::MissionUsage;

// Stands in for the window's answer input with a fixed text, which lets a test see whether the
// pane drew the field it was handed.
struct StubField final : style::InputView {
  korvo_ui::Element element() override { return korvo_ui::div().child("stub answer field"); }
};

// Holds the window, the page state and a log of clicks. The root render reads page and width
// afresh on each draw, so a test changes them, calls draw and then looks at the tree. The
// callbacks capture this, so a Fixture must stay where it was constructed.
struct Fixture {
  // Mutable because const helpers such as painted_in still need to paint the window.
  mutable korvo_ui::TestWindow t{QSizeF(1400, 800)};
  style::Theme theme = style::default_theme();
  MissionPageState page;
  float width = 1384;
  StubField field;
  std::vector<std::string> clicks;  // "row pane:7 1", "button pane:7 approve", "pane go"

  Fixture() {
    t.set_root_render([this](korvo_ui::Window&) {
      const PageInputs in{.theme = theme,
                          .ui_size = 13,
                          .now = t.clock().now(),
                          .energy = true,
                          .answer_field = &field};
      PageListeners on{
          .click_row = [this](const std::string& id,
                              int n) { clicks.push_back("row " + id + " " + std::to_string(n)); },
          .row_button =
              [this](const std::string& id, PageButton b) {
                // Buttons are logged as their position in PageButton, counted from 0: Approve on
                // pane 7 gives "button pane:7 2". Reordering the enum changes these strings.
                clicks.push_back("button " + id + " " + std::to_string(static_cast<int>(b)));
              },
          .button =
              [this](PageButton b) {
                clicks.push_back("pane " + std::to_string(static_cast<int>(b)));
              },
      };
      bool animating = false;
      return korvo_ui::div().size_full().child(
          korvo_ui::div()
              .w(korvo_ui::px(width))
              .h_full()
              .child(render_page(page, in, on, std::nullopt, width, animating)));
    });
  }

  const korvo_ui::internal::Node* text_node(const std::string& text) const {
    return style::internal::text_node(t.window(), text);
  }
  bool shows(const std::string& text) const { return text_node(text) != nullptr; }
  // Counts text nodes made of a single run that equals the text exactly, so "00" does not match
  // "100" and text split over several runs is not counted.
  std::size_t count(const std::string& text) const {
    std::size_t n = 0;
    for (const auto& node : t.window().frame().nodes) {
      if (node.element == nullptr || node.element->kind() != korvo_ui::Element::Kind::Text)
        continue;
      const auto* c = std::get_if<korvo_ui::TextContent>(&node.element->content());
      if (c != nullptr && c->runs.size() == 1 && c->runs[0].text == text) ++n;
    }
    return n;
  }
  // The color from the node's resolved text style, or nothing when the text is absent, so
  // comparing it with a theme color fails in that case.
  std::optional<korvo_ui::Hsla> color_of(const std::string& text) const {
    const auto* n = text_node(text);
    if (n == nullptr) return std::nullopt;
    return t.window().frame().text_styles[n->text_style].color;
  }
  bool has(std::string_view id) const { return t.bounds(id).has_value(); }
  korvo_ui::Hsla hsla(style::Rgba c) const { return style::to_hsla(c); }
  // Whether some painted pixel inside `text`'s box is close to `c` (anti-aliased edges aside).
  bool painted_in(const std::string& text, style::Rgba c) const {
    const auto* n = text_node(text);
    if (n == nullptr) return false;
    // The box is rounded outwards to whole pixels and then cut to the image, so text partly
    // outside the window never reads past its edge.
    const QRect text_box = n->bounds.toAlignedRect();
    const QImage image = t.paint_whole(1.0, Qt::black);
    const QRect box = text_box.intersected(image.rect());
    // QRect's bottom and right are the last pixels inside the box, hence the inclusive
    // comparisons.
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) {
        const QColor p = image.pixelColor(x, y);
        // The tolerance of 0.04 per channel is about 10 steps of 255.
        if (std::abs(p.redF() - c.r) < 0.04 && std::abs(p.greenF() - c.g) < 0.04 &&
            std::abs(p.blueF() - c.b) < 0.04) {
          return true;
        }
      }
    }
    return false;
  }
};

// A row with a pane, which the page lists under the id "pane:" plus that pane.
MissionRow live(std::string pane, std::string state, std::optional<MissionUsage> usage = {}) {
  return MissionRow{.agent = "claude",
                    .state = std::move(state),
                    .pane = std::move(pane),
                    .workspace_id = "w1",
                    .workspace_name = "korvo",
                    .location = "korvo · tab 1",
                    .usage = std::move(usage)};
}
// Leaving out the pane is what makes a row resumable. The workspace name is left out too, which
// the detail pane test relies on.
MissionRow resumable() {
  return MissionRow{.agent = "claude", .state = "done", .workspace_id = "w1", .location = "~/src"};
}

TEST(MissionRender, LoadingUnavailableAndEmptyBodies) {
  Fixture f;
  f.t.draw();
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(f.has("korvo-mission-tile-skeleton-" + std::to_string(i)));
  // Dividing the first bar's width by its 0.70 share gives the full row width, from which the
  // other two bars are checked without fixing any pixel size.
  const float row = f.t.bounds("korvo-mission-row-skeleton-0")->width() /
                    0.70f;  // the bar's row, back from its share
  EXPECT_NEAR(f.t.bounds("korvo-mission-row-skeleton-1")->width(), row * 0.55f, 1);
  EXPECT_NEAR(f.t.bounds("korvo-mission-row-skeleton-2")->width(), row * 0.62f, 1);

  f.page.error = "No control connection to this machine";
  f.t.draw();
  EXPECT_TRUE(f.shows("Mission Control is unavailable"));
  EXPECT_TRUE(f.shows("No control connection to this machine"));
  EXPECT_FALSE(f.has("korvo-mission-tile-skeleton-0"));

  // The error from the previous step is deliberately still set, so this checks that data wins over
  // it.
  f.page.snapshot = MissionSnapshot{};
  f.t.draw();
  EXPECT_FALSE(f.shows("Mission Control is unavailable")) << "an error shows only without data";
  EXPECT_TRUE(f.shows("No agents running"));
  // The three are the AGENTS, WORKING and BLOCKED tiles.
  EXPECT_EQ(f.count("00"), 3u);
  EXPECT_TRUE(f.shows("$0.00"));
  EXPECT_TRUE(f.shows("Standby"));
  EXPECT_FALSE(f.has("korvo-mission-table-header"));
}

TEST(MissionRender, TilesCountsSpendAndFooterState) {
  Fixture f;
  f.page.snapshot = MissionSnapshot{};
  // The costs add up to 999.994, which rounds to $999.99. Neither row costs that much alone, so
  // the text can only come from the SPEND tile and its color can be checked by text.
  f.page.snapshot->rows = {live("7", "working", MissionUsage{.cost_usd = 999.0}),
                           live("9", "done", MissionUsage{.cost_usd = 0.994}), resumable()};
  f.t.draw();
  EXPECT_TRUE(f.shows("03"));
  EXPECT_TRUE(f.shows("2 live · 1 resumable"));
  EXPECT_TRUE(f.shows("$999.99"));
  EXPECT_TRUE(f.shows("rate unavailable"));
  EXPECT_TRUE(f.shows("Active"));
  EXPECT_EQ(f.color_of("$999.99"), f.hsla(f.theme.ok));

  f.page.snapshot->burn_usd_per_hour = 1.25;
  f.page.budget = 50;
  f.t.draw();
  EXPECT_TRUE(f.shows("$1.25/hr · budget $50.00"));
  EXPECT_EQ(f.color_of("$999.99"), f.hsla(f.theme.alert)) << "over budget";
  EXPECT_TRUE(f.painted_in("$999.99", f.theme.alert));
  EXPECT_FALSE(f.painted_in("$999.99", f.theme.ok));

  // Just under the 0.005 threshold, so the rate is dropped while the budget part of the caption
  // stays.
  f.page.snapshot->burn_usd_per_hour = 0.004;
  // At 1000 the amount switches to the short form, "$1.0k", and the single blocked row moves the
  // footer from "Active" to "Attention".
  f.page.snapshot->rows = {live("7", "blocked", MissionUsage{.cost_usd = 1000.0})};
  f.t.draw();
  EXPECT_TRUE(f.shows("rate unavailable · budget $50.00"));
  EXPECT_TRUE(f.shows("$1.0k"));
  EXPECT_TRUE(f.shows("Attention"));
  EXPECT_TRUE(f.shows("awaiting response"));
}

TEST(MissionRender, HeaderCellsFollowTheColumnFit) {
  Fixture f;
  f.page.snapshot = MissionSnapshot{};
  f.page.snapshot->rows = {live("7", "working")};
  // Narrow enough that four optional columns go, while MODEL and the number column remain beside
  // the three columns that have no flag.
  f.width = 500;
  f.t.draw();
  for (const char* shown : {"#", "AGENT", "LOCATION", "MODEL", "ACTIONS"}) {
    EXPECT_TRUE(f.has(std::string("korvo-mission-col-") + shown)) << shown;
  }
  for (const char* hidden : {"STATE", "TOKENS", "CONTEXT", "COST"}) {
    EXPECT_FALSE(f.has(std::string("korvo-mission-col-") + hidden)) << hidden;
  }
  EXPECT_FALSE(f.has("korvo-mission-side"));

  // 600 − 340 is below the base: stacked, the detail fills the page.
  f.width = 600;
  f.page.details_open = true;
  f.t.draw();
  EXPECT_FALSE(f.has("korvo-mission-table-header"));
  ASSERT_TRUE(f.has("korvo-mission-side"));
  EXPECT_NEAR(f.t.bounds("korvo-mission-side")->width(), 600, 1);
  // Nothing is selected here, so the pane shows its prompt to pick an agent.
  EXPECT_TRUE(f.shows("Select an agent to see its usage and act on it."));
}

TEST(MissionRender, RowCellsAndNumbering) {
  Fixture f;
  f.page.snapshot = MissionSnapshot{};
  // The contexts 0.849 and 0.85 both print as "85%", so only the color tells them apart: the alert
  // goes by the unrounded value.
  f.page.snapshot->rows = {
      live(
          "7", "working",
          MissionUsage{
              .model = "claude-opus-4-1", .tokens_in = 1000, .tokens_out = 234, .context = 0.849f}),
      live("8", "blocked", MissionUsage{.context = 0.85f}),
      live("9", "done"),
  };
  // Adding 120 sessions to the 3 live rows gives 123, which takes the numbering past the two
  // digits it is padded to.
  for (int i = 0; i < 120; ++i) f.page.snapshot->rows.push_back(resumable());
  f.t.draw();
  ASSERT_TRUE(f.has("korvo-mission-row-pane:7"));
  EXPECT_TRUE(f.shows("07"));
  EXPECT_EQ(f.count("123"), 2u) << "the last row's number and the AGENTS tile";
  // Input and output tokens are summed for the cell: 1000 + 234 = 1234, shown as "1.2k".
  EXPECT_TRUE(f.shows("1.2k"));
  EXPECT_TRUE(f.shows("opus"));
  EXPECT_EQ(f.color_of("85%"), f.hsla(f.theme.accent)) << "0.849 stays below the alert";
  EXPECT_TRUE(f.shows("Working"));
  EXPECT_TRUE(f.shows("Resume"));

  // Without usage: "—" in MODEL, TOKENS, CONTEXT and COST.
  f.page.snapshot->rows = {live("9", "done")};
  f.t.draw();
  EXPECT_EQ(f.count("—"), 4u);
}

TEST(MissionRender, ContextAtTheCompactLineTurnsAlert) {
  Fixture f;
  f.page.snapshot = MissionSnapshot{};
  // The limit itself already counts as alert; the row test covers a value just below it.
  f.page.snapshot->rows = {live("8", "blocked", MissionUsage{.context = 0.85f})};
  f.t.draw();
  EXPECT_EQ(f.color_of("85%"), f.hsla(f.theme.alert));
}

TEST(MissionRender, RowButtonsByStateAndDimmedOnesDoNothing) {
  Fixture f;
  f.page.snapshot = MissionSnapshot{};
  f.page.snapshot->rows = {live("1", "working"), live("2", "blocked"), live("3", "done")};
  f.t.draw();
  // Answer and approve need a blocked agent, stop needs a working or blocked one, and fork is open
  // to every live row.
  const struct {
    const char* row;
    std::array<bool, 4> enabled;  // answer, approve, stop, fork
  } kCases[] = {
      {"pane:1", {false, false, true, true}},
      {"pane:2", {true, true, true, true}},
      {"pane:3", {false, false, false, true}},
  };
  const char* kNames[] = {"answer", "approve", "stop", "fork"};
  for (const auto& c : kCases) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(std::string(c.row) + " " + kNames[i]);
      f.clicks.clear();
      f.t.click(std::string("korvo-mission-") + kNames[i] + "-" + c.row);
      // One entry is expected either way: an enabled button logs its own action, while a click on
      // a dimmed one falls through and is logged as a click on the row.
      ASSERT_EQ(f.clicks.size(), 1u);
      const bool handled = f.clicks[0].starts_with("button ");
      EXPECT_EQ(handled, c.enabled[i]) << f.clicks[0];
    }
  }
}

TEST(MissionRender, DetailPaneOfALiveAgent) {
  Fixture f;
  f.page.snapshot = MissionSnapshot{};
  f.page.snapshot->rows = {
      live("7", "working",
           MissionUsage{.model = "claude-opus-4-1",
                        .tokens_in = 1234,
                        .tokens_out = 1000000,
                        .cache_tokens = 999,
                        .context = 0.5f,
                        .cost_usd = 1234.567}),
      live("9", "blocked", MissionUsage{.context = 0.849f}),
  };
  f.page.details_open = true;
  f.page.selection = "pane:7";
  f.t.draw();
  f.t.advance(std::chrono::seconds(1));
  f.t.draw();
  // Covers the three number forms: 1234 becomes 1.2k, 1000000 becomes 1.0M and 999 is left as it
  // is.
  EXPECT_TRUE(f.shows("1.2k in · 1.0M out · 999 cache"));
  // The remainder is measured to the compact line at 85%, not to a full context: 85 − 50 = 35.
  EXPECT_TRUE(f.shows("50% used · 35% until compact"));
  // The pane spells out the amount in full, unlike the tile, which shortens amounts from 1000 up.
  EXPECT_TRUE(f.shows("$1234.57 (estimate)"));
  EXPECT_TRUE(f.shows("claude-opus-4-1"));
  EXPECT_TRUE(f.shows("korvo")) << "the workspace row";
  for (const char* id : {"go", "answer", "stop", "fork", "close-pane"}) {
    EXPECT_TRUE(f.has(std::string("korvo-mission-") + id)) << id;
  }
  // A working agent has nothing to approve. The blocked one below is the reverse case, with
  // approve in its bar and no stop.
  EXPECT_FALSE(f.has("korvo-mission-approve"));

  f.page.selection = "pane:9";
  f.t.draw();
  for (const char* id : {"go", "approve", "answer", "fork", "close-pane"}) {
    EXPECT_TRUE(f.has(std::string("korvo-mission-") + id)) << id;
  }
  EXPECT_FALSE(f.has("korvo-mission-stop"));
  // 0.849 leaves 0.001 to the line, which rounds to 0% although the line is not reached, so the
  // text keeps its muted color.
  EXPECT_TRUE(f.shows("85% used · 0% until compact"));
  EXPECT_EQ(f.color_of("85% used · 0% until compact"), f.hsla(f.theme.muted));
  EXPECT_FALSE(f.has("korvo-mission-waiting")) << "no prompt, no waiting box";
  // Prompts are keyed by the bare pane, "9", whereas selection and pending_close use the row id,
  // "pane:9".
  f.page.prompts["9"] = "Allow edit? (y/n)";
  f.page.pending_close = "pane:9";
  f.t.draw();
  EXPECT_TRUE(f.has("korvo-mission-waiting"));
  EXPECT_TRUE(f.shows("Allow edit? (y/n)"));
  EXPECT_TRUE(f.shows("Confirm close"));

  // Answer mode replaces the usual action bar with the input and its own buttons, which is why go
  // has to disappear.
  f.page.answer_mode = true;
  f.t.draw();
  EXPECT_TRUE(f.shows("stub answer field"));
  EXPECT_TRUE(f.has("korvo-mission-answer-send"));
  EXPECT_FALSE(f.has("korvo-mission-go"));
  f.clicks.clear();
  f.t.click("korvo-mission-answer-send");
  // 7 is SendAnswer's position in PageButton, and the "pane" prefix shows it came through the
  // button listener, which carries no row id.
  EXPECT_EQ(f.clicks, std::vector<std::string>{"pane 7"});
}

TEST(MissionRender, DetailPaneOfAResumableSession) {
  Fixture f;
  f.page.snapshot = MissionSnapshot{};
  f.page.snapshot->rows = {resumable()};
  f.page.details_open = true;
  // A session without a pane gets an id made from its agent, its workspace id and a number.
  f.page.selection = "resume:claude:w1:0";
  f.t.draw();
  // The row's state is "done", but the pane names it by being resumable instead.
  EXPECT_TRUE(f.shows("Resumable"));
  EXPECT_EQ(f.color_of("Resumable"), f.hsla(f.theme.muted));
  EXPECT_TRUE(f.shows("No usage data yet"));
  EXPECT_TRUE(f.has("korvo-mission-resume"));
  EXPECT_TRUE(f.has("korvo-mission-dismiss"));
  EXPECT_FALSE(f.has("korvo-mission-go"));
  EXPECT_FALSE(f.shows("Workspace")) << "an empty workspace name has no row";
  EXPECT_TRUE(f.shows("Where"));
}

}  // namespace
}  // namespace korvo::gui::mission
