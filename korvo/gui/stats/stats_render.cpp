/*
 * Builds the body of the statistics page from values passed in, keeping no state of its own.
 * body_state decides between the figures and a message, and the matching renderer draws it. The
 * figures are panels wrapped in titled sections and set in rows that wrap, all inside one
 * scrolling column. Range clicks leave through the caller's command sink, so a new selection shows
 * only when the caller renders again with it.
 */
#include "korvo/gui/stats/stats_render.h"

#include <algorithm>
#include <utility>

#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/segmented.h"
#include "korvo/gui/style/text_scale.h"

namespace korvo::gui::stats {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

constexpr float kStateIcon = 24;

// The vector is filled by push_back because a braced initializer list would copy the element
// rather than move it.
Element titled(const StatsLook& look, std::string title, Element content) {
  std::vector<Element> children;
  children.push_back(std::move(content));
  return style::insight_section(look.theme, look.ui_size, std::move(title), std::move(children));
}

// A section of a row: it takes the row's free width, never narrower than f + 307.
Element section(const StatsLook& look, std::string title, Element content) {
  // With ui_size 13 the floor is 320 px; it grows with the text so that larger type wraps the row
  // sooner.
  return titled(look, std::move(title), std::move(content)).flex_1().min_w(px(look.ui_size + 307));
}

// A row of sections that wraps them onto further lines when narrow.
Element section_row() { return div().flex().flex_row().flex_wrap().items_start().gap(rem(1)).w_full(); }

}  // namespace

// Loaded statistics win over load_failed, so a failed later read does not hide figures already
// held. Zero sessions count as Empty only once no update is running, since an update may still
// bring some in.
BodyState body_state(const std::optional<UsageStats>& stats, bool load_failed,
                     bool update_running) {
  if (!stats) return load_failed ? BodyState::Failed : BodyState::Loading;
  if (stats->range.sessions != 0) return BodyState::Figures;
  return update_running ? BodyState::Loading : BodyState::Empty;
}

Element render_range_selector(const StatsLook& look, UsageRange selected,
                              const StatsCommandSink& on) {
  Element track = style::segment_track(look.theme).id("korvo-stats-range");
  for (UsageRange range : kUsageRanges) {
    const std::string label(range_label(range));
    // The label is part of the id, so the range labels must differ from one another. The handler
    // copies the sink and the range, as it runs after this function has returned.
    track.child(style::segment("korvo-stats-range-" + label, label, range == selected, true,
                               look.theme, std::max(look.ui_size - 1, 8.0f))
                    .on_click([on, range](const korvo_ui::ClickEvent&,
                                          korvo_ui::EventContext& ecx) { on({range}, ecx); }));
  }
  return track;
}

Element render_body_state(const StatsLook& look, BodyState state, const std::string& error) {
  // These texts are for Loading, and are what remains for a state that matches neither branch
  // below. The error string is used only for Failed.
  std::string title = "Reading your sessions…";
  std::string text = "The first read of a large history can take a little while.";
  if (state == BodyState::Empty) {
    title = "No usage in this window";
    text = "Pick a longer window, or use an agent and refresh.";
  } else if (state == BodyState::Failed) {
    title = "Couldn't read the statistics";
    text = error;
  }
  return div()
      .id("korvo-stats-state")
      .size_full()
      .flex()
      .items_center()
      .justify_center()
      .child(style::empty_state_titled(
          look.theme, style::text_scale_for(look.ui_size),
          style::icon("activity").size(px(kStateIcon)).text_color(to_hsla(look.theme.muted)),
          std::move(title), std::move(text)));
}

Element render_figures(const FiguresInputs& in) {
  const StatsLook& look = in.look;
  Element column = div()
                       .id("korvo-stats-figures")
                       .flex()
                       .flex_col()
                       .gap(rem(1))
                       .w_full()
                       .max_w(px(look.ui_size + 1227));
  column.child(render_stat_tiles(look, in.stats));
  // The clock keeps its own width and the heat map takes what is left. With ui_size 13 the map's
  // section needs 480 px; below that the clock wraps to the next line.
  column.child(section_row()
                   .child(titled(look, "ACTIVITY", render_heat_map(look, in.stats))
                              .flex_1()
                              .min_w(px(look.ui_size + 467)))
                   .child(titled(look, "PROMPTS BY HOUR", render_hour_clock(look, in.stats))
                              .flex_shrink_0()));
  column.child(section_row()
                   .child(section(look, "TOP AGENTS",
                                  render_ranked_list(look, "korvo-stats-agent", in.agents)))
                   .child(section(look, "TOP MODELS",
                                  render_ranked_list(look, "korvo-stats-model", in.models))));
  // Stacks its sections in one column beside EST. COST, so it carries the same growth and minimum
  // width that section() would give; the sections inside use plain titled().
  Element side = div()
                     .flex()
                     .flex_col()
                     .gap(rem(1))
                     .flex_1()
                     .min_w(px(look.ui_size + 307))
                     .child(titled(look, "TOKENS", render_tokens_panel(look, in.stats)));
  if (in.show_machines) {
    side.child(titled(look, "EST. COST BY MACHINE",
                      render_ranked_list(look, "korvo-stats-by-machine", in.machines)));
  }
  column.child(section_row()
                   .child(section(look, "EST. COST", render_cost_panel(look, in.range, in.stats)))
                   .child(std::move(side)));
  column.child(section_row().child(
      section(look, "TOP PROJECTS", render_ranked_list(look, "korvo-stats-project", in.projects))));
  // min_h_0 lets this box become shorter than its content, without which a flex parent could grow
  // it to fit and leave nothing to scroll. items_center centres the column once the window is
  // wider than the column's maximum, 1240 px at ui_size 13.
  return div()
      .id("korvo-stats-scroll")
      .size_full()
      .min_h_0()
      .flex()
      .flex_col()
      .items_center()
      .p(rem(1))
      .overflow_y_scroll()
      .track_scroll(in.scroll)
      .child(std::move(column));
}

}  // namespace korvo::gui::stats
