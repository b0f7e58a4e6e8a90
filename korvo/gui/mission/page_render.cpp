/*
 * Builds the mission control page as a tree of elements from the page's state, taking everything
 * else it needs through the inputs and listeners. Each call to render_page derives the listed rows
 * once, advances the detail pane's spring, fits the columns to the width, and then picks one body:
 * the error notice, skeletons, or the tiles with the agent table. The rows feed the tiles, the
 * table and the footer, so their counts agree within a frame. Clicks go back through the
 * listeners. The data body's helpers read the snapshot without checking it, so the choice of body
 * must come first.
 */
#include "korvo/gui/mission/page_render.h"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "korvo/gui/mission/formats.h"
#include "korvo/gui/mission/render_parts.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/skeleton.h"
#include "korvo/gui/style/springs.h"
#include "korvo/gui/style/stat_cells.h"
#include "korvo/gui/style/text_scale.h"

namespace korvo::gui::mission {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using render_parts::round_dot;
using style::to_hsla;

// Each entry is one placeholder row, and its value is the share of the row's width that the bar
// fills. Adding an entry adds a row.
constexpr std::array<float, 3> kRowSkeletonWidths{0.70f, 0.55f, 0.62f};
// As many placeholders as tiles() has cells, so the strip keeps its division when data arrives.
constexpr int kTileSkeletons = 4;
constexpr float kNoticeWidth = 420;
// A burn rate below half a cent an hour reads as no rate at all.
constexpr double kMinBurnRate = 0.005;
constexpr const char* kEmptyBody =
    "Agents you start show up here with their context, tokens, and cost. Sessions you can resume "
    "are listed too.";
constexpr const char* kHint =
    "↑↓ navigate · r refresh · ⏎ go · a answer · y approve · i stop · f fork · x close · o details";

// Two is a minimum width, not a limit: 0 gives "00", 7 gives "07" and 123 stays "123".
std::string padded(std::size_t n) { return fmt::format("{:02}", n); }

Element page_header(const MissionPageState& page, const PageInputs& in, const PageListeners& on,
                    std::optional<Element> picker) {
  const float f = in.ui_size;
  // Without a snapshot this is false, so the first load shows the plain "Refresh" label over the
  // skeleton body.
  const bool refreshing = page.snapshot && page.snapshot->refreshing;
  Element label = div().flex().flex_row().items_center().gap(rem(0.5));
  if (refreshing) label.child(round_dot(in.theme.muted).id("korvo-mission-refreshing-dot"));
  label.child(refreshing ? "Refreshing" : "Refresh");
  Element refresh =
      style::text_button("korvo-mission-refresh", std::move(label), style::ButtonKind::Secondary,
                         in.theme, true, sized(f, -1), render_parts::kButtonHeight,
                         render_parts::kButtonPadding)
          .on_click([button = on.button](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) {
            // The handler holds its own copy of the std::function because a click arrives after
            // this call has returned, when the caller's PageListeners may be gone.
            button(PageButton::Refresh);
          });
  // The empty flex_1 child at the end takes up the free width, which pushes whatever is added
  // after it to the right edge.
  Element row = div()
                    .id("korvo-mission-header")
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(rem(0.75))
                    .h(px(sized(f, 35)))
                    .flex_shrink_0()
                    .px(rem(1))
                    .border_b(1)
                    .border_color(to_hsla(in.theme.border))
                    .child(style::section_title(in.theme, "Mission Control", sized(f, 2)))
                    .child(div().flex_1());
  // The picker goes in before the refresh button, so refresh stays rightmost with or without it.
  if (picker) row.child(std::move(*picker));
  return std::move(row).child(std::move(refresh));
}

Element loading_body(const PageInputs& in) {
  const float f = in.ui_size;
  Element tiles = div().flex().flex_row().gap(rem(0.75)).p(rem(1));
  for (int i = 0; i < kTileSkeletons; ++i) {
    tiles.child(div().flex_1().child(
        style::skeleton(fmt::format("korvo-mission-tile-skeleton-{}", i), in.theme,
                        korvo_ui::relative(1.0f), sized(f, 35))));
  }
  Element rows = div().flex().flex_col().px(rem(1)).gap(rem(0.25));
  for (std::size_t i = 0; i < kRowSkeletonWidths.size(); ++i) {
    rows.child(div()
                   .flex()
                   .flex_row()
                   .items_center()
                   .h(px(sized(f, 21)))
                   .px(rem(0.5))
                   .child(style::skeleton(fmt::format("korvo-mission-row-skeleton-{}", i), in.theme,
                                          korvo_ui::relative(kRowSkeletonWidths[i]),
                                          sized(f, -5))));
  }
  return div().flex().flex_col().child(std::move(tiles)).child(std::move(rows));
}

// Used only when there is an error and no snapshot. The message is shown as given, wrapped at a
// fixed width that does not follow the interface font size.
Element unavailable_body(const PageInputs& in, const std::string& error) {
  return div()
      .id("korvo-mission-unavailable")
      .flex()
      .flex_col()
      .items_center()
      .justify_center()
      .flex_1()
      .gap(rem(0.5))
      .p(rem(1))
      .child(style::section_title(in.theme, "Mission Control is unavailable",
                                  sized(in.ui_size, 2)))
      .child(div()
                 .max_w(px(kNoticeWidth))
                 .text_center()
                 .text_size(px(sized(in.ui_size, -1)))
                 .text_color(to_hsla(in.theme.muted))
                 .child(error));
}

// Needs a snapshot, which it dereferences unchecked. With a burn of 1.25 and a budget of 50 it
// gives "$1.25/hr · budget $50.00"; with a burn of 0.004 and the same budget, "rate unavailable ·
// budget $50.00".
std::string spend_caption(const MissionPageState& page) {
  const auto& burn = page.snapshot->burn_usd_per_hour;
  std::string rate = burn && *burn >= kMinBurnRate ? fmt::format("{}/hr", format_money(*burn))
                                                   : std::string("rate unavailable");
  if (!page.budget) return rate;
  return fmt::format("{} · budget {}", rate, format_money(*page.budget));
}

Element tiles(const MissionPageState& page, const AgentCounts& c, const PageInputs& in) {
  const style::Theme& t = in.theme;
  const style::TextScale scale = style::text_scale_for(in.ui_size);
  // Strictly greater: spending exactly the budget is still within it, and with no budget set the
  // tile never turns to the alert color.
  const bool over_budget = page.budget && c.spend > *page.budget;
  // The four cells share the row, and the last one sets its right border to 0 because no cell
  // follows it.
  return div()
      .id("korvo-mission-tiles")
      .flex()
      .flex_row()
      .border_b(1)
      .border_color(to_hsla(t.border))
      .child(style::metric_cell(t, scale, "AGENTS", padded(c.total), t.accent,
                                fmt::format("{} live · {} resumable", c.live, c.resumable))
                 .id("korvo-mission-tile-agents"))
      .child(style::metric_cell(t, scale, "WORKING", padded(c.working),
                                c.working > 0 ? t.accent : t.muted, "currently working")
                 .id("korvo-mission-tile-working"))
      .child(style::metric_cell(t, scale, "BLOCKED", padded(c.blocked),
                                c.blocked > 0 ? t.alert : t.ok,
                                c.blocked > 0 ? "awaiting response" : "no blocked agents")
                 .id("korvo-mission-tile-blocked"))
      .child(style::metric_cell(t, scale, "SPEND", format_money(c.spend),
                                over_budget ? t.alert : t.ok, spend_caption(page))
                 .id("korvo-mission-tile-spend")
                 .border_r(0));
}

// One table column. The flag is a pointer to a ColumnFit member, so header_row can test any
// column's visibility with the same expression.
struct HeaderColumn {
  const char* title;
  float width;  // at f = 13; 0 is the flexible LOCATION
  // Null for a column that is shown at every width.
  bool ColumnFit::*flag;
};
// Array order is display order, and the last entry is treated as the table's closing cell. Header
// and rows line up only while render_row uses the same order and widths.
constexpr std::array<HeaderColumn, 9> kHeader{{
    {"#", 32, &ColumnFit::number},
    {"AGENT", 100, nullptr},
    {"STATE", 78, &ColumnFit::state},
    {"LOCATION", 0, nullptr},
    {"MODEL", 84, &ColumnFit::model},
    {"TOKENS", 72, &ColumnFit::tokens},
    {"CONTEXT", 180, &ColumnFit::context},
    {"COST", 84, &ColumnFit::cost},
    {"ACTIONS", 144, nullptr},
}};

Element header_row(const ColumnFit& fit, const PageInputs& in) {
  const style::Appearance appearance{
      .font_family = {}, .ui_font_family = {}, .ui_font_size = in.ui_size};
  Element row = style::table_header_row("korvo-mission-table-header", in.theme, in.ui_size);
  for (std::size_t i = 0; i < kHeader.size(); ++i) {
    const HeaderColumn& c = kHeader[i];
    // Reads the fit through the column's flag. When fit.state is false, for example, STATE gets no
    // cell at all rather than an empty one.
    if (c.flag != nullptr && !(fit.*c.flag)) continue;
    // A width of 0 makes the fixed-width argument false, which leaves LOCATION to take the
    // remaining space. The final argument is true only for ACTIONS, where i + 1 is 9.
    Element cell =
        style::table_cell(appearance, in.theme, c.width > 0, c.width, i + 1 == kHeader.size());
    // CONTEXT is recognised by its flag, not its title. It alone may shrink below its listed
    // width, down to the minimum set here.
    if (c.flag == &ColumnFit::context) {
      cell.flex_shrink(1).min_w(px(sized(in.ui_size, 67)));
    }
    // The title is also part of the cell's id, as in "korvo-mission-col-STATE", so renaming a
    // column changes the id that lookups use.
    row.child(std::move(cell)
                  .id(std::string("korvo-mission-col-") + c.title)
                  .child(style::table_header_title(c.title, in.theme, in.ui_size)));
  }
  return row;
}

Element empty_rows(const PageInputs& in) {
  const float f = in.ui_size;
  return div()
      .id("korvo-mission-empty")
      .flex()
      .flex_col()
      .items_center()
      .gap(rem(0.5))
      .p(rem(2))
      .child(style::icon("gauge").size(px(sized(f, 9))).text_color(to_hsla(in.theme.muted)))
      .child(style::section_title(in.theme, "No agents running", sized(f, 2)))
      .child(div()
                 .max_w(px(360))
                 .text_center()
                 .text_size(px(sized(f, -1)))
                 .text_color(to_hsla(in.theme.muted))
                 .child(kEmptyBody));
}

// Call only with a snapshot present, since the spend tile's caption reads it.
Element data_body(const MissionPageState& page, const std::vector<ListedRow>& rows,
                  const ColumnFit& fit, const PageInputs& in, const PageListeners& on) {
  Element body = div().flex().flex_col().child(tiles(page, agent_counts(rows), in));
  // The tiles stay with their zero counts, but the section label and the table header are left out
  // when there is nothing to list.
  if (rows.empty()) return std::move(body).child(empty_rows(in));
  Element table = div().id("korvo-mission-table").flex().flex_col().child(header_row(fit, in));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Selection is compared by row id, so the highlight follows the agent when the list reorders,
    // while the displayed number is just the position from 1.
    table.child(render_row(i + 1, rows[i], fit, page.selection == rows[i].id, in, on));
  }
  return std::move(body)
      .child(div().pt(rem(1)).px(rem(1)).pb(rem(0.5)).child(
          style::muted_label(in.theme, "AGENT SESSIONS", sized(in.ui_size, -2))))
      .child(std::move(table));
}

