// korvo/gui/stats/stats_render.h — the statistics page's element trees: the window selector of the
// header, the body's loading, failed and empty states, and the figures: the five tiles, the
// activity heat map and hour clock, the top agents and models, the estimated cost with its months
// beside the token kinds and the cost by machine, and the top projects, each in an insight
// section.
//   body = state == BodyState::Figures ? render_figures(in) : render_body_state(look, state,
//   error);
#pragma once

#include <string>

#include "korvo/gui/stats/stats_view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::stats {

// Four segments "korvo-stats-range-{label}", the selected one drawn as such; a click hands back
// its range.
korvo_ui::Element render_range_selector(const StatsLook& look, UsageRange selected,
                                        const StatsCommandSink& on);

// The machine picker "korvo-stats-machine-picker" with its menu while open; an empty element
// while fewer than two machines are indexed (stats_picker_render.cpp).
korvo_ui::Element render_picker(const PickerInputs& in);

// The centred empty-state block with the "activity" icon filling the body; `error` is the failed
// read's display text.
korvo_ui::Element render_body_state(const StatsLook& look, BodyState state,
                                    const std::string& error);

// The scrolling column "korvo-stats-scroll" of the figures.
korvo_ui::Element render_figures(const FiguresInputs& in);

// The rows of the figures, one by one (stats_panels.cpp).
korvo_ui::Element render_stat_tiles(const StatsLook& look, const UsageStats& stats);
korvo_ui::Element render_tokens_panel(const StatsLook& look, const UsageStats& stats);
korvo_ui::Element render_cost_panel(const StatsLook& look, UsageRange range,
                                    const UsageStats& stats);
// The ACTIVITY heat map and the PROMPTS BY HOUR clock (stats_activity.cpp).
korvo_ui::Element render_heat_map(const StatsLook& look, const UsageStats& stats);
korvo_ui::Element render_hour_clock(const StatsLook& look, const UsageStats& stats);
// Rows "{id_prefix}-{i}", or the muted line "Nothing in this window" without items.
korvo_ui::Element render_ranked_list(const StatsLook& look, std::string_view id_prefix,
                                     const std::vector<BreakdownItem>& items);
// Two texts pushed to the row's ends: the label muted, the value in `fg`.
korvo_ui::Element value_line(const StatsLook& look, std::string label, std::string value);

}  // namespace korvo::gui::stats
