// Sections 14 to 19: the context gauge and the meter in every state they know, the stat tiles,
// the heat cells and ranked rows, the hour dial and the line chart, and the empty state. Fixed
// demo data; no listeners.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/clock_face.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/line_chart.h"
#include "korvo/gui/style/progress_ring.h"
#include "korvo/gui/style/stat_cells.h"
#include "korvo/gui/ui_playground/playground_builders.h"
#include "korvo/gui/ui_playground/playground_sections.h"
#include "korvo/gui/ui_playground/ui_playground_view.h"

namespace korvo::gui::ui_playground {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::to_hsla;

// One gauge of the row. The percentage runs from 0 to 100, unlike the meter's fraction; no value
// means unknown, which is a different state from 0. `name` is both the label below the ring and
// part of its id, so it has to be unique.
struct Gauge {
  const char* name;
  std::optional<float> percent;
  bool warn;
  const char* caption;
};
// The percentage, the warning flag and the caption are separate entries. Nothing derives one from
// another, so a changed row needs all three looked at.
constexpr std::array<Gauge, 5> kGauges = {{
    {"unknown", std::nullopt, false, "\u2013/1M"},
    {"empty", 0.0f, false, "0/1M"},
    {"partial", 42.0f, false, "421k/1M"},
    {"warning", 82.0f, true, "860k/1M"},
    {"full", 100.0f, true, "1M/1M"},
}};

// One meter. The fraction runs from 0 to 1, and the label is also the end of the element id: "28%"
// gives "pg-meter-28%". Rewording a label therefore renames the element that the display tests
// look up.
struct Meter {
  const char* label;
  std::optional<float> fraction;
  bool warn;
};
constexpr std::array<Meter, 4> kMeters = {{
    {"unknown", std::nullopt, false},
    {"28%", 0.28f, false},
    {"60%", 0.6f, false},
    {"91% \u00b7 compact soon", 0.91f, true},
}};
constexpr float kMeterWidth = 160;

// One share of the busiest hour for each hour from 0 to 23. The 1.0 is at index 14, which agrees
// with the "2 PM" written in the dial; moving the peak means changing that text too.
constexpr std::array<float, 24> kHourValues = {
    0.00006258f, 0.0002374f, 0.000816f, 0.002541f, 0.007167f, 0.01832f, 0.0424f,  0.08894f,
    0.169f,      0.291f,     0.4538f,   0.6412f,   0.8208f,   0.9518f,  1.0f,     0.9518f,
    0.8209f,     0.6437f,    0.4756f,   0.3928f,   0.4261f,   0.4389f,  0.2995f,  0.1202f};
// Thirty days, matching the axis labels: Sep 26 to 30 is 5 days and Oct 1 to 25 is 25. A change in
// the number of values needs new labels.
constexpr std::array<float, 30> kDayValues = {
    0.45f,   0.5164f, 0.5809f, 0.6418f, 0.6973f, 0.1865f, 0.1966f, 0.8178f, 0.8388f, 0.849f,
    0.8482f, 0.8363f, 0.2034f, 0.1953f, 0.7392f, 0.6894f, 0.6329f, 0.5714f, 0.5064f, 0.115f,
    0.1316f, 0.5903f, 0.6505f, 0.7052f, 0.7527f, 0.7919f, 0.2054f, 0.2103f, 0.8496f, 0.8471f};
constexpr float kChartWidth = 360;
constexpr float kRankColumnWidth = 320;

Element caption_text(const UiPlaygroundView& v, std::string s, style::Rgba color) {
  // Two below the interface size, so 11 px at 13. Wrapping is off so that a caption stays on one
  // line beside its ring or meter.
  return div()
      .text_size(px(ui_size(v, -2)))
      .whitespace_nowrap()
      .text_color(to_hsla(color))
      .child(text(std::move(s)));
}

}  // namespace

Element gauge_content(const UiPlaygroundView& v) {
  Element row = div().flex().items_end().gap(rem(1));
  for (const Gauge& g : kGauges) {
    // Two string literals cannot be joined with +, so the name becomes a std::string before the
    // ids are put together.
    const std::string name = g.name;
    // Each gauge yields two ids from its name, such as "pg-gauge-full" for the ring and
    // "pg-gauge-full-caption" for the text beside it. The name itself stands below the pair.
    row.child(
        div()
            .flex()
            .flex_col()
            .items_center()
            .gap(rem(0.5))
            .child(div()
                       .flex()
                       .items_center()
                       .gap(rem(0.5))
                       .child(style::progress_ring("pg-gauge-" + name, g.percent, g.warn, v.theme,
                                                   ui_size(v, 3)))
                       .child(caption_text(v, g.caption, g.warn ? v.theme.alert : v.theme.muted)
                                  .id("pg-gauge-" + name + "-caption")))
            .child(caption_text(v, name, v.theme.muted)));
  }
  return row;
}