struct FooterState {
  const char* word;
  style::Rgba color;
};

// The order of the tests is the priority: one blocked agent yields "Attention" however many others
// are working.
FooterState footer_state(const AgentCounts& c, const style::Theme& t) {
  if (c.blocked > 0) return {"Attention", t.alert};
  if (c.working > 0) return {"Active", t.accent};
  return {"Standby", t.muted};
}

Element page_footer(const MissionPageState& page, const AgentCounts& counts, const PageInputs& in) {
  const FooterState state = footer_state(counts, in.theme);
  // A status message takes the place of the key hints and is drawn in the stronger text color;
  // once it is empty the hints return.
  const bool busy = !page.status_text.empty();
  return div()
      .id("korvo-mission-footer")
      .flex()
      .flex_row()
      .items_center()
      .gap(rem(0.75))
      .h(px(sized(in.ui_size, 15)))
      .flex_shrink_0()
      .px(rem(1))
      .border_t(1)
      .border_color(to_hsla(in.theme.border))
      .text_size(px(sized(in.ui_size, -1)))
      .child(div()
                 .id("korvo-mission-state")
                 .flex()
                 .flex_row()
                 .items_center()
                 .flex_shrink_0()
                 .gap(rem(0.5))
                 .text_color(to_hsla(state.color))
                 .child(round_dot(state.color))
                 .child(state.word))
      .child(div()
                 .id("korvo-mission-status")
                 .flex_1()
                 .truncate()
                 .text_color(to_hsla(busy ? in.theme.panel_fg : in.theme.muted))
                 .child(busy ? page.status_text : std::string(kHint)));
}

}  // namespace

