// korvo/gui/process/process_render_test.cpp — the process page's tree from hand-made monitors and
// logs, laid out in the headless window: the first sample, the CPU scale, the thread kinds, the
// merged calls, the last minute and the empty log.
#include "korvo/gui/process/process_render.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/style/slot_bars.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::process {
namespace {

using namespace std::chrono_literals;
using korvo_client::netlog::Kind;
using korvo_client::netlog::NetlogEntry;
using Clock = std::chrono::steady_clock;

// A fixed time, so expected ages do not depend on the real clock. It is large enough for the tests
// to subtract a minute or so and stay above the clock's epoch.
const Clock::time_point kNow{10000s};

// Holds what the page refers to, together with the window that draws it. The window is declared
// last and so destroyed first, while the data its callback reads still exists. The callback
// captures `this`, so a fixture must stay where it was built.
struct PageFixture {
  style::Theme theme = style::default_theme();
  ProcessMonitor monitor;
  std::vector<NetlogEntry> log;
  korvo_ui::ScrollHandle scroll;
  korvo_ui::TestWindow window{QSizeF(1400, 3000)};

  // The inputs are assembled again on each render, so a test can change the monitor or the log
  // after construction and see it at the next draw. The start 61 s before kNow is what yields "1m
  // 01s" in the tiles.
  PageFixture() {
    window.set_root_render([this](korvo_ui::Window&) {
      return render_process_page({.theme = theme,
                                  .ui_size = 13,
                                  .monitor = monitor,
                                  .log = log,
                                  .now = kNow,
                                  .process_start = kNow - 61s,
                                  .process_id = 42,
                                  .scroll = scroll,
                                  .on_close = {}});
    });
  }
  // Fills the history, the CPU peak and the last reading by hand, bypassing apply_sample. Threads,
  // rates and counters stay as the test left them. The default size, 200 << 20 bytes, is 200 MB.
  void sample(float cpu_percent, std::uint64_t resident = 200 << 20) {
    monitor.history.push_back({resident, cpu_percent});
    monitor.peak_cpu = std::max(monitor.peak_cpu, cpu_percent);
    monitor.last = korvo_client::process::ProcessUsage{.cpu = 3s, .resident = resident, .threads = 7};
  }
  std::string text(std::string_view id) {
    window.draw();
    return window.text(id).value_or("<none>");
  }
  bool shows(std::string_view id) {
    window.draw();
    return window.bounds(id).has_value();
  }
};

// A fresh monitor has no last reading, so the page takes the branch without the scrolling body.
TEST(ProcessPage, WithoutAReadingSaysSoAndKeepsClose) {
  PageFixture p;
  EXPECT_TRUE(p.shows("korvo-process-close"));
  EXPECT_FALSE(p.shows("korvo-process-scroll"));
  EXPECT_NE(p.text("korvo-process-page").find("Not available here"), std::string::npos);
}

// Uses the real apply_sample once. The process already has 1 s of CPU time, yet 0.0% is expected:
// a first sample must not turn the running total into a percentage.
TEST(ProcessPage, JustOpenedShowsOneBarAtEachChartsRightEdge) {
  PageFixture p;
  apply_sample(p.monitor, kNow, 42, {.cpu = 1s, .resident = 50 << 20, .threads = 1},
               std::vector<korvo_client::process::ThreadUsage>{{.name = "", .id = 42}}, {});
  ASSERT_TRUE(p.shows("korvo-process-scroll"));
  EXPECT_EQ(p.text("korvo-process-cpu-chart-scale"), "0 – 10%");
  EXPECT_NE(p.text("korvo-process-tiles").find("0.0%"), std::string::npos);
  EXPECT_NE(p.text("korvo-process-tiles").find("peak 0.0% · 100% is one core"), std::string::npos);
  EXPECT_NE(p.text("korvo-process-tiles").find("of 1m 01s up"), std::string::npos);
  EXPECT_TRUE(p.shows("korvo-process-thread-0"));
  const QRectF chart = *p.window.bounds("korvo-process-memory-chart");
  EXPECT_EQ(chart.height(), 13 + 43);
  // The chart's bars as it paints them from the page's fractions.
  const std::vector<float> memory = {0.08f};
  const auto bars = style::slot_bar_rects(memory, kProcessHistoryLength, chart);
  ASSERT_EQ(bars.size(), 1u);
  // A slot is a 120th of the chart's width. Where that is more than 2 px, the bar is expected to
  // stop 1 px short of the slot's end, so the pixel is added back before comparing with the edge.
  EXPECT_NEAR(bars[0].right() + (chart.width() / 120 > 2 ? 1 : 0), chart.right(), 0.01);
  EXPECT_NEAR(bars[0].height(), chart.height() * 0.08, 0.01);
}

// Both samples lie above the floor of 10, so the larger, 250, becomes the top. It is also the
// newest, which is why the tile shows 250.0%.
TEST(ProcessPage, TheCpuScaleFollowsTheLargestSample) {
  PageFixture p;
  p.sample(125);
  p.sample(250);
  EXPECT_EQ(p.text("korvo-process-cpu-chart-scale"), "0 – 250%");
  EXPECT_NE(p.text("korvo-process-tiles").find("250.0%"), std::string::npos);
}

// Rows 0 to 9 exist and row 10 does not; the remaining two are named in the closing line. Only the
// first kind gets a count and a role, to check both optional parts of a row.
TEST(ProcessPage, TwelveThreadKindsShowTenRows) {
  PageFixture p;
  p.sample(1);
  for (int i = 0; i < 12; ++i) {
    ThreadRow row;
    row.name = fmt::format("kind-{}", i);
    row.count = 1;
    p.monitor.threads.push_back(std::move(row));
  }
  p.monitor.threads[0].count = 3;
  p.monitor.threads[0].role = "Reads the daemon's frames";
  EXPECT_TRUE(p.shows("korvo-process-thread-9"));
  EXPECT_FALSE(p.shows("korvo-process-thread-10"));
  EXPECT_NE(p.text("korvo-process-thread-0").find("kind-0 ×3"), std::string::npos);
  EXPECT_NE(p.text("korvo-process-thread-0").find("0.0% · 0s total · Reads the daemon's frames"),
            std::string::npos);
  EXPECT_NE(p.text("korvo-process-page").find("and 2 more kinds of thread"), std::string::npos);
}

// Label, target and kind are fixed, so whether two of these calls merge depends only on `ok` and
// on whether `took` is set.
NetlogEntry ssh(Clock::time_point start, std::optional<std::chrono::nanoseconds> took, bool ok) {
  return {.label = "uhp status", .detail = "build-box", .started = start, .took = took, .ok = ok,
          .kind = Kind::Ssh};
}

TEST(ProcessPage, EqualFailedCallsAreOneRowAndARunningOneItsOwn) {
  PageFixture p;
  p.sample(1);
  // The running call stays alone as row 0. The three failures fold into row 1, which shows the
  // newest one's age, 2 s. For the last minute each call counts singly: the one exactly 60 s old
  // is in, the one at 60.5 s is out, which leaves 5.
  p.log = {ssh(kNow - 1s, std::nullopt, true), ssh(kNow - 2s, 2s, false),
           ssh(kNow - 3s, 2s, false), ssh(kNow - 4s, 2s, false),
           ssh(kNow - 60s, 2s, true), ssh(kNow - 60500ms, 3s, true)};
  const std::string running = p.text("korvo-process-call-0");
  EXPECT_NE(running.find("—"), std::string::npos);
  EXPECT_NE(running.find("started"), std::string::npos);
  const std::string failed = p.text("korvo-process-call-1");
  EXPECT_NE(failed.find("uhp status  ×3"), std::string::npos) << failed;
  EXPECT_NE(failed.find("failed"), std::string::npos);
  EXPECT_NE(failed.find("2s ago"), std::string::npos);
  EXPECT_NE(p.text("korvo-process-tiles").find("5 in the last minute"), std::string::npos);
}

// The sample is needed to get past the notice, since the network section is part of the scrolling
// body.
TEST(ProcessPage, AnEmptyLogSaysNothingHasGoneOut) {
  PageFixture p;
  p.sample(1);
  EXPECT_FALSE(p.shows("korvo-process-call-0"));
  EXPECT_NE(p.text("korvo-process-page").find("Nothing has gone out yet."), std::string::npos);
  EXPECT_NE(p.text("korvo-process-tiles").find("0 in the last minute"), std::string::npos);
}

}  // namespace
}  // namespace korvo::gui::process