Element meter_content(const UiPlaygroundView& v) {
  Element column = div().flex().flex_col().gap(rem(0.75)).w_full();
  for (const Meter& m : kMeters) {
    // The fill falls back to the accent colour when there is no warning, while the caption falls
    // back to muted.
    const style::Rgba color = m.warn ? v.theme.alert : v.theme.accent;
    const std::string label = m.label;
    // An unknown fraction is passed as 0 with the flag false, so the track can tell it from a true
    // 0. The height asks for 7 below the interface size, but ui_size does not go under 8: at 13
    // the sum is 6 and the track is 8 px high. Without flex_shrink_0 a long caption could squeeze
    // the 160 px track.
    column.child(div()
                     .flex()
                     .items_center()
                     .gap(rem(0.75))
                     .child(div().w(px(kMeterWidth)).flex_shrink_0().child(style::meter_track(
                         "pg-meter-" + label, m.fraction.has_value(), color, v.theme,
                         m.fraction.value_or(0), ui_size(v, -7))))
                     .child(caption_text(v, label, m.warn ? v.theme.alert : v.theme.muted)));
  }
  return column;
}

Element stat_tile_content(const UiPlaygroundView& v) {
  const style::TextScale sizes = text_sizes(v);
  const style::Theme& t = v.theme;
  // The cells come with a right border that divides them. The last one has it set to 0, so a tile
  // added at the end has to take over that override.
  return style::tile_strip(t)
      .w_full()
      .child(style::metric_cell(t, sizes, "AGENTS", "04", t.accent, "3 live \u00b7 4 total")
                 .id("pg-tile-agents"))
      .child(style::metric_cell(t, sizes, "BLOCKED", "01", t.alert, "awaiting response")
                 .id("pg-tile-blocked"))
      .child(style::metric_cell(t, sizes, "SPEND", "$25.16", t.ok, "$1.20/hr")
                 .id("pg-tile-spend")
                 .border_r(0));
}

Element heatmap_content(const UiPlaygroundView& v) {
  const style::TextScale sizes = text_sizes(v);
  Element heat = div().flex().items_center().gap(px(4));
  // The bound is inclusive: levels 0 to 4 give five cells, each 12 px at interface size 13.
  for (std::uint32_t level = 0; level <= 4; ++level) {
    heat.child(style::heat_cell("pg-heat-" + std::to_string(level), level, v.theme,
                                ui_size(v, -1)));
  }
  // The fixed width gives both ranked bars the same full length. Their fractions compare with the
  // first row: 810M of 1.5B tokens is 0.54.
  return div()
      .flex()
      .flex_col()
      .gap(px(12))
      .w(px(kRankColumnWidth))
      .child(std::move(heat))
      .child(style::rank_row("pg-rank-a", v.theme, sizes, "claude-sonnet-5-5",
                             "1.5B tokens \u00b7 197 sessions", 1.0f))
      .child(style::rank_row("pg-rank-b", v.theme, sizes, "deepseek-v4.1-flash",
                             "810M tokens \u00b7 90 sessions", 0.54f));
}

Element charts_content(const UiPlaygroundView& v) {
  const style::TextScale sizes = text_sizes(v);
  // Fresh hover builders at every render; the kit keeps what its elements need.
  const std::vector<style::SharedTooltip> hours = point_hover_builders(kHourValues.size());
  const std::vector<style::SharedTooltip> days = point_hover_builders(kDayValues.size());
  // At interface size 13 the dial is 340 px (13 + 327) and the chart 140 px high (13 + 127). The
  // chart's width stays at 360 whatever the font size.
  return div()
      .flex()
      .flex_wrap()
      .items_start()
      .gap(px(24))
      .child(style::clock_face("pg-clock", v.theme, {sizes.first, sizes.fourth, sizes.fifth},
                               kHourValues, {"2 PM", "busiest hour"}, {"12 AM", "12 PM", "11 PM"},
                               hours, ui_size(v, 327)))
      .child(div().w(px(kChartWidth)).child(style::line_chart(
          "pg-line", v.theme, sizes, std::vector<float>(kDayValues.begin(), kDayValues.end()),
          "1.2B", {"Sep 26", "Oct 25"}, days, ui_size(v, 127))));
}

Element empty_state_content(const UiPlaygroundView& v) {
  const style::TextScale sizes = text_sizes(v);
  const float button_text = ui_size(v, -1);
  // The boolean is the enabled flag, false only for "Installing…". No button gets a listener, so a
  // click on the enabled ones has no effect either.
  Element actions =
      div()
          .flex()
          .gap(px(8))
          .child(style::text_button("playground-empty-install", "Install Dasko",
                                    style::ButtonKind::Primary, v.theme, true, button_text, 28, 12))
          .child(style::text_button("playground-empty-installing", "Installing\u2026",
                                    style::ButtonKind::Primary, v.theme, false, button_text, 28,
                                    12))
          .child(style::text_button("playground-empty-recheck", "Check again",
                                    style::ButtonKind::Secondary, v.theme, true, button_text, 28,
                                    12));
  return style::empty_state_titled(
             v.theme, sizes,
             style::icon("server").size(px(sizes.first)).text_color(to_hsla(v.theme.muted)),
             "Dasko is not installed",
             "korvo is a client for the Dasko daemon. Install Dasko to start workspaces and "
             "agents.")
      .id("pg-empty-state")
      .w_full()
      .pt(px(16))
      .pb(px(16))
      .child(std::move(actions));
}

}  // namespace korvo::gui::ui_playground
