// korvo/gui/stats/stats_panels.cpp — the figures' rows: the five tiles, the TOKENS and EST. COST
// panels and the ranked lists, their texts computed here from the statistics at each render.
#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "korvo/gui/stats/calendar.h"
#include "korvo/gui/stats/stats_formats.h"
#include "korvo/gui/stats/stats_render.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/stat_cells.h"
#include "korvo/gui/style/text_scale.h"

namespace korvo::gui::stats {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

// Opening sentences of the note under the costs. render_cost_panel may append a sentence that
// brings its own leading space, so this text stops at the full stop.
constexpr std::string_view kCostNote =
    "Pi's costs are the figure it recorded for each turn. Claude's are estimated from list prices, "
    "with cache writes at the 5-minute rate.";

Element panel_column() { return div().flex().flex_col().gap(rem(0.75)).w_full(); }

// The label views a string literal, while the value and detail own their text because both are
// formatted anew at each render.
struct Tile {
  std::string_view label;
  std::string value;
  std::string detail;
};

}  // namespace

// The label sits muted at the left and the value in the foreground colour at the right, pushed
// apart by justify_between. Text follows ui_size down to a floor of 8 px, so a setting of 6 still
// draws at 8.
Element value_line(const StatsLook& look, std::string label, std::string value) {
  const float size = std::max(look.ui_size, 8.0f);
  return div()
      .flex()
      .flex_row()
      .justify_between()
      .gap(rem(0.75))
      .text_size(px(size))
      .child(div().text_color(to_hsla(look.theme.muted)).child(korvo_ui::text(std::move(label))))
      .child(div().text_color(to_hsla(look.theme.fg)).child(korvo_ui::text(std::move(value))));
}

// Token, output, session and turn counts come from s.range, while the all-time cost, active days
// and streak are read from s itself. With input 100, output 50, cache reads 800 and cache writes
// 50, the counts are 1000 tokens, 850 cached and 100 in: the "in" figure leaves the cache out.
Element render_stat_tiles(const StatsLook& look, const UsageStats& s) {
  const auto& w = s.range;
  // Summed through saturating_add because a plain unsigned sum would wrap round to a small figure
  // on overflow.
  const std::uint64_t tokens =
      saturating_add(saturating_add(w.input, w.output), saturating_add(w.cache_read, w.cache_write));
  // A tile's position becomes its id below, and the picker's test reads SESSIONS as
  // korvo-stats-tile-3, so inserting or reordering entries moves the ids.
  const Tile tiles[] = {
      {"TOKENS", format_count(tokens),
       fmt::format("{} cached", format_count(saturating_add(w.cache_read, w.cache_write)))},
      {"EST. COST", format_cost(w.cost_micros),
       fmt::format("{} all time", format_cost(s.all_time.cost_micros))},
      {"OUTPUT", format_count(w.output), fmt::format("{} in", format_count(w.input))},
      {"SESSIONS", std::to_string(w.sessions), fmt::format("{} turns", format_count(w.turns))},
      {"ACTIVE DAYS", std::to_string(s.active_days),
       fmt::format("{} day streak", day_streak(s.days, s.today))},
  };
  const style::TextScale scale = style::text_scale_for(look.ui_size);
  Element row = div()
                    .id("korvo-stats-tiles")
                    .flex()
                    .flex_row()
                    .w_full()
                    .rounded(px(style::corner_radius()))
                    .border_1()
                    .border_color(to_hsla(look.theme.border))
                    .overflow_hidden();
  for (std::size_t i = 0; i < std::size(tiles); ++i) {
    row.child(style::metric_cell(look.theme, scale, std::string(tiles[i].label), tiles[i].value,
                                 look.theme.fg, tiles[i].detail)
                  .id(fmt::format("korvo-stats-tile-{}", i)));
  }
  return row;
}

