/*
 * Builds the process page as a tree of elements from one ProcessPageInputs and keeps no state
 * between calls. render_process_page puts the header on top, then branches on whether the monitor
 * holds a last reading. Without one it adds a centred notice; with one it adds a scrolling column
 * of sections, each built by a helper that reads the same inputs. That branch has to come first,
 * because tiles dereferences the last reading without testing it. Figures and bar heights come
 * from the functions in process_texts, so the helpers here mostly choose colours, ids and layout.
 */
#include "korvo/gui/process/process_render.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "korvo/gui/process/process_texts.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/slot_bars.h"
#include "korvo/gui/style/stat_cells.h"
#include "korvo/gui/style/text_scale.h"

namespace korvo::gui::process {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::sized;
using style::to_hsla;

// Half a core and more reads as busy.
constexpr float kBusyCpuPercent = 50;

// Ties a row's two texts to the index of its rate in ProcessMonitor::rates. The views point at
// string literals, so they stay valid for the whole run.
struct WakeUp {
  std::string_view name;
  std::string_view description;
  std::size_t counter;
};
// The order here is the order on the page, and a row's position also goes into its element id: the
// window loop is "korvo-process-wake-0". wake_ups takes the length from the array, so a new entry
// needs no other change there.
constexpr WakeUp kWakeUps[] = {
    {"Window loop", "Polls state; speeds up only while something animates", kTicks},
    {"Repaints", "Frames drawn because state or an animation changed", kRepaints},
    {"Renders", "Window renders, however triggered", kRenders},
    {"Daemon frames", "Screen updates from the Dasko daemon", kFrames},
    {"Tolka poller", "Wakes for daemons, contacts and presence", kTolkaWakes},
};

// A `now` before the start gives zero instead of a negative time. With now at 10000 s and the
// start at 9939 s the result is 61 s, which duration_text writes as "1m 01s".
std::chrono::nanoseconds up_time(const ProcessPageInputs& in) {
  if (in.now < in.process_start) return {};
  return std::chrono::duration_cast<std::chrono::nanoseconds>(in.now - in.process_start);
}

// Shown with and without a reading, so the page can be closed in both cases. The text column may
// shrink below its content's width (min_w_0), which lets the long pid line truncate rather than
// push the button out of the row.
Element header(const ProcessPageInputs& in) {
  const auto& t = in.theme;
  return div()
      .flex()
      .flex_row()
      .items_center()
      .justify_between()
      .gap(rem(0.75f))
      .w_full()
      .flex_shrink_0()
      .child(div()
                 .flex()
                 .flex_col()
                 .min_w_0()
                 .child(div()
                            .font_weight(700)
                            .text_size(px(sized(in.ui_size, 2)))
                            .text_color(to_hsla(t.fg))
                            .child(text("Process")))
                 .child(div()
                            .truncate()
                            .text_size(px(sized(in.ui_size, -1)))
                            .text_color(to_hsla(t.muted))
                            .child(text(fmt::format(
                                "pid {} · up {} · sampled each second while this page is open",
                                in.process_id, duration_text(up_time(in)))))))
      .child(style::text_button("korvo-process-close", "Close", style::ButtonKind::Secondary, t,
                                true, in.ui_size, 24, 8)
                 .on_click(in.on_close));
}

// flex_1 takes the height left under the header, so the notice is centred in that space and not in
// the whole page.
Element not_available(const ProcessPageInputs& in) {
  return div().flex_1().flex().items_center().justify_center().child(style::empty_state_titled(
      in.theme, style::text_scale_for(in.ui_size),
      div().text_color(to_hsla(in.theme.muted)).child(style::icon("cpu").size(px(24))),
      "Not available here", "This system does not report a process's CPU and memory to korvo."));
}

// Precondition: in.monitor.last is set, which render_process_page checks before calling. The
// history, the threads and the previous CPU time may still be empty; their figures then read 0.
Element tiles(const ProcessPageInputs& in) {
  const ProcessMonitor& m = in.monitor;
  const auto& t = in.theme;
  const auto scale = style::text_scale_for(in.ui_size);
  const float cpu = m.history.empty() ? 0 : m.history.back().cpu_percent;
  // Sums over all thread kinds, including those past the ten rows that threads() lists, so this
  // figure can be larger than the listed rows suggest.
  std::uint64_t running = 0;
  for (const auto& row : m.threads) running += row.running;
  std::uint64_t calls = 0;
  // The counters are read once a previous CPU time exists; until then the tile shows 0. The loop
  // includes both ends and relies on the call counters being numbered without a gap from
  // kTolkaCalls to kHttpCalls: an unrelated counter placed between them would be added to the
  // total.
  if (m.previous_cpu) {
    for (std::size_t i = kTolkaCalls; i <= kHttpCalls; ++i) calls += m.previous_counters[i];
  }
  // The alert colour is decided on the unrounded percentage: 49.96 prints as "50.0%" but keeps the
  // normal colour, 50 takes the alert one. In the last tile the large figure comes from the
  // monitor's counters and the small one from the log, so the two need not move together.
  return div()
      .id("korvo-process-tiles")
      .flex()
      .flex_row()
      .w_full()
      .rounded(px(6))
      .border(1)
      .border_color(to_hsla(t.border))
      .child(style::metric_cell(t, scale, "CPU", fmt::format("{:.1f}%", cpu),
                                cpu >= kBusyCpuPercent ? t.alert : t.fg,
                                fmt::format("peak {:.1f}% · 100% is one core", m.peak_cpu)))
      .child(style::metric_cell(t, scale, "MEMORY", memory_text(m.last->resident), t.fg,
                                fmt::format("peak {}", memory_text(m.peak_resident))))
      .child(style::metric_cell(t, scale, "THREADS", fmt::format("{}", m.last->threads), t.fg,
                                fmt::format("{} running now", running)))
      .child(style::metric_cell(t, scale, "CPU TIME", duration_text(m.last->cpu), t.fg,
                                fmt::format("of {} up", duration_text(up_time(in)))))
      .child(style::metric_cell(t, scale, "NETWORK CALLS", fmt::format("{}", calls), t.fg,
                                fmt::format("{} in the last minute",
                                            calls_in_last_minute(in.log, in.now))));
}

// One bar chart with its range written underneath. The caller passes fractions already scaled to
// the chart's height and a text that must describe the same scale.
Element chart(const ProcessPageInputs& in, std::string id, std::vector<float> fractions,
              std::string scale_text) {
  // Has to be built before `id` is moved into the bar chart below; afterwards the string's content
  // is unspecified and the label could lose its prefix.
  std::string scale_id = id + "-scale";
  return div()
      .flex()
      .flex_col()
      .gap(rem(0.25f))
      .w_full()
      .child(style::slot_bar_chart(std::move(id), std::move(fractions), kProcessHistoryLength,
                                   sized(in.ui_size, 43), in.theme.accent))
      .child(div()
                 .id(std::move(scale_id))
                 .text_size(px(sized(in.ui_size, -2)))
                 .text_color(to_hsla(in.theme.muted))
                 .child(text(std::move(scale_text))));
}

// Both charts draw the same history, so bars at the same position belong to the same sample.
Element charts(const ProcessPageInputs& in) {
  const auto& h = in.monitor.history;
  std::vector<Element> cpu;
  cpu.push_back(chart(in, "korvo-process-cpu-chart", cpu_fractions(h),
                      fmt::format("0 – {:.0f}%", cpu_scale_top(h))));
  // These stay 0 for an empty history, and the label then reads "0.0 MB – 0.0 MB".
  std::uint64_t lo = 0, hi = 0;
  if (!h.empty()) {
    // std::ranges::minmax must not be given an empty range, hence the test above. It compares by
    // resident size but returns copies of whole samples. memory_fractions takes the same minimum
    // and maximum, which keeps the label true to the bars.
    const auto [a, b] = std::ranges::minmax(h, {}, &HistorySample::resident);
    lo = a.resident;
    hi = b.resident;
  }
  std::vector<Element> memory;
  memory.push_back(chart(in, "korvo-process-memory-chart", memory_fractions(h),
                         fmt::format("{} – {}", memory_text(lo), memory_text(hi))));
  // Equal flex shares with no minimum width keep the two charts the same width, whatever their
  // labels need.
  return div()
      .flex()
      .flex_row()
      .gap(rem(0.75f))
      .w_full()
      .child(div().flex_1().min_w_0().child(
          style::insight_section(in.theme, in.ui_size, "CPU · LAST 2 MINUTES", std::move(cpu))))
      .child(div().flex_1().min_w_0().child(style::insight_section(
          in.theme, in.ui_size, "MEMORY · LAST 2 MINUTES", std::move(memory))));
}

// Lists the thread kinds in the order the monitor holds them, without sorting.
Element threads(const ProcessPageInputs& in) {
  const auto& rows = in.monitor.threads;
  const auto scale = style::text_scale_for(in.ui_size);
  // The first row sets the full bar, so the rows are expected with the busiest first: with 40% in
  // front, a 10% row gets a quarter bar. The floor of 1 avoids dividing by zero when nothing runs,
  // and keeps a lone 0.4% row at 0.4 of the width instead of a full bar.
  const float top = rows.empty() ? 1 : std::max(rows.front().cpu_percent, 1.0f);
  std::vector<Element> children;
  for (std::size_t i = 0; i < rows.size() && i < kThreadRowsShown; ++i) {
    const ThreadRow& r = rows[i];
    std::string title = r.count >= 2 ? fmt::format("{} ×{}", r.name, r.count) : r.name;
    std::string detail = fmt::format("{:.1f}% · {} total{}", r.cpu_percent,
                                     duration_text(r.cpu_time),
                                     r.role.empty() ? std::string() : fmt::format(" · {}", r.role));
    // The id carries the position, not the thread's name, so it passes to another kind when the
    // order changes. The clamp keeps the bar within its track even if a later row exceeds the
    // first.
    children.push_back(style::rank_row(fmt::format("korvo-process-thread-{}", i), in.theme, scale,
                                       std::move(title), std::move(detail),
                                       std::clamp(r.cpu_percent / top, 0.0f, 1.0f)));
  }
  // Twelve kinds give ten rows and "and 2 more kinds of thread". The test also keeps the unsigned
  // subtraction from wrapping round when there are fewer than ten.
  if (rows.size() > kThreadRowsShown) {
    children.push_back(style::muted_label(
        in.theme, fmt::format("and {} more kinds of thread", rows.size() - kThreadRowsShown),
        sized(in.ui_size, -1)));
  }
  return style::insight_section(in.theme, in.ui_size, "THREADS", std::move(children));
}

Element wake_ups(const ProcessPageInputs& in) {
  const auto& t = in.theme;
  std::vector<Element> rows;
  for (std::size_t i = 0; i < std::size(kWakeUps); ++i) {
    const WakeUp& w = kWakeUps[i];
    // In a narrow page the description is cut short while the rate keeps its full width, because
    // only the text column may shrink.
    rows.push_back(
        div()
            .id(fmt::format("korvo-process-wake-{}", i))
            .flex()
            .flex_row()
            .items_center()
            .justify_between()
            .gap(rem(0.75f))
            .child(div()
                       .flex()
                       .flex_col()
                       .min_w_0()
                       .child(div()
                                  .text_size(px(in.ui_size))
                                  .text_color(to_hsla(t.panel_fg))
                                  .child(text(std::string(w.name))))
                       .child(div()
                                  .truncate()
                                  .text_size(px(sized(in.ui_size, -2)))
                                  .text_color(to_hsla(t.muted))
                                  .child(text(std::string(w.description)))))
            .child(div()
                       .flex_shrink_0()
                       .text_size(px(in.ui_size))
                       .text_color(to_hsla(t.fg))
                       .child(text(rate_text(in.monitor.rates[w.counter])))));
  }
  return style::insight_section(t, in.ui_size, "WAKE-UPS", std::move(rows));
}

}  // namespace

