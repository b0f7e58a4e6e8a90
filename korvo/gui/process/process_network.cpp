// The process page's NETWORK section (process_render.h).
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "korvo/gui/process/process_render.h"
#include "korvo/gui/process/process_texts.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/stat_cells.h"
#include "korvo/gui/style/text_scale.h"

namespace korvo::gui::process {
namespace {

using korvo_client::netlog::Kind;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::sized;
using style::to_hsla;

struct Column {
  std::string_view title;
  float width;  // 0: takes the remaining width
};
// The fixed columns take 462 in all and CALL gets the rest. table() fills its cells by index into
// this array, so a change of order here must be made there too.
constexpr Column kColumns[] = {{"WHEN", 80}, {"KIND", 72}, {"TO", 150},
                               {"CALL", 0},  {"TOOK", 80}, {"RESULT", 80}};
// The place of RESULT in kColumns, which has to move with it.
constexpr std::size_t kResultColumn = 5;

// Header and body cells both come through here, so they share widths and line up. The comparison
// with the array's size tells table_cell which column is the last.
Element cell(const ProcessPageInputs& in, const style::Appearance& look, std::size_t column,
             Element content) {
  const Column& c = kColumns[column];
  auto box = style::table_cell(look, in.theme, c.width > 0, c.width, column + 1 == std::size(kColumns));
  if (column == kResultColumn) box.justify_end();
  return std::move(box).child(std::move(content));
}

// A text cut with an ellipsis where it does not fit.
Element label(std::string s, float size, style::Rgba color) {
  // min_w_0 lets the box shrink below the width of its text in a flex row; without it the text
  // would push the row wider and never be cut.
  return div().truncate().min_w_0().text_size(px(size)).text_color(to_hsla(color)).child(
      korvo_ui::text(std::move(s)));
}

Element cards(const ProcessPageInputs& in) {
  const auto scale = style::text_scale_for(in.ui_size);
  const ProcessMonitor& m = in.monitor;
  auto row = div().flex().flex_row().w_full().rounded(px(6)).border(1).border_color(
      to_hsla(in.theme.border));
  for (Kind kind : {Kind::ChatPeer, Kind::Ssh, Kind::GitHub, Kind::ReleaseCheck}) {
    // The kind's numeric value indexes the monitor's counters and rates, so the enum and those
    // arrays must keep the same order.
    const auto i = static_cast<std::size_t>(kind);
    // Before the first sample there is no previous CPU time, and the card shows a count of 0.
    const std::uint64_t count = m.previous_cpu ? m.previous_counters[i] : 0;
    row.child(style::metric_cell(in.theme, scale, std::string(kind_name(kind)),
                                 fmt::format("{} · {}", count, rate_text(m.rates[i])), in.theme.fg,
                                 ""));
  }
  return row;
}

Element table(const ProcessPageInputs& in) {
  const style::Appearance look{.font_family = {}, .ui_font_family = {}, .ui_font_size = in.ui_size};
  const float size = sized(in.ui_size, -1);
  auto head = style::table_header_row("korvo-process-calls-header", in.theme, in.ui_size);
  for (std::size_t c = 0; c < std::size(kColumns); ++c) {
    head.child(cell(in, look, c,
                    style::table_header_title(std::string(kColumns[c].title), in.theme, in.ui_size)));
  }
  auto out = div().flex().flex_col().w_full().child(std::move(head));
  // first() must not be asked for more entries than the log has, hence the min. The cut comes
  // before the merge, which bounds the work of each frame however long the log grows; the loop
  // below then limits the merged rows as well.
  const auto rows = merge_calls(in.log.first(std::min(in.log.size(), kTableEntries)));
  // The header stays above the line that says nothing was sent.
  if (rows.empty()) {
    return std::move(out).child(div().py(rem(0.5f)).child(
        label("Nothing has gone out yet.", size, in.theme.muted)));
  }
  for (std::size_t i = 0; i < rows.size() && i < kTableRows; ++i) {
    const CallRow& r = rows[i];
    const auto& e = r.entry;
    // A call without a duration reads "started", whatever its ok flag says; the flag alone picks
    // the color.
    const bool started = !e.took;
    // Two spaces set the count apart: three merged calls labelled "fetch" read "fetch  ×3", and a
    // single one reads "fetch".
    std::string call = r.repeats >= 2 ? fmt::format("{}  ×{}", e.label, r.repeats) : e.label;
    std::string result = started ? "started" : e.ok ? "ok" : "failed";
    const style::Rgba result_color = e.ok ? in.theme.ok : in.theme.alert;
    // The id follows the row's place in the table, not the call, so a newer call at the top shifts
    // the ids of those below.
    auto line = div()
                    .id(fmt::format("korvo-process-call-{}", i))
                    .flex()
                    .flex_row()
                    .items_stretch()
                    .w_full()
                    .py(px(4));
    // The rule is drawn above each row but the first, so three rows have two rules between them.
    if (i > 0) line.border_t(1).border_color(to_hsla(in.theme.border));
    const style::Rgba fg = in.theme.panel_fg;
    line.child(cell(in, look, 0, label(format_age(age_seconds(e.started, in.now)), size, fg)))
        .child(cell(in, look, 1, label(std::string(kind_name(e.kind)), size, fg)))
        .child(cell(in, look, 2, label(e.detail, size, fg)))
        .child(cell(in, look, 3, label(std::move(call), size, fg)))
        .child(cell(in, look, 4, label(format_duration(e.took), size, fg)))
        .child(cell(in, look, 5, label(std::move(result), size, result_color)));
    out.child(std::move(line));
  }
  return out;
}

}  // namespace

// The cards show the monitor's last sample and the table shows the log itself, so the two need not
// agree at every moment.
Element render_network_section(const ProcessPageInputs& in) {
  std::vector<Element> children;
  children.push_back(cards(in));
  children.push_back(table(in));
  children.push_back(label(
      "Calls out of this machine only: the daemon's own socket is local. SSH is noted when a "
      "command is started.",
      sized(in.ui_size, -2), in.theme.muted));
  return style::insight_section(in.theme, in.ui_size, "NETWORK", std::move(children));
}

}  // namespace korvo::gui::process