Element render_page(MissionPageState& page, const PageInputs& in, const PageListeners& on,
                    std::optional<Element> picker, float width, bool& animating) {
  const std::vector<ListedRow> rows = listed_rows(page);
  // An open pane without a snapshot counts as closed, as there would be nothing to detail.
  const bool pane_wanted = page.details_open && page.snapshot.has_value();
  // This steps the motion stored in the page, so it has to run before the column fit and the pane,
  // which both use its level.
  const style::PulseDot spring = style::pulse_dot(page.pane_motion, pane_wanted, in.energy, in.now);
  animating = spring.animating;
  const ColumnFit fit = fit_columns(width, in.ui_size, pane_wanted, spring.level);

  // The zero basis and zero minimum height let this area take just the height left between header
  // and footer, so a long table scrolls inside it instead of pushing the footer down.
  Element main = div()
                     .id("korvo-mission-main")
                     .flex()
                     .flex_row()
                     .flex_grow(1)
                     .flex_shrink(1)
                     .flex_basis(px(0))
                     .min_h_0();
  // When stacked, the detail replaces the body outright: no tiles, table or sliding pane are built
  // in that frame.
  if (fit.stacked) {
    main.child(render_detail(page, in, on, true));
  } else {
    // The error is looked at only when there is no snapshot, so a failure after the first load
    // keeps the last data on screen.
    Element body = !page.snapshot && page.error ? unavailable_body(in, *page.error)
                   : !page.snapshot             ? loading_body(in)
                                                : data_body(page, rows, fit, in, on);
    main.child(div()
                   .id("korvo-mission-scroll")
                   .flex()
                   .flex_col()
                   .flex_1()
                   .min_w_0()
                   .overflow_y_scroll()
                   .child(std::move(body)));
    // Tests the spring and not pane_wanted, so that a pane being closed is still drawn while it
    // slides out. The snapshot is checked again because the level can outlast it.
    if (page.snapshot && (spring.level > 0 || spring.animating)) {
      main.child(style::clip_reveal(render_detail(page, in, on, false), spring.level,
                                    detail_pane_width(in.ui_size))
                     .id("korvo-mission-slide")
                     .flex_shrink_0());
    }
  }
  return div()
      .id("korvo-mission")
      .flex()
      .flex_col()
      .size_full()
      .child(page_header(page, in, on, std::move(picker)))
      .child(std::move(main))
      .child(page_footer(page, agent_counts(rows), in));
}

}  // namespace korvo::gui::mission