// Entry point for the page; the order of the child calls is the order on screen.
Element render_process_page(const ProcessPageInputs& in) {
  auto page = div()
                  .id("korvo-process-page")
                  .size_full()
                  .flex()
                  .flex_col()
                  .gap(rem(0.75f))
                  .p(px(16))
                  .child(header(in));
  // Guards the dereferences in tiles. `page` is moved from on either return path, so nothing may
  // use it after this branch is taken.
  if (!in.monitor.last) return std::move(page).child(not_available(in));
  // A flex item is by default at least as tall as its content; min_h(0) lifts that, so the body
  // stays within the page and scrolls instead of growing past it. The scroll handle comes from the
  // caller, so the position can outlast this tree, which is rebuilt on each render.
  return std::move(page).child(div()
                                   .id("korvo-process-scroll")
                                   .flex_1()
                                   .min_h(px(0))
                                   .w_full()
                                   .overflow_y_scroll()
                                   .track_scroll(in.scroll)
                                   .child(div()
                                              .flex()
                                              .flex_col()
                                              .gap(rem(0.75f))
                                              .w_full()
                                              .child(tiles(in))
                                              .child(charts(in))
                                              .child(threads(in))
                                              .child(wake_ups(in))
                                              .child(render_network_section(in))));
}

}  // namespace korvo::gui::process