// The layout matches value_line, but the colours differ: the kind takes panel_fg and the figure is
// the muted one. Rows keep the order token_shares gives them.
Element render_tokens_panel(const StatsLook& look, const UsageStats& s) {
  Element column = panel_column().id("korvo-stats-tokens");
  for (const auto& share : token_shares(s.range)) {
    column.child(div()
                     .flex()
                     .flex_row()
                     .justify_between()
                     .gap(rem(0.75))
                     .text_size(px(std::max(look.ui_size, 8.0f)))
                     .child(div()
                                .text_color(to_hsla(look.theme.panel_fg))
                                .child(korvo_ui::text(std::string(share.kind))))
                     .child(div()
                                .text_color(to_hsla(look.theme.muted))
                                .child(korvo_ui::text(share.figure))));
  }
  return column;
}

// The range argument supplies just the first line's label. The amount beside it comes from
// s.range, so the caller must pass the range that s was computed for.
Element render_cost_panel(const StatsLook& look, UsageRange range, const UsageStats& s) {
  const style::TextScale scale = style::text_scale_for(look.ui_size);
  Element column = panel_column().id("korvo-stats-cost");
  column.child(value_line(look, std::string(range_label(range)), format_cost(s.range.cost_micros)));
  column.child(value_line(look, "All time", format_cost(s.all_time.cost_micros)));
  // Bars are scaled to the dearest month, not to the total: months of 4,000,000 and 1,000,000
  // micros get fractions 1.0 and 0.25.
  std::uint64_t largest = 0;
  for (const auto& m : s.months) largest = std::max(largest, m.cost_micros);
  // When every month cost nothing, the divisor is 1.0 rather than 0, so the bars come out as 0
  // instead of NaN.
  const double whole = largest < 2 ? 1.0 : static_cast<double>(largest);
  for (std::size_t i = 0; i < s.months.size(); ++i) {
    const MonthUsage& month = s.months[s.months.size() - 1 - i];  // newest first
    // The division is done in double and narrowed last, since a float holds whole numbers exactly
    // only up to 2^24 and micros soon pass that.
    column.child(style::rank_row(fmt::format("korvo-stats-month-{}", i), look.theme, scale,
                                 month_label(month), format_cost(month.cost_micros),
                                 static_cast<float>(static_cast<double>(month.cost_micros) / whole)));
  }
  std::string note(kCostNote);
  // This counts all time, like the line above the months, so the sentence can appear even when the
  // selected range has no unpriced tokens.
  if (s.all_time.unpriced_tokens != 0) {
    note += fmt::format(" {} tokens from models with no known price are not counted.",
                        format_count(s.all_time.unpriced_tokens));
  }
  column.child(div()
                   .id("korvo-stats-cost-note")
                   .text_size(px(scale.fifth))
                   .text_color(to_hsla(look.theme.muted))
                   .child(korvo_ui::text(std::move(note))));
  return column;
}

// Row ids are the prefix plus the position, so lists shown on the same page need different
// prefixes.
Element render_ranked_list(const StatsLook& look, std::string_view id_prefix,
                           const std::vector<BreakdownItem>& items) {
  const style::TextScale scale = style::text_scale_for(look.ui_size);
  Element column = panel_column();
  // Returning here also keeps items.front() below from being called on an empty vector, which is
  // undefined.
  if (items.empty()) {
    column.child(style::muted_label(look.theme, "Nothing in this window", scale.third)
                     .font_weight(400)
                     .id(fmt::format("{}-none", id_prefix)));
    return column;
  }
  // The first item's tokens are the reference handed to bar_fraction for each row, so the items
  // must arrive already ranked.
  const std::uint64_t first = items.front().group.tokens();
  for (std::size_t i = 0; i < items.size(); ++i) {
    column.child(style::rank_row(fmt::format("{}-{}", id_prefix, i), look.theme, scale,
                                 items[i].name, rank_amount(items[i]),
                                 bar_fraction(items[i].group, first)));
  }
  return column;
}

}  // namespace korvo::gui::stats
